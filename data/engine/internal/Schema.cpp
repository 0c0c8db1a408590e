#include "Schema.h"

#include "ChangeNotices.h"
#include "DatabaseError.h"
#include "FabricSums.h"
#include "LiveCounts.h"
#include "NameKeys.h"
#include "OrderAmounts.h"
#include "RangeFill.h"
#include "SqlStatement.h"
#include "TextIndex.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <array>

namespace {

Q_LOGGING_CATEGORY(lcSchema, "lanting.datastore")

const std::array<const char *, 15> kCreateStatements = {
    "CREATE TABLE IF NOT EXISTS customers ( cid         INTEGER PRIMARY KEY "
    "AUTOINCREMENT,cname_full  VARCHAR,cname_short VARCHAR,contact VARCHAR,phone "
    "VARCHAR,email VARCHAR,create_time INTEGER DEFAULT (0),delete_time INTEGER DEFAULT (0));",
    "CREATE TABLE IF NOT EXISTS products ( pid         INTEGER PRIMARY KEY AUTOINCREMENT,pname  "
    "     VARCHAR,pspec       VARCHAR,pcolor_type VARCHAR,pcolor_no   VARCHAR,proll_no    "
    "VARCHAR,plot_no     VARCHAR,ppro_no     VARCHAR,create_time INTEGER DEFAULT "
    "(0),delete_time INTEGER DEFAULT (0));",
    "CREATE TABLE IF NOT EXISTS outwarehouses ( owid        INTEGER PRIMARY KEY "
    "AUTOINCREMENT,create_time INTEGER DEFAULT (0),delete_time INTEGER DEFAULT (0),cid         "
    "INTEGER);",
    "CREATE TABLE IF NOT EXISTS outwarehouses_items ( owi_id     INTEGER PRIMARY KEY "
    "AUTOINCREMENT,owid       INTEGER,pid        INTEGER,addrow1_m  DECIMAL,addrow1_w  "
    "DECIMAL,addrow2_m  DECIMAL,addrow2_w  DECIMAL,addrow3_m  DECIMAL,addrow3_w  "
    "DECIMAL,addrow4_m  DECIMAL,addrow4_w  DECIMAL,addrow5_m  DECIMAL,addrow5_w  "
    "DECIMAL,addrow6_m  DECIMAL,addrow6_w  DECIMAL,addrow7_m  DECIMAL,addrow7_w  "
    "DECIMAL,addrow8_m  DECIMAL,addrow8_w  DECIMAL,addrow9_m  DECIMAL,addrow9_w  "
    "DECIMAL,addrow10_m DECIMAL,addrow10_w DECIMAL,create_time INTEGER DEFAULT (0));",
    "CREATE TABLE IF NOT EXISTS settings ( [key] VARCHAR,value TEXT, label VARCHAR);",
    // The rolls found on the truck; a row for each, removed when the roll changes.
    "CREATE TABLE IF NOT EXISTS roll_checks ( owid INTEGER NOT NULL, owi_id INTEGER NOT NULL, "
    "roll INTEGER NOT NULL, check_time INTEGER NOT NULL, PRIMARY KEY (owid, owi_id, roll));",
    // The customer's own fabric received (来坯单): its customer, the day it came (a Unix time, as
    // an order's date), the contract and the customer's own delivery-note number.
    "CREATE TABLE IF NOT EXISTS receipts ( rid INTEGER PRIMARY KEY AUTOINCREMENT,cid INTEGER,"
    "receive_time INTEGER DEFAULT (0),contract_no VARCHAR,their_no VARCHAR,note VARCHAR,"
    "create_time INTEGER DEFAULT (0),delete_time INTEGER DEFAULT (0));",
    // A receipt's lines (来坯明细): a name and a specification, and up to ten rolls laid out as an
    // order's items, or totals only (rolls, metres, kilograms) where no roll is known.
    "CREATE TABLE IF NOT EXISTS receipt_lines ( rl_id INTEGER PRIMARY KEY AUTOINCREMENT,rid "
    "INTEGER,pname VARCHAR,pspec VARCHAR,addrow1_m DECIMAL,addrow1_w DECIMAL,addrow2_m "
    "DECIMAL,addrow2_w DECIMAL,addrow3_m DECIMAL,addrow3_w DECIMAL,addrow4_m DECIMAL,"
    "addrow4_w DECIMAL,addrow5_m DECIMAL,addrow5_w DECIMAL,addrow6_m DECIMAL,addrow6_w "
    "DECIMAL,addrow7_m DECIMAL,addrow7_w DECIMAL,addrow8_m DECIMAL,addrow8_w DECIMAL,"
    "addrow9_m DECIMAL,addrow9_w DECIMAL,addrow10_m DECIMAL,addrow10_w DECIMAL,total_rolls "
    "INTEGER,total_m DECIMAL,total_w DECIMAL,create_time INTEGER DEFAULT (0));",
    // A customer's fabric lost on a contract (损耗), with its reason: 缩率, 次品, 打样 or 其他.
    "CREATE TABLE IF NOT EXISTS losses ( lid INTEGER PRIMARY KEY AUTOINCREMENT,cid INTEGER,"
    "contract_no VARCHAR,loss_time INTEGER DEFAULT (0),metres DECIMAL,kilograms DECIMAL,"
    "reason VARCHAR,note VARCHAR,create_time INTEGER DEFAULT (0),delete_time INTEGER DEFAULT "
    "(0));",
    // The price list (单价): a customer's (cid 0: every customer's) price of a 品名, with or
    // without a 规格, per 米 or 公斤, in ten-thousandths of a yuan, from a day on.
    "CREATE TABLE IF NOT EXISTS prices ( prid INTEGER PRIMARY KEY AUTOINCREMENT,cid INTEGER "
    "DEFAULT (0),pname VARCHAR,pspec VARCHAR DEFAULT (''),unit VARCHAR,price INTEGER,"
    "from_time INTEGER DEFAULT (0),note VARCHAR,create_time INTEGER DEFAULT (0),delete_time "
    "INTEGER DEFAULT (0));",
    // The price an order's item was saved with, beside it: later prices never rewrite it.
    "CREATE TABLE IF NOT EXISTS item_prices ( owi_id INTEGER PRIMARY KEY,price INTEGER NOT "
    "NULL,unit VARCHAR NOT NULL,manual INTEGER NOT NULL DEFAULT (0));",
    // Payments received (收款): the amount in fen.
    "CREATE TABLE IF NOT EXISTS payments ( payid INTEGER PRIMARY KEY AUTOINCREMENT,cid "
    "INTEGER,pay_time INTEGER DEFAULT (0),amount INTEGER,method VARCHAR,note VARCHAR,"
    "create_time INTEGER DEFAULT (0),delete_time INTEGER DEFAULT (0));",
    // The imports from spreadsheets: each one, and each record it added or changed with
    // its fields before and after (JSON arrays of texts), so it can be taken back.
    "CREATE TABLE IF NOT EXISTS imports ( iid INTEGER PRIMARY KEY AUTOINCREMENT, kind VARCHAR NOT "
    "NULL, file_name VARCHAR NOT NULL, import_time INTEGER NOT NULL, added INTEGER NOT NULL, "
    "updated INTEGER NOT NULL, undone_time INTEGER NOT NULL DEFAULT (0));",
    "CREATE TABLE IF NOT EXISTS import_records ( iid INTEGER NOT NULL, record_id INTEGER NOT "
    "NULL, action VARCHAR NOT NULL, before TEXT NOT NULL DEFAULT '', after TEXT NOT NULL DEFAULT "
    "'', PRIMARY KEY (iid, record_id));",
    // The change history: one row per change, never changed or removed.
    "CREATE TABLE IF NOT EXISTS change_log ( id INTEGER PRIMARY KEY, change_time "
    "INTEGER NOT NULL, workstation VARCHAR NOT NULL, os_user VARCHAR NOT NULL, kind VARCHAR NOT "
    "NULL, record_id INTEGER NOT NULL, owid INTEGER NOT NULL DEFAULT 0, action VARCHAR NOT NULL, "
    "changes TEXT NOT NULL DEFAULT '');",
};

// The server's schema as this program makes it. Raise it with every change of the
// server's tables, indexes or triggers: a server marked with it is not made again.
constexpr int kServerSchemaVersion = 3;

const std::array<const char *, 15> kServerCreateStatements = {
    "CREATE TABLE IF NOT EXISTS customers ( cid integer GENERATED BY DEFAULT AS IDENTITY "
    "PRIMARY KEY, cname_full varchar, cname_short varchar, contact varchar, phone varchar, "
    "email varchar, create_time bigint DEFAULT 0, delete_time bigint DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS products ( pid integer GENERATED BY DEFAULT AS IDENTITY PRIMARY "
    "KEY, pname varchar, pspec varchar, pcolor_type varchar, pcolor_no varchar, proll_no "
    "varchar, plot_no varchar, ppro_no varchar, create_time bigint DEFAULT 0, delete_time "
    "bigint DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS outwarehouses ( owid integer GENERATED BY DEFAULT AS IDENTITY "
    "PRIMARY KEY, create_time bigint DEFAULT 0, delete_time bigint DEFAULT 0, cid integer)",
    "CREATE TABLE IF NOT EXISTS outwarehouses_items ( owi_id integer GENERATED BY DEFAULT AS "
    "IDENTITY PRIMARY KEY, owid integer, pid integer, addrow1_m numeric(14,4), addrow1_w "
    "numeric(14,4), addrow2_m numeric(14,4), addrow2_w numeric(14,4), addrow3_m numeric(14,4), "
    "addrow3_w numeric(14,4), addrow4_m numeric(14,4), addrow4_w numeric(14,4), addrow5_m "
    "numeric(14,4), addrow5_w numeric(14,4), addrow6_m numeric(14,4), addrow6_w numeric(14,4), "
    "addrow7_m numeric(14,4), addrow7_w numeric(14,4), addrow8_m numeric(14,4), addrow8_w "
    "numeric(14,4), addrow9_m numeric(14,4), addrow9_w numeric(14,4), addrow10_m "
    "numeric(14,4), addrow10_w numeric(14,4), create_time bigint DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS settings ( \"key\" varchar, value text, label varchar)",
    "CREATE TABLE IF NOT EXISTS roll_checks ( owid integer NOT NULL, owi_id integer NOT NULL, "
    "roll integer NOT NULL, check_time bigint NOT NULL, PRIMARY KEY (owid, owi_id, roll))",
    "CREATE TABLE IF NOT EXISTS receipts ( rid integer GENERATED BY DEFAULT AS IDENTITY "
    "PRIMARY KEY, cid integer, receive_time bigint DEFAULT 0, contract_no varchar, their_no "
    "varchar, note varchar, create_time bigint DEFAULT 0, delete_time bigint DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS receipt_lines ( rl_id integer GENERATED BY DEFAULT AS "
    "IDENTITY PRIMARY KEY, rid integer, pname varchar, pspec varchar, addrow1_m numeric(14,"
    "4), addrow1_w numeric(14,4), addrow2_m numeric(14,4), addrow2_w numeric(14,4), "
    "addrow3_m numeric(14,4), addrow3_w numeric(14,4), addrow4_m numeric(14,4), addrow4_w "
    "numeric(14,4), addrow5_m numeric(14,4), addrow5_w numeric(14,4), addrow6_m numeric(14,"
    "4), addrow6_w numeric(14,4), addrow7_m numeric(14,4), addrow7_w numeric(14,4), "
    "addrow8_m numeric(14,4), addrow8_w numeric(14,4), addrow9_m numeric(14,4), addrow9_w "
    "numeric(14,4), addrow10_m numeric(14,4), addrow10_w numeric(14,4), total_rolls integer, "
    "total_m numeric(14,4), total_w numeric(14,4), create_time bigint DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS losses ( lid integer GENERATED BY DEFAULT AS IDENTITY "
    "PRIMARY KEY, cid integer, contract_no varchar, loss_time bigint DEFAULT 0, metres "
    "numeric(14,4), kilograms numeric(14,4), reason varchar, note varchar, create_time "
    "bigint DEFAULT 0, delete_time bigint DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS prices ( prid integer GENERATED BY DEFAULT AS IDENTITY "
    "PRIMARY KEY, cid integer DEFAULT 0, pname varchar, pspec varchar DEFAULT '', unit "
    "varchar, price bigint, from_time bigint DEFAULT 0, note varchar, create_time bigint "
    "DEFAULT 0, delete_time bigint DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS item_prices ( owi_id integer PRIMARY KEY, price bigint NOT "
    "NULL, unit varchar NOT NULL, manual integer NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS payments ( payid integer GENERATED BY DEFAULT AS IDENTITY "
    "PRIMARY KEY, cid integer, pay_time bigint DEFAULT 0, amount bigint, method varchar, note "
    "varchar, create_time bigint DEFAULT 0, delete_time bigint DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS imports ( iid integer GENERATED BY DEFAULT AS IDENTITY PRIMARY "
    "KEY, kind varchar NOT NULL, file_name varchar NOT NULL, import_time bigint NOT NULL, added "
    "integer NOT NULL, updated integer NOT NULL, undone_time bigint NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS import_records ( iid integer NOT NULL, record_id integer NOT "
    "NULL, action varchar NOT NULL, before text NOT NULL DEFAULT '', after text NOT NULL DEFAULT "
    "'', PRIMARY KEY (iid, record_id))",
    "CREATE TABLE IF NOT EXISTS change_log ( id bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY "
    "KEY, change_time bigint NOT NULL, workstation varchar NOT NULL, os_user varchar NOT NULL, "
    "kind varchar NOT NULL, record_id integer NOT NULL, owid integer NOT NULL DEFAULT 0, action "
    "varchar NOT NULL, changes text NOT NULL DEFAULT '')",
};

// Indexes for the lists, fetches and statistics of a large database. They change no
// table and no result; they only spare full scans (orders by date, an order's items,
// the dashboard's time windows).
const std::array<const char *, 22> kIndexStatements = {
    "CREATE INDEX IF NOT EXISTS idx_outwarehouses_live_date ON outwarehouses (delete_time, "
    "create_time, owid, cid);",
    "CREATE INDEX IF NOT EXISTS idx_outwarehouses_items_owid ON outwarehouses_items (owid);",
    "CREATE INDEX IF NOT EXISTS idx_outwarehouses_items_create_time ON outwarehouses_items "
    "(create_time);",
    "CREATE INDEX IF NOT EXISTS idx_products_live_date ON products (delete_time, create_time);",
    "CREATE INDEX IF NOT EXISTS idx_customers_live_date ON customers (delete_time, create_time);",
    // The order search: from a matching product to the orders that hold it, and a
    // customer's orders.
    "CREATE INDEX IF NOT EXISTS idx_outwarehouses_items_pid ON outwarehouses_items (pid, owid);",
    "CREATE INDEX IF NOT EXISTS idx_outwarehouses_cid ON outwarehouses (cid, delete_time);",
    // What a customer owes, by age: their live orders newest first from a day.
    "CREATE INDEX IF NOT EXISTS idx_outwarehouses_customer_date ON outwarehouses (cid, "
    "delete_time, create_time);",
    // Orders by customer name: the customers walked in name order, each one's orders by
    // number, with no sort of every order.
    "CREATE INDEX IF NOT EXISTS idx_customers_name ON customers (cname_full, cid);",
    // The dye-lot guard: the products of one contract number.
    "CREATE INDEX IF NOT EXISTS idx_products_contract ON products (ppro_no, plot_no);",
    // The history of one record, and of one order with its items (only their entries in
    // this one: a customer's save writes one index page less).
    "CREATE INDEX IF NOT EXISTS idx_change_log_record ON change_log (kind, record_id, id);",
    "CREATE INDEX IF NOT EXISTS idx_change_log_order ON change_log (owid, id) WHERE owid > 0;",
    // The customer's fabric: a customer's receipts and losses by contract, a receipt's lines.
    "CREATE INDEX IF NOT EXISTS idx_receipts_customer ON receipts (cid, contract_no, "
    "delete_time);",
    "CREATE INDEX IF NOT EXISTS idx_receipt_lines_receipt ON receipt_lines (rid);",
    "CREATE INDEX IF NOT EXISTS idx_losses_customer ON losses (cid, contract_no, delete_time);",
    // Whether anything live is dated after a day: the balance up to it is then the kept one.
    // (By date alone: a customer's own index stays the one its balance reads.)
    "CREATE INDEX IF NOT EXISTS idx_receipts_date ON receipts (receive_time);",
    "CREATE INDEX IF NOT EXISTS idx_losses_date ON losses (loss_time);",
    // Money: the prices of a 品名, a customer's payments by day.
    "CREATE INDEX IF NOT EXISTS idx_prices_name ON prices (pname, delete_time);",
    "CREATE INDEX IF NOT EXISTS idx_payments_customer ON payments (cid, delete_time, pay_time);",
    // What was paid after a day, read from the index alone.
    "CREATE INDEX IF NOT EXISTS idx_payments_date ON payments (delete_time, pay_time, cid, "
    "amount);",
    // Lists in pinyin order: from a name's keys (name_keys, walked in their order) to the
    // customers and the live products of that name.
    "CREATE INDEX IF NOT EXISTS idx_customers_key_name ON customers ((coalesce(cname_full, "
    "'')), cid);",
    "CREATE INDEX IF NOT EXISTS idx_products_key_name ON products ((coalesce(pname, '')), "
    "delete_time, pid);",
};

QStringList indexStatements() {
    QStringList indexes;
    for (const char *sql : kIndexStatements) {
        indexes << QString::fromUtf8(sql);
    }
    return indexes;
}

// The server's indexes, in the schema's transaction. The product texts get a trigram
// index when the server offers pg_trgm (a trusted extension since PostgreSQL 13): an
// ILIKE '%…%' search then reads the index instead of every product. Without it the
// search still works, by reading them all; a savepoint keeps the transaction alive.
void createServerIndexes(const QStringList &indexes) {
    for (const QString &sql : indexes) {
        SqlStatement::runScript(sql);
    }
    SqlStatement::runScript(QStringLiteral("savepoint lanting_trigram"));
    try {
        SqlStatement::runScript(QStringLiteral("create extension if not exists pg_trgm"));
        SqlStatement::runScript(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_products_texts_trgm "
                                               "ON products USING gin ((") +
                                TextIndex::ProductTexts(QString()) +
                                QStringLiteral(") gin_trgm_ops)"));
        SqlStatement::runScript(QStringLiteral("release savepoint lanting_trigram"));
    } catch (const DatabaseError &e) {
        qCInfo(lcSchema) << "no trigram index on the server:" << e.message();
        SqlStatement::runScript(QStringLiteral("rollback to savepoint lanting_trigram"));
    }
}

