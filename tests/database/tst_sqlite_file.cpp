// Every program opens a words database the same way: read only or writable
// as asked, each statement's work bounded from the first one, the connection
// gone again with its owner; and the header tells a write-ahead-log database
// before SQLite opens it (and would write a "-wal" beside it).
#include "database/sqlite_file.h"
#include "database/statement_budget.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace korivanta;

namespace {

// Makes a database at `file` in the journal mode given ("delete", "wal").
void makeDatabase(const QString &file, const QString &journal)
{
    // The connection is opened writable so that SQLite can create the file. "prueba-" is the
    // prefix each connection's name starts with, as connectionGoesWithItsOwner checks.
    database::SqliteConnection c(QStringLiteral("prueba-"), file, {.readOnly = false});
    QCOMPARE(c.open(), database::SqliteConnection::Opened::Yes);
    QSqlQuery q(c.db());
    // SQLite records the journal mode in the file itself. "wal" leaves the header that the
    // write-ahead-log row expects; "delete" keeps the rollback journal.
    QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode=%1").arg(journal)));
    // The table and its one row give opensAsAsked a value to read back ("wawa") and a table to try
    // writing into.
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE nominal (nom_ay TEXT)")));
    QVERIFY(q.exec(QStringLiteral("INSERT INTO nominal VALUES ('wawa')")));
}

enum class Content { Rollback, Wal, Text, Short, Missing, WalByteWithoutMagic };

} // namespace

// Registers Content with Qt's metatype system so that it can be a column type in the QTest data
// table below.
Q_DECLARE_METATYPE(Content)

class TestSqliteFile : public QObject {
    Q_OBJECT

private slots:
    void headerTellsTheJournal_data();
    void headerTellsTheJournal();
    void opensAsAsked_data();
    void opensAsAsked();
    void everyStatementIsBounded();
    void connectionGoesWithItsOwner();
};

void TestSqliteFile::headerTellsTheJournal_data()
{
    QTest::addColumn<Content>("content");
    QTest::addColumn<bool>("isSqlite");
    QTest::addColumn<bool>("wal");

    // Each row gives how the file is made, then whether readSqliteHeader should call it SQLite,
    // then whether walMode() should report a write-ahead log.
    QTest::newRow("rollback journal") << Content::Rollback << true << false;
    QTest::newRow("write-ahead log") << Content::Wal << true << true;
    QTest::newRow("a text file") << Content::Text << false << false;
    QTest::newRow("shorter than a header") << Content::Short << false << false;
    QTest::newRow("missing") << Content::Missing << false << false;
    // Byte 18 says 2, but the file is no SQLite database.
    QTest::newRow("WAL byte without the magic") << Content::WalByteWithoutMagic << false << false;
}

void TestSqliteFile::headerTellsTheJournal()
{
    QFETCH(Content, content);
    QFETCH(bool, isSqlite);
    QFETCH(bool, wal);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("palabras.db"));
    QFile f(file);
    switch (content) {
    case Content::Rollback: makeDatabase(file, QStringLiteral("delete")); break;
    case Content::Wal: makeDatabase(file, QStringLiteral("wal")); break;
    case Content::Text:
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("nom_ay,nom_esp,categoria\nwawa,bebé,persona\n");
        break;
    case Content::Short:
        QVERIFY(f.open(QIODevice::WriteOnly));
        // "SQLite format 3" without its terminating zero is 15 bytes. That is short of both the
        // 16-byte magic string and the 100-byte header.
        f.write("SQLite format 3");
        break;
    // Nothing is written and f is never opened, so the header is read from a path where no file
    // exists.
    case Content::Missing: break;
    case Content::WalByteWithoutMagic: {
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The buffer is 100 bytes, the size of a SQLite header, but it holds 'x' where the 16-byte
        // magic string belongs.
        QByteArray bytes(100, 'x');
        // In the SQLite file format, bytes 18 and 19 are the write and read versions, and 2 in
        // both marks a WAL database. Setting them without the magic shows that walMode() also
        // needs isSqlite.
        bytes[18] = 2;
        bytes[19] = 2;
        f.write(bytes);
        break;
    }
    }
    // Closing flushes the bytes written so that readSqliteHeader sees the whole file. In the
    // database and missing rows f was never opened, and close does nothing.
    f.close();
    const database::SqliteHeader header = database::readSqliteHeader(file);
    QCOMPARE(header.isSqlite, isSqlite);
    QCOMPARE(header.walMode(), wal);
}

