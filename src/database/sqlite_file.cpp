/*
 * Reads an SQLite file's header bytes directly and wraps one named QSQLITE connection. The
 * constructor registers the connection and sets its options. open() connects and bounds statement
 * work. db() hands out the registered handle. The destructor closes the connection and unregisters
 * it. The connection must be opened before its db() is used, and handles from db() become invalid
 * once the object is destroyed.
 */
#include "database/sqlite_file.h"

#include "database/statement_budget.h"

#include <QFile>
#include <QStringList>
#include <QUuid>

namespace korivanta::database {

SqliteHeader readSqliteHeader(const QString &file)
{
    SqliteHeader header;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return header;
    // Bytes 0 to 15 are the magic string, and bytes 18 and 19 are the write and read format
    // versions. A file shorter than 20 bytes is not SQLite.
    const QByteArray head = f.read(20);
    if (head.size() != 20 || !head.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return header;
    header.isSqlite = true;
    header.writeVersion = int(quint8(head.at(18)));
    header.readVersion = int(quint8(head.at(19)));
    return header;
}

SqliteConnection::SqliteConnection(const QString &namePrefix, const QString &databaseName, const OpenOptions &options)
    : m_name(namePrefix + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(databaseName);
    QStringList connectOptions;
    if (options.readOnly)
        connectOptions << QStringLiteral("QSQLITE_OPEN_READONLY");
    if (options.uri)
        connectOptions << QStringLiteral("QSQLITE_OPEN_URI");
    connectOptions << QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(options.busyTimeoutMs);
    db.setConnectOptions(connectOptions.join(QLatin1Char(';')));
}

SqliteConnection::~SqliteConnection()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

SqliteConnection::Opened SqliteConnection::open()
{
    QSqlDatabase db = this->db();
    if (!db.open())
        return Opened::Failed;
    // A connection whose statements cannot be bounded is closed rather than returned open.
    if (!limitStatementWork(db)) {
        db.close();
        return Opened::NoHandle;
    }
    return Opened::Yes;
}

QSqlDatabase SqliteConnection::db() const
{
    return QSqlDatabase::database(m_name, false);
}

} // namespace korivanta::database