// Every transaction that changes one of these tables tells the other workstations, by
// the table's name, when it commits (the server sends a name once per transaction).
// Made once per database; a user who may not make it still works, without live
// refresh at the others.
bool createServerNotices() {
    QString triggers;
    for (const QString &table : NoticedTables()) {
        triggers += QStringLiteral(
                        "if not exists (select 1 from pg_trigger where tgname = 'lanting_changes' "
                        "and tgrelid = '%1'::regclass) then create trigger lanting_changes after "
                        "insert or update or delete on %1 for each statement execute function "
                        "lanting_notify_change(); end if; ")
                        .arg(table);
    }
    SqlStatement::runScript(QStringLiteral("savepoint lanting_notices"));
    try {
        SqlStatement::runScript(
            QStringLiteral("do $$ begin if not exists (select 1 from pg_proc where proname = "
                           "'lanting_notify_change') then create function lanting_notify_change() "
                           "returns trigger language plpgsql as $f$ begin perform "
                           "pg_notify('lanting_changes', TG_TABLE_NAME); return null; end $f$; "
                           "end if; ") +
            triggers + QStringLiteral("end $$"));
        SqlStatement::runScript(QStringLiteral("release savepoint lanting_notices"));
        return true;
    } catch (const DatabaseError &e) {
        qCWarning(lcSchema) << "other workstations will not hear of changes:" << e.message();
        SqlStatement::runScript(QStringLiteral("rollback to savepoint lanting_notices"));
        return false;
    }
}

