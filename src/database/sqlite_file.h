// Opening a words database: the one way every program (the game, the word
// tool, the editor, the database build step) connects to an SQLite file
// through Qt's QSQLITE driver, with every statement's work bounded
// (statement_budget.h) from the moment it is open; and the file's header,
// read without SQLite, to see how it keeps its journal before it is opened.
#pragma once

#include <QSqlDatabase>
#include <QString>

namespace korivanta::database {

// The fields of an SQLite file's 100-byte header that a program needs before
// it opens the file.
struct SqliteHeader {
    bool isSqlite = false;                 // it starts with "SQLite format 3\0"
    int writeVersion = 0, readVersion = 0; // 1: rollback journal, 2: write-ahead log
    // The file keeps its last changes in "<file>-wal".
    bool walMode() const { return isSqlite && (writeVersion == 2 || readVersion == 2); }
};

// The header of `file`; an empty one (isSqlite false) when the file cannot be
// read or does not start like an SQLite database.
SqliteHeader readSqliteHeader(const QString &file);

// How a connection opens its file.
struct OpenOptions {
    bool readOnly = true;
    // How long a statement waits for another program that holds the file.
    int busyTimeoutMs = 30000;
    // The name is a "file:" URI (with options such as immutable=1).
    bool uri = false;
};

// A named connection to an SQLite file, removed again when it goes out of
// scope. Its name starts with `namePrefix` and is unique in the process.
class SqliteConnection {
public:
    SqliteConnection(const QString &namePrefix, const QString &databaseName, const OpenOptions &options);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    enum class Opened {
        Yes,
        Failed,   // the driver could not open it: db().lastError() says why
        NoHandle, // open, but the driver gives no SQLite handle to bound its work (closed again)
    };
    // Opens the file and bounds every statement's work.
    Opened open();
    // The connection (invalid once this object is gone).
    QSqlDatabase db() const;
    const QString &name() const { return m_name; }

private:
    QString m_name;
};

} // namespace korivanta::database
