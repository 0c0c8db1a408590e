#pragma once

#include "DatabaseError.h"
#include "Quantity.h"
#include "TCustomer.h"
#include "TOhResult.h"
#include "TOutwareHouse.h"
#include "TOutwareHouseItem.h"
#include "TProduct.h"
#include "TSetting.h"
#include "UnixTime.h"

#include <QHash>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The data store: the SQLite file beside the program or a PostgreSQL server (the
// DatabaseEngine), one shared connection, one function per query. Every function runs on the GUI
// thread (a worker reads through a ThreadReader of its own), throws DatabaseError when a statement
// fails (unless its comment says otherwise), and every write is committed before it returns.
// Records come back by value.

class FileConnection;

// --- connection and schema -----------------------------------------------------------

// Supplies the initial administrator password when a new database is seeded. The
// default reads initial_admin_password from lanting.ini; the program replaces it with
// one that falls back to asking the operator. No value means no password was given:
// the database is then left unseeded and OpenDatabase fails.
using InitialPasswordProvider = std::function<std::optional<QString>()>;
void SetInitialPasswordProvider(InitialPasswordProvider provider);  // empty: the default

// While another program holds the database file (a backup tool, a database browser),
// a statement waits for it, up to about 10 s, and then fails with DatabaseBusy having
// written nothing. On the GUI thread the waiter hears how long the wait has lasted, in
// milliseconds, between tries (false: the operator stops waiting), and -1 once it is
// over. No waiter: the wait runs its course.
using BusyWaiter = std::function<bool(qint64 elapsedMs)>;
void SetBusyWaiter(BusyWaiter waiter);
// True while the waiter runs: a statement is under way, and nothing else may use the
// database until it ends (a handler the waiter's events reach is put off).
bool IsStatementWaiting();
// For its lifetime a write is under way and its progress is shown: a handler the progress'
// events reach is put off, as while a statement waits.
class StatementUnderWay {
public:
    StatementUnderWay();
    ~StatementUnderWay();
    StatementUnderWay(const StatementUnderWay &) = delete;
    StatementUnderWay &operator=(const StatementUnderWay &) = delete;
};

// Runs before every write begins, on the GUI thread, while set: it may wait (for the
// start-up check of the file) or throw to refuse the write, which then writes nothing.
using WriteGate = std::function<void()>;
void SetWriteGate(WriteGate gate);

bool OpenDatabase();  // true, or a DatabaseError
void CloseDatabase();
bool IsDatabaseOpen();
void CreateTables();
// The last OpenDatabase created the database: its settings were seeded just now.
bool DatabaseWasCreated();
// Opens the database on first use, like every function of the data store.
void EnsureDatabaseOpen();
QString GetDatabasePath();  // the program's directory joined with "database"

// Lets a worker thread read while the GUI thread stays free (an export of every order):
// Qt's connections belong to the thread that opened them, so while one lives, the
// functions called on its thread read the open file through a read-only connection of
// their own. Writes there throw. A DatabaseError when no file is open.
class ThreadReader {
public:
    ThreadReader();
    ~ThreadReader();
    ThreadReader(const ThreadReader &) = delete;
    ThreadReader &operator=(const ThreadReader &) = delete;

private:
    std::unique_ptr<FileConnection> m_connection;
};

// --- settings ------------------------------------------------------------------------

std::vector<TSetting> GetSettings();
TSetting GetSetting(const QString &key);  // empty record for a missing key
TSetting UpdateSetting(const QString &key, const QString &value);
// Several settings changed in one write (the company's details): all of them, or none
// when one fails.
void UpdateSettings(const std::vector<std::pair<QString, QString>> &values);
// Like UpdateSetting, adding the row (with its label) when an older file lacks it.
TSetting StoreSetting(const QString &key, const QString &value, const QString &label);
// How many daily backups to keep (0: all); 30 until the operator sets it.
int BackupsToKeep();
// The same, of the stored text of backup_keep.
int BackupsToKeep(const QString &stored);
// Every setting's value by its key, read in one statement.
QHash<QString, QString> GetSettingValues();

// The administrator password, kept as the MD5 digest in admin_pwd. The login and the
// password change both check it here; an empty text is never the password.
bool IsAdminPassword(const QString &typed);
void SetAdminPassword(const QString &password);

// --- customers -----------------------------------------------------------------------

TCustomer AddCustomer(const QString &cname_full, const QString &cname_short, const QString &contact,
                      const QString &phone, const QString &email);