QString serverSchemaMark() {
    return QStringLiteral("lanting schema %1").arg(kServerSchemaVersion);
}

// True when the server's schema was made whole by this version (or a later one marked
// alike): one statement, which fails on no server, instead of every CREATE … IF NOT
// EXISTS at each workstation's start.
bool serverSchemaMarked() {
    SqlStatement mark(
        QStringLiteral("select obj_description(to_regclass('change_log'), 'pg_class') as mark"));
    mark.open();
    return mark.next() && mark.text(QStringLiteral("mark")) == serverSchemaMark();
}

// Marks the schema made, when the user may (the owner of the table): else the next start
// makes it again, as before.
void markServerSchema() {
    SqlStatement::runScript(QStringLiteral("savepoint lanting_mark"));
    try {
        SqlStatement::runScript(QStringLiteral("comment on table change_log is '") +
                                serverSchemaMark() + u'\'');
        SqlStatement::runScript(QStringLiteral("release savepoint lanting_mark"));
    } catch (const DatabaseError &e) {
        qCInfo(lcSchema) << "the server's schema is not marked made:" << e.message();
        SqlStatement::runScript(QStringLiteral("rollback to savepoint lanting_mark"));
    }
}

// A file opened earlier in this process (the copy to the server) left its search index
// and kept counts marked ready: on the server there are none.
void prepareForServer() {
    TextIndex::Prepare();
    LiveCounts::Prepare();
    NameKeys::Forget();
}

