#pragma once

#include <QString>

// Which database the program works on: the SQLite file in the data folder (the default,
// nothing to set up), or a company's PostgreSQL server shared by several workstations.
//
//   [database]                    ; lanting.ini
//   engine=postgresql             ; or sqlite (the default)
//   service=lanting               ; a libpq service of pg_service.conf, or else:
//   host=192.168.1.10
//   port=5432
//   dbname=lanting
//   user=lanting
//
// No password is read from lanting.ini: libpq takes it from its password file (~/.pgpass,
// %APPDATA%\postgresql\pgpass.conf) or the service file. LANTING_DATABASE_URL, a libpq
// connection string ("host=… dbname=…" or "postgresql://…"), overrides the file.
struct DatabaseConfig {
    enum class Engine { SQLite, PostgreSQL };
    Engine engine = Engine::SQLite;
    QString service;
    QString host;
    int port = 0;  // 0: libpq's default
    QString dbname;
    QString user;
    QString options;  // further libpq parameters, "key=value" separated by blanks
    // Why the configuration cannot be used, in the operator's words, naming the file (or
    // the environment variable), the key and what is wrong; empty when it can. A program
    // given a server it cannot understand never falls back to a local file.
    QString problem;

    bool isServer() const { return engine == Engine::PostgreSQL; }
    // "host/dbname" (or the service's name) for the operator's messages and the caption.
    QString serverName() const;
    // The libpq parameters besides host, port, dbname and user, ';'-separated for Qt.
    QString connectOptions() const;

    // From LANTING_DATABASE_URL, else from the [database] sections of lanting.ini.
    static DatabaseConfig load();
    // A libpq connection string, key=value or URI form; empty text gives the file, and
    // any other text a problem.
    static DatabaseConfig fromConnectionString(const QString &text);
};