TCustomer UpdateCustomer(int cid, const QString &cname_full, const QString &cname_short,
                         const QString &contact, const QString &phone, const QString &email);
bool DeleteCustomer(int cid);
TCustomer GetCustomer(int cid);
std::vector<TCustomer> GetCustomers(int page, int pageSize);

// --- products ------------------------------------------------------------------------

TProduct AddProduct(const QString &pname, const QString &pspec, const QString &pcolor_type,
                    const QString &plot_no, const QString &ppro_no);
TProduct UpdateProduct(int pid, const QString &pname, const QString &pspec,
                       const QString &pcolor_type, const QString &plot_no, const QString &ppro_no);
bool DeleteProduct(int pid);
TProduct GetProduct(int pid);
// An empty search text lists every live product; any other text is matched letter for
// letter (as SearchText leaves it) against name, specification, colour, dye-lot and
// contract number joined by spaces.
std::vector<TProduct> GetProducts(int page, int pageSize, const QString &search = QString());
int GetProductCount();

// --- outbound orders -----------------------------------------------------------------

TOutwareHouse AddOutwarehouse(int cid, UnixTime create_time);
// The same, returning the new order's owid (AddOutwarehouse's record carries 0).
int CreateOutwarehouse(int cid, UnixTime create_time);
TOutwareHouse UpdateOutwarehouse(int owid, int cid, UnixTime create_time);
bool DeleteOutwarehouse(int owid);
TOutwareHouse GetOutwarehouse(int owid);
std::vector<TOutwareHouse> GetOutwarehouses(int page, int pageSize);
int GetOutwarehouseCount();

// --- outbound order items ------------------------------------------------------------

TOutwareHouseItem AddOutwarehouseItem(int owid, int pid, const RollValues &rolls);
TOutwareHouseItem UpdateOutwarehouseItem(int owi_id, int owid, int pid, const RollValues &rolls);
// The same, with the item's price: the one given (typed in the editor), or with none the
// price list's for the order's customer and day. An update without a price keeps the
// item's own, unless it has none or now holds another product. In the same write.
TOutwareHouseItem AddOutwarehouseItem(int owid, int pid, const RollValues &rolls,
                                      const std::optional<ItemPrice> &price);
TOutwareHouseItem UpdateOutwarehouseItem(int owi_id, int owid, int pid, const RollValues &rolls,
                                         const std::optional<ItemPrice> &price);
bool DeleteOutwarehouseItem(int owi_id);
// Puts a deleted item back as it was: its number, order, product, rolls and time (the
// editor's "撤销删除"); an item deleted by this program since it started gets its roll
// values back exactly as they were stored, every decimal. A DatabaseError when that
// number is taken again.
void RestoreOutwarehouseItem(const TOutwareHouseItem &item);
// None for an id without a row, or when its row cannot be read.
std::optional<TOutwareHouseItem> GetOutwarehouseItem(int owi_id);
std::vector<TOutwareHouseItem> GetOutwarehouseItems(int owid);

// --- statistics (both bounds inclusive) ---------------------------------------------

int CountOutwarehousesBetween(UnixTime fromUnix, UnixTime toUnix);
int CountCustomersBetween(UnixTime fromUnix, UnixTime toUnix);
int CountProductsBetween(UnixTime fromUnix, UnixTime toUnix);
// The two sums never throw: any failure gives 0.
Quantity SumWeightBetween(UnixTime fromUnix, UnixTime toUnix);
Quantity SumLengthBetween(UnixTime fromUnix, UnixTime toUnix);
std::vector<TOhResult> GetDailyOutwarehouseCounts(UnixTime fromUnix, UnixTime toUnix);

// The dashboard's figures, each over two periods (the recent one first), and the daily
// series, all read in one statement: one round trip to a server.
struct StatisticsPeriod {
    UnixTime from = 0;
    UnixTime to = 0;
};
struct DashboardQuery {
    std::array<StatisticsPeriod, 2> orders;     // the orders, metres and kilograms
    std::array<StatisticsPeriod, 2> newcomers;  // the customers and products added
    StatisticsPeriod series;                    // the days of the chart
};
struct DashboardFigures {
    std::array<int, 2> orders{};
    std::array<Quantity, 2> metres{};
    std::array<Quantity, 2> kilograms{};
    std::array<int, 2> customers{};
    std::array<int, 2> products{};
    std::vector<TOhResult> daily;  // as GetDailyOutwarehouseCounts gives it
};
DashboardFigures GetDashboardFigures(const DashboardQuery &query);