QString fileTextIndexStatement() {
    return QStringLiteral(
               "CREATE INDEX IF NOT EXISTS idx_products_item_name ON products (delete_time, "
               "pid, ") +
           TextIndex::ProductTexts(QString()) + QStringLiteral(");");
}

}  // namespace

namespace Schema {

void CreateOnFile(const std::function<void(int done, int total)> &progress) {
    // Where there is no trigram index, the product search reads this one: it holds the
    // very expression the search matches, so no product's five texts are joined anew.
    QStringList indexes = indexStatements();
    indexes << fileTextIndexStatement();
    const int total = int(kCreateStatements.size() + indexes.size()) + 1 + 3 * RangeFill::kSteps;
    int done = 0;
    const auto step = [&progress, &done, total] {
        ++done;
        if (progress) {
            progress(done, total);
        }
    };
    for (const char *sql : kCreateStatements) {
        SqlStatement::runScript(QString::fromUtf8(sql));
        step();
    }
    for (const QString &sql : indexes) {
        // An index only speeds things up: a table of an older layout that lacks one of
        // its columns must still open, just without that index.
        try {
            SqlStatement::runScript(sql);
        } catch (const DatabaseError &e) {
            qCWarning(lcSchema) << "index not created:" << e.message();
        }
        step();
    }
    TextIndex::Prepare();
    NameKeys::Prepare();
    step();
    const int before = done;
    LiveCounts::Prepare([&progress, before, total](int summed, int) {
        if (progress) {
            progress(before + summed, total);
        }
    });
    FabricSums::Prepare([&progress, before, total](int summed, int) {
        if (progress) {
            progress(before + RangeFill::kSteps + summed, total);
        }
    });
    OrderAmounts::Prepare([&progress, before, total](int summed, int) {
        if (progress) {
            progress(before + 2 * RangeFill::kSteps + summed, total);
        }
    });
}

QString FileChangeLogTable() {
    return QString::fromUtf8(kCreateStatements.back());
}

bool FileHas(const QString &type, const QString &name) {
    SqlStatement s(QStringLiteral(
        "select count(*) as n from sqlite_master where type = :type and name = :name"));
    s.bindText(QStringLiteral(":type"), type).bindText(QStringLiteral(":name"), name);
    s.open();
    s.next();
    return s.int32(QStringLiteral("n")) > 0;
}

bool FileIsCurrent() {
    QStringList wanted = TextIndex::FileObjects() + NameKeys::FileObjects() +
                         LiveCounts::FileObjects() + FabricSums::FileObjects() +
                         OrderAmounts::FileObjects();
    static const QRegularExpression named(QStringLiteral("IF NOT EXISTS (\\w+)"));
    for (const char *sql : kCreateStatements) {
        wanted << named.match(QString::fromUtf8(sql)).captured(1);
    }
    QStringList indexes = indexStatements();
    indexes << fileTextIndexStatement();
    for (const QString &sql : indexes) {
        wanted << named.match(sql).captured(1);
    }
    SqlStatement s(QStringLiteral("select name from sqlite_master"));
    s.open();
    QSet<QString> present;
    while (s.next()) {
        present.insert(s.text(QStringLiteral("name")));
    }
    return std::all_of(wanted.cbegin(), wanted.cend(),
                       [&present](const QString &name) { return present.contains(name); });
}

QStringList ServerStatements() {
    QStringList statements;
    for (const char *sql : kServerCreateStatements) {
        statements << QString::fromUtf8(sql);
    }
    return statements + NameKeys::ServerStatements() + indexStatements();
}

void CreateOnServer() {
    if (!serverSchemaMarked()) {
        // The same tables and columns on the server: identities for the ids (by default,
        // so a copied file keeps its numbers), exact numerics for the rolls.
        for (const char *sql : kServerCreateStatements) {
            SqlStatement::runScript(QString::fromUtf8(sql));
        }
        for (const QString &sql : NameKeys::ServerStatements()) {
            SqlStatement::runScript(sql);
        }
        createServerIndexes(indexStatements());
        if (createServerNotices()) {
            markServerSchema();
        }
    }
    prepareForServer();
}

bool ServerIsCurrent() {
    if (!serverSchemaMarked()) {
        return false;
    }
    prepareForServer();
    return true;
}

}  // namespace Schema