void TestSqliteFile::opensAsAsked_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("read only") << true;
    QTest::newRow("writable") << false;
}

void TestSqliteFile::opensAsAsked()
{
    QFETCH(bool, readOnly);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("palabras.db"));
    makeDatabase(file, QStringLiteral("delete"));

    database::SqliteConnection c(QStringLiteral("prueba-"), file, {.readOnly = readOnly, .busyTimeoutMs = 100});
    QCOMPARE(c.open(), database::SqliteConnection::Opened::Yes);
    QSqlQuery q(c.db());
    QVERIFY(q.exec(QStringLiteral("SELECT nom_ay FROM nominal")) && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("wawa"));
    // finish() tells the driver that no more rows of the SELECT will be fetched, so that statement
    // is done before the same query object runs the INSERT.
    q.finish();
    // The INSERT must fail on a read-only connection and succeed on a writable one, so wrote
    // equals !readOnly in both rows.
    const bool wrote = q.exec(QStringLiteral("INSERT INTO nominal VALUES ('uta')"));
    QCOMPARE(wrote, !readOnly);
    // The native code can be an extended result code. Its low byte is the primary code, so masking
    // with 0xff gives 8 for any read-only refusal.
    if (readOnly)
        QCOMPARE(q.lastError().nativeErrorCode().toInt() & 0xff, 8); // SQLITE_READONLY
}

// A recursive query without an end stops with SQLITE_INTERRUPT instead of
// running for ever, on the very first statement after opening.
void TestSqliteFile::everyStatementIsBounded()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("palabras.db"));
    makeDatabase(file, QStringLiteral("delete"));
    database::SqliteConnection c(QStringLiteral("prueba-"), file, {});
    QCOMPARE(c.open(), database::SqliteConnection::Opened::Yes);
    QSqlQuery q(c.db());
    // The recursive CTE has no stop condition, so count(*) could never finish. This is the first
    // statement on a fresh connection, and exec must return false.
    QVERIFY(!q.exec(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT count(*) FROM n")));
    // Masked as above, the primary code must be the one the statement budget interrupts with.
    QCOMPARE(q.lastError().nativeErrorCode().toInt() & 0xff, database::kInterrupted);
}

void TestSqliteFile::connectionGoesWithItsOwner()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("palabras.db"));
    makeDatabase(file, QStringLiteral("delete"));
    // The names are kept outside the block so that they can still be looked up after both
    // connections are destroyed at its end.
    QString first, second;
    {
        database::SqliteConnection a(QStringLiteral("prueba-"), file, {});
        database::SqliteConnection b(QStringLiteral("prueba-"), file, {});
        first = a.name();
        second = b.name();
        // Two connections on the same file with the same prefix still get distinct names, so
        // neither replaces the other in QSqlDatabase's registry.
        QVERIFY(first != second);
        QVERIFY(first.startsWith(QStringLiteral("prueba-")));
        QVERIFY(QSqlDatabase::connectionNames().contains(first));
    }
    // Destroying a and b at the end of the block must also remove both names from the registry.
    QVERIFY(!QSqlDatabase::connectionNames().contains(first));
    QVERIFY(!QSqlDatabase::connectionNames().contains(second));

    // A file that cannot be opened: the driver's error, not a crash.
    database::SqliteConnection missing(QStringLiteral("prueba-"), dir.filePath(QStringLiteral("no/hay.db")), {});
    // The folder "no" is never created, so SQLite can neither open nor create hay.db. open()
    // reports Failed, and the driver's error can still be read through db().
    QCOMPARE(missing.open(), database::SqliteConnection::Opened::Failed);
    QVERIFY(missing.db().lastError().isValid());
}

QTEST_GUILESS_MAIN(TestSqliteFile)
#include "tst_sqlite_file.moc"
