// The words data source: record sets, positions, bound controls and the
// reposition handler, the errors of a broken database, and no writing.
#include "game/data_control.h"
#include "rules/category_table.h"
#include "rules/media_paths.h"
#include "support/exclusive_holder.h"
#include "support/stderr_capture.h"
#include "support/words_fixture.h"
#include "ui/untrapped_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <optional>

using namespace korivanta;

namespace {

// The game's own Windows-style path to the words database; the tests that build the file by hand
// expect MediaPaths to resolve it to Trab_zumel/diccionario.mdb under the root it is given.
const QString kDb = QStringLiteral("C:\\Trab_zumel\\diccionario.mdb");

// Four rows in table order, fields in the order nom_ay, nom_esp, categoria, dibujo, sonido (the
// column order a later test declares). Two are "animal" and two "naturaleza", so an animal walk
// has one step between start and end; no row is "hogar", which tests use as an empty category.
QList<WordRow> sampleWords()
{
    return {
        {"inti", "sol", "naturaleza", {}, {}},
        {"anu", "perro", "animal", {}, {}},
        {"phisi", "gato", "animal", {}, {}},
        {"uma", "agua", "naturaleza", {}, {}},
    };
}

// Watches a data source: what the bound control showed and when the
// reposition handler ran.
struct Watch {
    // The bound control is registered before the handler, and the handler logs the value the
    // control last received. So "reposition:x" right after "bound:x" shows that the controls were
    // updated before the handler ran.
    explicit Watch(DataControl &data)
    {
        data.bind(QStringLiteral("nom_ay"), [this](const QString &v) {
            bound = v;
            log << QStringLiteral("bound:") + v;
        });
        data.setRepositionHandler([this] { log << QStringLiteral("reposition:") + bound; });
    }
    // The last value shown by the bound control for nom_ay; it is empty at a record set's end.
    QString bound;
    // Every call, in order: one "bound:" entry per control update and one "reposition:" entry per
    // handler run.
    QStringList log;
};

// A data source over a words database made for the test, watched.
struct Source {
    // Members are built in declaration order: dir first so paths can take its path, then data with
    // those paths, and watch last so it binds to a built data source. The database file itself is
    // only written in the body, after all of them exist.
    explicit Source(const QList<WordRow> &rows) : paths(dir.path()) { file = makeWordsDatabase(dir.path(), rows); }
    QTemporaryDir dir;
    QString file;
    MediaPaths paths;
    // Bound to the game's path and the table "nominal", which Refresh and every category select
    // read.
    DataControl data{paths, kDb, QStringLiteral("nominal")};
    Watch watch{data};
};

// Runs f and returns the UntrappedError's number, or 0 when f returns normally; tests compare
// against 0 for "no error". Any other exception passes through.
int errorNumber(const std::function<void()> &f)
{
    try {
        f();
    } catch (const UntrappedError &e) {
        return e.number();
    }
    return 0;
}

// Runs statements on a connection of its own to the file, which is kept in
// write-ahead-log mode and never checkpointed; `whileOpen` runs before the
// connection closes (which moves the log into the file and removes it).
void writeWithLog(const QString &file, const QStringList &statements, const std::function<void()> &whileOpen)
{
    // A named connection keeps this writer apart from any other Qt SQL connection in the process;
    // removeDatabase at the end frees the name for the next call.
    const QString name = QStringLiteral("log writer");
    {
        // The inner block ends db's lifetime before removeDatabase, as Qt needs to drop a
        // connection that is no longer in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (!db.open())
            qFatal("cannot open %s", qPrintable(file));
        QSqlQuery q(db);
        for (const QString &s :
             QStringList{QStringLiteral("PRAGMA journal_mode=WAL"), QStringLiteral("PRAGMA wal_autocheckpoint=0")} +
                 statements)
            if (!q.exec(s))
                qFatal("%s: %s", qPrintable(s), qPrintable(q.lastError().text()));
        // Ends the last statement before whileOpen runs, so the files it sees hold only the
        // finished statements' changes.
        q.finish();
        // Runs while the connection is still open, so the -wal and -shm files beside the database
        // still hold the changes; a caller can copy them to build the files of a writer that never
        // closed.
        whileOpen();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Lists plain, hidden and system files sorted by name, so a before-and-after comparison also
// catches a -wal, -shm or -journal file made or removed beside the database.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

// Most tests build their own database in a QTemporaryDir and drive DataControl through Refresh,
// setRecordset and MoveNext. They check the bound control, the handler, the error numbers and that
// the file's bytes stay the same.
class TestDataControl : public QObject {
    Q_OBJECT
private slots:
    // With no record set chosen, Refresh reads the table. The first sample row, "inti", is shown
    // once, the handler runs once, and the record set is not at its end.
    void refreshStandsOnFirstRecordOfTheTable()
    {
        Source source(sampleWords());
        DataControl &data = source.data;
        Watch &watch = source.watch;
        data.Refresh();
        QCOMPARE(watch.log, (QStringList{"bound:inti", "reposition:inti"}));
        QVERIFY(!data.recordset().eof());
    }

    void categoryRecordsetMovesToItsEnd()
    {
        Source source(sampleWords());
        DataControl &data = source.data;
        Watch &watch = source.watch;
        data.Refresh();
        // Drops Refresh's entries so that only the category's positions are checked.
        watch.log.clear();
        // Setting the record set is itself the first position: "anu", the first animal, is bound
        // and handled before any MoveNext.
        data.setRecordset(data.database().OpenRecordset(categorySelect(QStringLiteral("animal"))));
        // The first move goes to "phisi" and the second goes past the last animal to the end. Two
        // animals give three positions in all.
        data.recordset().MoveNext();
        QVERIFY(!data.recordset().eof());
        data.recordset().MoveNext();
        QVERIFY(data.recordset().eof());
        // Bound controls first, then the handler, once per position; the
        // end is a position too, where bound controls show nothing.
        QCOMPARE(watch.log, (QStringList{"bound:anu", "reposition:anu", "bound:phisi", "reposition:phisi",
                                         "bound:", "reposition:"}));
        // At the end a field reads as null, not as the last row's value.
        QVERIFY(data.recordset().fieldValue(QStringLiteral("dibujo")).isNull());
    }

    void queryTextsAsWrittenAreAccepted()
    {
        Source source(sampleWords());
        DataControl &data = source.data;
        Watch &watch = source.watch;
        // categorySelect with a null category gives a query that DataControl takes as it is, and
        // it stands on the table's first row, "inti".
        data.setRecordset(data.database().OpenRecordset(categorySelect(QString())));
        QCOMPARE(watch.bound, QStringLiteral("inti"));
    }

    void emptyCategoryIsAtItsEndAtOnce()
    {
        Source source(sampleWords());
        DataControl &data = source.data;
        Watch &watch = source.watch;
        // No sample row has category "hogar". The record set starts at its end, yet the bound
        // control and the handler each still run once, with an empty value.
        data.setRecordset(data.database().OpenRecordset(categorySelect(QStringLiteral("hogar"))));
        QVERIFY(data.recordset().eof());
        QCOMPARE(watch.log, (QStringList{"bound:", "reposition:"}));
    }

    void fieldsAreTextOrNull()
    {
        // One row with nom_esp missing (null), dibujo an empty text, and sonido a Windows path
        // whose backslash must come back unchanged.
        Source source({{"inti", {}, "naturaleza", "", "c:\\x.wav"}});
        DataControl &data = source.data;
        data.Refresh();
        // A missing value stays null. An empty text compares equal to QString(), so the next check
        // only shows that dibujo reads as empty.
        QVERIFY(data.recordset().fieldValue(QStringLiteral("nom_esp")).isNull());
        QCOMPARE(data.recordset().fieldValue(QStringLiteral("dibujo")).toString(), QString());
        QCOMPARE(data.recordset().fieldValue(QStringLiteral("sonido")).toString(), QStringLiteral("c:\\x.wav"));
    }

    void decomposedWordIsReadPrecomposed()
    {
        // "a" followed by the combining diaeresis U+0308 is two code points; the bound control
        // must get the single precomposed U+00E4, the Unicode normalization form C of the same
        // text.
        Source source({{QStringLiteral("ja\u0308"), "x", "naturaleza", {}, {}}});
        DataControl &data = source.data;
        Watch &watch = source.watch;
        data.Refresh();
        QCOMPARE(watch.bound, QStringLiteral("j\u00E4"));
    }

    void brokenDatabases_data()
    {
        // Each row names how the file at the game's path is broken and the error number that
        // Refresh must throw (setRecordset, for the missing field).
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("number");
        QTest::addRow("missing file") << "missing" << int(ErrorNumber::DatabaseNotFound);
        QTest::addRow("no table nominal") << "notable" << int(ErrorNumber::TableNotFound);
        // SQLite opens a 0-byte file as an empty database, so what fails is the missing table.
        QTest::addRow("empty file") << "empty" << int(ErrorNumber::TableNotFound);
        QTest::addRow("not a database") << "text" << int(ErrorNumber::UnrecognizedDatabase);
        QTest::addRow("missing field") << "nofield" << int(ErrorNumber::FieldNotFound);
        QTest::addRow("damaged table") << "damaged" << int(ErrorNumber::UnrecognizedDatabase);
        QTest::addRow("locked by another program") << "locked" << int(ErrorNumber::DatabaseLocked);
    }
    void brokenDatabases()
    {
        QFETCH(QString, kind);
        QFETCH(int, number);
        QTemporaryDir dir;
        // The same place that kDb resolves to under the root given to MediaPaths below.
        const QString file = dir.path() + QStringLiteral("/Trab_zumel/diccionario.mdb");
        if (kind == QLatin1String("notable")) {
            // A database whose only table is "palabras", so the "nominal" table the data source
            // asks for is not there.
            makeWordsDatabase(dir.path(), {}, QStringLiteral("CREATE TABLE palabras (nom_ay TEXT)"));
        } else if (kind == QLatin1String("nofield") || kind == QLatin1String("locked")) {
            makeWordsDatabase(dir.path(), sampleWords());
        } else if (kind == QLatin1String("damaged")) {
            // The table's first page (the file's second) overwritten.
            makeWordsDatabase(dir.path(), sampleWords());
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // With 4096-byte pages this offset starts the file's second page; the first page,
            // holding the schema, is left as it was.
            QVERIFY(f.seek(4096));
            f.write(QByteArray(512, '\x7f'));
        } else if (kind != QLatin1String("missing")) {
            // For "empty" and "text" the folder is made by hand and the file opened for writing;
            // "empty" writes nothing and leaves 0 bytes.
            QDir().mkpath(dir.path() + QStringLiteral("/Trab_zumel"));
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 200 copies of two comma-separated lines of 24 bytes each: 4800 bytes of plain text.
            if (kind == QLatin1String("text"))
                f.write(QByteArray("nom_ay,nom_esp\ninti,sol\n").repeated(200));
        }
        // Taken before any lock or read, for the final check that the data source wrote nothing.
        const QByteArray before = fileBytes(file);
        // Another program holding the exclusive lock for as long as the game waits.
        std::optional<ExclusiveHolder> holder;
        if (kind == QLatin1String("locked"))
            holder.emplace(file);
        // release is called by hand before the byte comparison and again by the guard when the
        // test ends; resetting an empty optional does nothing. The guard also frees the lock when
        // a failed QCOMPARE returns early.
        auto release = [&] { holder.reset(); };
        const auto releaseOnFailure = qScopeGuard(release);
        MediaPaths paths(dir.path());
        DataControl data(paths, kDb, QStringLiteral("nominal"));
        if (kind == QLatin1String("nofield")) {
            // A binding to a column the table lacks, so this case checks setRecordset rather than
            // Refresh.
            data.bind(QStringLiteral("nom_aymara"), [](const QString &) {});
            QCOMPARE(errorNumber([&] { data.setRecordset(data.database().OpenRecordset(categorySelect(QString()))); }),
                     number);
        } else {
            QCOMPARE(errorNumber([&] { data.Refresh(); }), number);
        }
        // Frees the lock before the bytes are read back and the folder is removed.
        release();
        QCOMPARE(fileBytes(file), before);
        if (kind == QLatin1String("missing"))
            QVERIFY(!QFile::exists(file)); // opening read-only creates nothing
    }

    // SQLite's result code decides the kind of error; its English message
    // text, here chosen to mislead, only goes into the description.
    void errorKindsFromResultCodes_data()
    {
        // Each row builds a QSqlError from a native code and a text, and asks databaseError which
        // error it means, either at the open step or in a query.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("atOpen");
        QTest::addColumn<bool>("tableMissing");
        QTest::addColumn<int>("number");
        // 5 and 6 are SQLite's busy and locked codes. Both mean a locked database, whatever the
        // text says.
        QTest::addRow("busy") << "5"
                              << "no such table: nominal" << false << false << int(ErrorNumber::DatabaseLocked);
        QTest::addRow("locked") << "6"
                                << "file is not a database" << false << false << int(ErrorNumber::DatabaseLocked);
        // 517 has primary code 5 in its low byte (517 = 5 + 2×256), so it is read as busy.
        QTest::addRow("busy, extended code") << "517"
                                             << "" << false << false << int(ErrorNumber::DatabaseLocked);
        QTest::addRow("not a database") << "26"
                                        << "database is locked" << true << false
                                        << int(ErrorNumber::UnrecognizedDatabase);
        // 11 is SQLite's corrupt code and 9 its interrupt code. Both are told as an unrecognized
        // database, at open and in a query alike.
        QTest::addRow("damaged") << "11"
                                 << "busy" << false << false << int(ErrorNumber::UnrecognizedDatabase);
        QTest::addRow("stopped for running too long") << "9"
                                                      << "" << false << false << int(ErrorNumber::UnrecognizedDatabase);
        QTest::addRow("stopped for running too long, at open")
            << "9"
            << "" << true << false << int(ErrorNumber::UnrecognizedDatabase);
        // Code 1 is SQLite's generic error; the tableMissing flag, not the text, picks a missing
        // table over a rejected query.
        QTest::addRow("generic error, no such table")
            << "1"
            << "database disk image is malformed" << false << true << int(ErrorNumber::TableNotFound);
        QTest::addRow("generic error, table present")
            << "1"
            << "no such table: nominal" << false << false << int(ErrorNumber::QueryRejected);
        // Code 8 (read-only) in a query means the query tried to write and is rejected; at open it
        // means the file cannot be opened.
        QTest::addRow("a query that writes")
            << "8"
            << "database is locked" << false << false << int(ErrorNumber::QueryRejected);
        // 776 has primary code 8 (776 = 8 + 3×256), yet it is told as a file that cannot be
        // opened, unlike plain 8 in a query. The whole extended code counts here, not only its low
        // byte.
        QTest::addRow("hot journal, extended code")
            << "776"
            << "attempt to write a readonly database" << false << false << int(ErrorNumber::CannotOpenFile);
        QTest::addRow("read only at open") << "8"
                                           << "" << true << false << int(ErrorNumber::CannotOpenFile);
        // 14 is SQLite's cannot-open code. 266 has primary code 10, SQLite's I/O error (266 = 10 +
        // 256), and is also told as a file that cannot be opened.
        QTest::addRow("cannot open") << "14"
                                     << "no such table: x" << true << false << int(ErrorNumber::CannotOpenFile);
        QTest::addRow("disk error, extended code") << "266"
                                                   << "" << false << false << int(ErrorNumber::CannotOpenFile);
        // With no code at all, the step decides: at open the file cannot be opened, and in a query
        // the query is rejected.
        QTest::addRow("no code, at open") << ""
                                          << "locked" << true << false << int(ErrorNumber::CannotOpenFile);
        QTest::addRow("no code, in a query") << ""
                                             << "locked" << false << false << int(ErrorNumber::QueryRejected);
    }
    void errorKindsFromResultCodes()
    {
        QFETCH(QString, code);
        QFETCH(QString, text);
        QFETCH(bool, atOpen);
        QFETCH(bool, tableMissing);
        QFETCH(int, number);
        // The text goes in as the database text and the code as the native error code, the two
        // parts databaseError reads.
        const QSqlError error(QStringLiteral("Unable to execute statement"), text, QSqlError::StatementError, code);
        // Every row passes the same plain select of the table, so only the code, the step and
        // tableMissing differ between rows.
        const UntrappedError e = databaseError(error, atOpen ? DatabaseStep::Open : DatabaseStep::Query, kDb,
                                               QStringLiteral("SELECT * from nominal ;"), tableMissing);
        QCOMPARE(e.number(), number);
        // An empty text has nothing to find, so only non-empty texts are looked for in the
        // description.
        if (!text.isEmpty())
            QVERIFY2(e.description().contains(text), qPrintable(e.description()));
    }

    // What lies at the database's path is told as what it is.
    void whatLiesAtThePath_data()
    {
        // Each row makes one kind of thing at the file's path, with the error number and a piece
        // of the description that Refresh must produce.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("says");
        QTest::addRow("nothing") << "missing" << int(ErrorNumber::DatabaseNotFound) << "No se encuentra";
        QTest::addRow("a symlink to nothing") << "dangling" << int(ErrorNumber::DatabaseNotFound) << "No se encuentra";
        QTest::addRow("a folder") << "folder" << int(ErrorNumber::CannotOpenFile) << "hay una carpeta";
        QTest::addRow("a FIFO") << "fifo" << int(ErrorNumber::CannotOpenFile) << "FIFO";
        QTest::addRow("a symlink loop") << "loop" << int(ErrorNumber::InvalidPath) << "bucle";
        QTest::addRow("a file that is no database")
            << "text" << int(ErrorNumber::UnrecognizedDatabase) << "existe, pero no es una base de datos";
    }
    void whatLiesAtThePath()
    {
        QFETCH(QString, kind);
        QFETCH(int, number);
        QFETCH(QString, says);
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/Trab_zumel");
        const QString file = folder + QStringLiteral("/diccionario.mdb");
        QVERIFY(QDir().mkpath(folder));
        const QByteArray path = QFile::encodeName(file);
        // QFile::link puts a link at the path pointing to nada.mdb, which never exists. mkpath
        // makes a folder where the file should be, mkfifo makes a named pipe, and a link to its
        // own path makes a loop of links.
        if (kind == QLatin1String("dangling"))
            QVERIFY(QFile::link(folder + QStringLiteral("/nada.mdb"), file));
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(file));
        else if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(path.constData(), 0644), 0);
        else if (kind == QLatin1String("loop"))
            QCOMPARE(::symlink(path.constData(), path.constData()), 0);
        if (kind == QLatin1String("text")) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("nom_ay,nom_esp\ninti,sol\n").repeated(200));
        }
        // Every entry in the folder, links and pipes included, so the check at the end shows that
        // the data source made or removed nothing.
        const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        MediaPaths paths(dir.path());
        DataControl data(paths, kDb, QStringLiteral("nominal"));
        // Refresh must throw; getting past it fails the test.
        try {
            data.Refresh();
            QFAIL("no error");
        } catch (const UntrappedError &e) {
            QCOMPARE(e.number(), number);
            QVERIFY2(e.description().contains(says), qPrintable(e.description()));
        }
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), before);
    }

    void missingDatabaseMessageNamesTheFile()
    {
        // An empty folder, so the database is missing. The description must give both the game's
        // own path and the path it was looked for at under the temporary folder.
        QTemporaryDir dir;
        MediaPaths paths(dir.path());
        DataControl data(paths, kDb, QStringLiteral("nominal"));
        try {
            data.Refresh();
            QFAIL("no error");
        } catch (const UntrappedError &e) {
            QVERIFY2(e.description().contains(kDb), qPrintable(e.description()));
            QVERIFY2(e.description().contains(dir.path()), qPrintable(e.description()));
        }
    }

    // Another program commits a write at every position a record set can
    // stand on between two handlers.
    void anotherProgramCanWriteBetweenMoves()
    {
        Source source(sampleWords());
        DataControl &data = source.data;
        // Inserts a row of category "tiempo", which never joins the animal walk. Each call is
        // checked to return an empty text.
        auto write = [&] {
            return writeAsAnotherProgram(
                source.file, {QStringLiteral("INSERT INTO nominal VALUES ('uru', 'día', 'tiempo', '', '')")});
        };
        // The writes come after Refresh, after a category is set, in mid-walk, and at the end.
        data.Refresh();
        QCOMPARE(write(), QString());
        data.setRecordset(data.database().OpenRecordset(categorySelect(QStringLiteral("animal"))));
        QCOMPARE(write(), QString());
        data.recordset().MoveNext();
        // The walk reaches the second animal with the other program's rows already in the table.
        QCOMPARE(source.watch.bound, QStringLiteral("phisi"));
        QCOMPARE(write(), QString());
        data.recordset().MoveNext();
        QVERIFY(data.recordset().eof());
        QCOMPARE(write(), QString());
    }

    // A category longer than what is read at a time comes whole and in the
    // table's order, also when other programs write while it is walked.
    void longCategoryKeepsItsOrder()
    {
        QList<WordRow> rows;
        QStringList animals;
        // 300 rows where i % 3 == 1 is "ave" and the rest are "animal": w0, w2, w3, w5 and so on
        // give 200 animals in table order.
        for (int i = 0; i < 300; ++i) {
            const QString word = QStringLiteral("w%1").arg(i);
            const bool animal = i % 3 != 1;
            rows.append({word, QStringLiteral("x"), animal ? "animal" : "ave", {}, {}});
            if (animal)
                animals << word;
        }
        Source source(rows);
        DataControl &data = source.data;
        data.setRecordset(data.database().OpenRecordset(categorySelect(QStringLiteral("animal"))));
        QStringList seen;
        while (!data.recordset().eof()) {
            seen << source.watch.bound;
            // After every 50th word (4 times in 200), another program rewrites nom_esp on every
            // row, in mid-walk.
            if (seen.size() % 50 == 0)
                QCOMPARE(writeAsAnotherProgram(source.file, {QStringLiteral("UPDATE nominal SET nom_esp='y'")}),
                         QString());
            data.recordset().MoveNext();
        }
        // The walk gives exactly the 200 animals, neither skipped nor repeated, in insertion
        // order.
        QCOMPARE(seen, animals);
        // Past the end, nom_ay reads as null.
        QVERIFY(data.recordset().fieldValue(QStringLiteral("nom_ay")).isNull());
    }

    // A table without rowids is read in the engine's own order (its key's).
    void tableWithoutRowidsIsReadInTheEnginesOrder()
    {
        QTemporaryDir dir;
        // The rows are inserted as phisi then anu, but a WITHOUT ROWID table is stored by its
        // primary key, nom_ay, so anu comes first.
        makeWordsDatabase(dir.path(), {{"phisi", "gato", "animal", {}, {}}, {"anu", "perro", "animal", {}, {}}},
                          QStringLiteral("CREATE TABLE nominal (nom_ay TEXT PRIMARY KEY, nom_esp TEXT, categoria "
                                         "TEXT, dibujo TEXT, sonido TEXT) WITHOUT ROWID"));
        MediaPaths paths(dir.path());
        DataControl data(paths, kDb, QStringLiteral("nominal"));
        Watch watch(data);
        data.setRecordset(data.database().OpenRecordset(categorySelect(QStringLiteral("animal"))));
        data.recordset().MoveNext();
        data.recordset().MoveNext();
        // The log follows the key's order, not the insertion order.
        QCOMPARE(watch.log, (QStringList{"bound:anu", "reposition:anu", "bound:phisi", "reposition:phisi",
                                         "bound:", "reposition:"}));
    }

    // A database kept in write-ahead-log mode is read without a "-wal" or
    // "-shm" file made beside it, also in a folder that cannot be written.
    void writeAheadLogDatabase_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::addColumn<QString>("words"); // the first words read, or empty when refused
        // Three states, each in a writable and a read-only folder: six rows in all.
        for (bool readOnly : {false, true}) {
            const char *where = readOnly ? ", read-only folder" : "";
            // "inti anu uru" is the first naturaleza word, then the animals with phisi skipped.
            // checkpointed has uru in the file itself; crashed has it only in the -wal, with the
            // -shm index beside it; noindex has no -shm and must be refused.
            QTest::addRow("log moved into the file%s", where) << "checkpointed" << readOnly << "inti anu uru";
            QTest::addRow("changes in the log, its index there%s", where) << "crashed" << readOnly << "inti anu uru";
            QTest::addRow("changes in the log, no index%s", where) << "noindex" << readOnly << "";
        }
    }
    void writeAheadLogDatabase()
    {
        QFETCH(QString, kind);
        QFETCH(bool, readOnlyFolder);
        QFETCH(QString, words);
        QTemporaryDir dir;
        // A second folder for the copy whose connection stays open while its files are copied.
        QTemporaryDir writer;
        const QString file = dir.path() + QStringLiteral("/Trab_zumel/diccionario.mdb");
        makeWordsDatabase(dir.path(), sampleWords());
        // 'uru' is an animal, so it shows up in the animal walk only if the changes in the log are
        // read.
        const QStringList insert{QStringLiteral("INSERT INTO nominal VALUES ('uru', 'día', 'animal', '', '')")};
        if (kind == QLatin1String("checkpointed")) {
            // Closing the connection moves the log into the file and leaves no -wal beside it.
            writeWithLog(file, insert, [] {});
        } else {
            // The files as a writer that stopped without closing left them.
            const QString original = makeWordsDatabase(writer.path(), sampleWords());
            // While original's connection is still open, its main file and -wal (plus -shm for
            // "crashed") are copied over the test's file. Only original's own files are
            // checkpointed and removed when writeWithLog closes.
            writeWithLog(original, insert, [&] {
                QVERIFY(QFile::remove(file));
                QStringList parts{QString(), QStringLiteral("-wal")};
                if (kind == QLatin1String("crashed"))
                    parts << QStringLiteral("-shm");
                for (const QString &part : parts)
                    QVERIFY(QFile::copy(original + part, file + part));
            });
        }
        const QString folder = QFileInfo(file).absolutePath();
        // Listed after all copies and before the read, so any file the data source adds beside the
        // database shows in the comparison.
        const QStringList before = filesIn(folder);
        // For crashed and noindex the log must hold the insert; a checkpointed file may have no
        // -wal at all.
        QVERIFY(QFileInfo(file + QStringLiteral("-wal")).size() > 0 || kind == QLatin1String("checkpointed"));
        // The owner may still read and enter the folder but cannot create files in it.
        if (readOnlyFolder)
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        // Gives write permission back on leaving, even after a failure, so QTemporaryDir can
        // remove the folder.
        auto restore =
            qScopeGuard([&] { QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
        {
            // The data source lives only in this block, so it is destroyed before the folder is
            // listed again.
            MediaPaths paths(dir.path());
            DataControl data(paths, kDb, QStringLiteral("nominal"));
            Watch watch(data);
            QStringList read;
            try {
                // The first naturaleza word comes first; then every animal except phisi is
                // collected.
                data.setRecordset(data.database().OpenRecordset(categorySelect(QStringLiteral("naturaleza"))));
                read << watch.bound;
                data.setRecordset(data.database().OpenRecordset(categorySelect(QStringLiteral("animal"))));
                for (; !data.recordset().eof(); data.recordset().MoveNext())
                    if (watch.bound != QLatin1String("phisi"))
                        read << watch.bound;
                QCOMPARE(read.join(QLatin1Char(' ')), words);
            } catch (const UntrappedError &e) {
                // A refusal is right only for a row that expects no words, and it must be a file
                // that cannot be opened, with the description naming the -wal file.
                QVERIFY2(words.isEmpty(), qPrintable(e.description()));
                QCOMPARE(e.number(), int(ErrorNumber::CannotOpenFile));
                QVERIFY2(e.description().contains(QStringLiteral("diccionario.mdb-wal")), qPrintable(e.description()));
            }
        }
        QCOMPARE(filesIn(folder), before);
    }

    // A journal left by a writer that stopped half-way ("hot") would need a
    // write before the file can be read: the message says so, and names no
    // query that the game did not send.
    void hotJournalIsToldAsSuch_data()
    {
        // The only difference between rows is whether the folder can be written.
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::addRow("writable folder") << false;
        QTest::addRow("read-only folder") << true;
    }
    void hotJournalIsToldAsSuch()
    {
        QFETCH(bool, readOnlyFolder);
        QTemporaryDir dir;
        const QString file = makeWordsDatabase(dir.path(), sampleWords());
        {
            QTemporaryDir writer;
            const QString original = makeWordsDatabase(writer.path(), sampleWords());
            // A separate connection on its own copy of the database, opened under its own name.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("journal writer"));
            db.setDatabaseName(original);
            QVERIFY(db.open());
            QSqlQuery q(db);
            // A one-page cache makes SQLite write changed pages into the file before the commit,
            // with the rollback journal written first; 200 rows of 400 characters are enough for
            // that.
            QVERIFY(q.exec(QStringLiteral("PRAGMA cache_size=1")));
            QVERIFY(q.exec(QStringLiteral("BEGIN")));
            // Each word is 400 copies of one letter, cycling a to z: i = 0 gives "aaa…", and i =
            // 27 gives "bbb…".
            for (int i = 0; i < 200; ++i)
                QVERIFY(q.exec(QStringLiteral("INSERT INTO nominal VALUES ('%1', 'x', 'ave', '', '')")
                                   .arg(QString(400, QLatin1Char('a' + i % 26)))));
            // Checked while the transaction is open. The copies below are a file holding part of a
            // transaction plus the journal that would undo it.
            QVERIFY(QFile::exists(original + QStringLiteral("-journal")));
            QVERIFY(QFile::remove(file));
            QVERIFY(QFile::copy(original, file));
            QVERIFY(QFile::copy(original + QStringLiteral("-journal"), file + QStringLiteral("-journal")));
            // Rolling back touches only the writer's own files; the copies in dir keep their hot
            // journal.
            q.exec(QStringLiteral("ROLLBACK"));
            q.finish();
            db.close();
            // Drops the last handle to the connection so that removeDatabase can remove it.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("journal writer"));
        }
        // The journal's bytes are kept too, because rolling the hot journal back would change both
        // files.
        const QByteArray before = fileBytes(file);
        const QByteArray journal = fileBytes(file + QStringLiteral("-journal"));
        const QString folder = QFileInfo(file).absolutePath();
        if (readOnlyFolder)
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        auto restore =
            qScopeGuard([&] { QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
        MediaPaths paths(dir.path());
        DataControl data(paths, kDb, QStringLiteral("nominal"));
        try {
            data.Refresh();
            QFAIL("no error");
        } catch (const UntrappedError &e) {
            QCOMPARE(e.number(), int(ErrorNumber::CannotOpenFile));
            QVERIFY2(!e.description().contains(QStringLiteral("SELECT")), qPrintable(e.description()));
            QVERIFY2(e.description().contains(QStringLiteral("medio escribir")), qPrintable(e.description()));
        }
        // Neither the file nor its journal changed: the error came without any rollback.
        QCOMPARE(fileBytes(file), before);
        QCOMPARE(fileBytes(file + QStringLiteral("-journal")), journal);
    }

    // A words database whose query never ends, or would take days, is a
    // broken one: the game stops the query and says the file is damaged, as
    // for any other damage. Tables and ordinary views read as they always did.
    void runawayQueries_data()
    {
        QTest::addColumn<QStringList>("setup"); // run on the sample words' database
        QTest::addColumn<QString>("key");       // the category; null: the whole table, as Refresh reads it
        QTest::addColumn<QString>("words");     // the words walked through, when no error
        QTest::addColumn<int>("number");
        // Renames the table and puts an ordinary view named nominal over it, so the same words
        // come through a view.
        const QStringList view{QStringLiteral("ALTER TABLE nominal RENAME TO palabras"),
                               QStringLiteral("CREATE VIEW nominal AS SELECT * FROM palabras")};
        const QStringList endless = runawayNominal(Runaway::RecursiveView);
        const QStringList crossJoin = runawayNominal(Runaway::CrossJoin);
        const QString animals = QStringLiteral("animal");
        const int damaged = ErrorNumber::UnrecognizedDatabase;
        // The first two rows read the table itself, every word and then the two animals, with no
        // error (number 0).
        QTest::addRow("table, every word") << QStringList() << QString() << "inti anu phisi uma" << 0;
        QTest::addRow("table, a category") << QStringList() << animals << "anu phisi" << 0;
        // A view's rows have no rowid (SQLite gives NULL), so the page after
        // the first finds nothing: the game has always read a view's first
        // row only.
        QTest::addRow("ordinary view, every word") << view << QString() << "inti" << 0;
        QTest::addRow("ordinary view, a category") << view << animals << "anu" << 0;
        // A recursive view read for every word, or for the category it gives, never ends; the data
        // source must stop it and throw the damaged-file error.
        QTest::addRow("recursive view, every word") << endless << QString() << "" << damaged;
        QTest::addRow("recursive view, its category") << endless << QStringLiteral("naturaleza") << "" << damaged;
        // SQLite sees that the view never gives this category: no work, no rows.
        QTest::addRow("recursive view, a category it never gives") << endless << animals << "" << 0;
        // Every word read from a cross join of the table with itself must also end in the
        // damaged-file error.
        QTest::addRow("cross join of a table with itself") << crossJoin << QString() << "" << damaged;
    }
    void runawayQueries()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, key);
        QFETCH(QString, words);
        QFETCH(int, number);
        Source source(sampleWords());
        // The setup runs as another program before the data source first opens the file.
        if (!setup.isEmpty())
            QCOMPARE(writeAsAnotherProgram(source.file, setup), QString());
        // Taken after the setup, so the final check covers only the data source's own reads.
        const QByteArray before = fileBytes(source.file);
        DataControl &data = source.data;
        QStringList read;
        try {
            // A null key means Refresh; any other text means a category record set.
            if (key.isNull())
                data.Refresh();
            else
                data.setRecordset(data.database().OpenRecordset(categorySelect(key)));
            // At most 100 moves, so a walk whose end never comes still stops; the four sample
            // words fit well within that.
            for (int i = 0; i < 100 && !data.recordset().eof(); ++i, data.recordset().MoveNext())
                read << source.watch.bound;
            // Finishing without a throw is right only for rows that expect no error.
            QCOMPARE(number, 0);
            QCOMPARE(read.join(QLatin1Char(' ')), words);
        } catch (const UntrappedError &e) {
            QCOMPARE(e.number(), number);
            // Both phrases must be in the description.
            QVERIFY2(e.description().contains(QStringLiteral("está dañado")), qPrintable(e.description()));
            QVERIFY2(e.description().contains(QStringLiteral("no llegaba nunca a su fin")),
                     qPrintable(e.description()));
        }
        QCOMPARE(fileBytes(source.file), before);
    }

    // A file put in place of the database is used only when it can be read
    // whole; until then the game reads on from the one it had open, and the
    // log says so once, however often the game looks.
    void replacementIsUsedOnlyWhenWhole_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("says"); // in the warning
        // Each row pairs a broken replacement with a phrase its one warning must carry. "empty"
        // leaves the content at 0 bytes, and "notable" takes a database whose only table is
        // "palabras".
        QTest::addRow("half copied") << "half"
                                     << "está dañado";
        QTest::addRow("0 bytes") << "empty"
                                 << "no tiene la tabla";
        QTest::addRow("another table") << "notable"
                                       << "no tiene la tabla";
        // Its schema and first rows read well: only a check of every page
        // finds the damage.
        QTest::addRow("last page overwritten") << "lastpage"
                                               << "está dañado";
        QTest::addRow("not a database") << "text"
                                        << "no es una base de datos";
    }
    void replacementIsUsedOnlyWhenWhole()
    {
        QFETCH(QString, kind);
        QFETCH(QString, says);
        QList<WordRow> rows = sampleWords();
        // 300 filler rows of category "hogar", each with a 40-character nom_esp, make the file
        // span several pages; the fresh database below gets the same filler.
        for (int i = 0; i < 300; ++i)
            rows.append({QStringLiteral("uta%1").arg(i), QString(40, QLatin1Char('x')), "hogar", {}, {}});
        Source source(rows);
        DataControl &data = source.data;
        const WordSelect animals = categorySelect(QStringLiteral("animal"));
        // Before any replacement, the animal category stands on "anu".
        data.setRecordset(data.database().OpenRecordset(animals));
        QCOMPARE(source.watch.bound, QStringLiteral("anu"));

        QTemporaryDir other;
        // The replacement's only animal is "wank'u", so one read shows whether the new file is in
        // use.
        QList<WordRow> fresh{{"wank'u", "cuy", "animal", {}, {}}};
        for (int i = 0; i < 300; ++i)
            fresh.append({QStringLiteral("uta%1").arg(i), QString(40, QLatin1Char('x')), "hogar", {}, {}});
        const QString whole = makeWordsDatabase(other.path(), fresh);
        const QByteArray bytes = fileBytes(whole);
        QByteArray broken;
        // "half" keeps the first half of the whole file's bytes. "lastpage" keeps all but the last
        // 4096 bytes and fills them with 0x7f, so the size stays the same.
        if (kind == QLatin1String("half"))
            broken = bytes.left(bytes.size() / 2);
        else if (kind == QLatin1String("notable"))
            broken = fileBytes(makeWordsDatabase(other.path() + QStringLiteral("/t"), {},
                                                 QStringLiteral("CREATE TABLE palabras (nom_ay TEXT)")));
        else if (kind == QLatin1String("lastpage"))
            broken = bytes.left(bytes.size() - 4096) + QByteArray(4096, '\x7f');
        else if (kind == QLatin1String("text"))
            broken = QByteArray("nom_ay,nom_esp\ninti,sol\n").repeated(200);
        // More than 4 pages of 4096 bytes, so both the halved file and the overwritten last page
        // leave readable pages before the damage.
        QVERIFY(bytes.size() > 4 * 4096);

        // Writes the content to a ".part" file beside the database, then renames it over the
        // database, so the name switches to the new content in one step.
        auto putInPlace = [&](const QByteArray &content) {
            const QString part = source.file + QStringLiteral(".part");
            QFile f(part);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(content), content.size());
            f.close();
            QCOMPARE(std::rename(QFile::encodeName(part).constData(), QFile::encodeName(source.file).constData()), 0);
        };
        putInPlace(broken);
        StderrCapture log;
        // Three reads of the category over the broken replacement; each one stays on "anu".
        for (int i = 0; i < 3; ++i) {
            data.setRecordset(data.database().OpenRecordset(animals));
            QCOMPARE(source.watch.bound, QStringLiteral("anu"));
        }
        const QStringList warnings = StderrCapture::warnings(log.finish());
        // One warning in all across the three reads, naming both the change on disk and the kind
        // of damage.
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains(QStringLiteral("cambió en el disco")), qPrintable(warnings.first()));
        QVERIFY2(warnings.first().contains(says), qPrintable(warnings.first()));

        // The copy finished: the new words are read.
        putInPlace(bytes);
        data.setRecordset(data.database().OpenRecordset(animals));
        QCOMPARE(source.watch.bound, QStringLiteral("wank'u"));
    }

    // After words were read, a category that cannot be read is at its end at
    // once and the log says why; the game goes on. A query that would write
    // is still the program's own fault.
    void unreadableCategoryAfterWordsWereRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("says");
        QTest::addColumn<int>("deleteError"); // what a DELETE gives then
        // With the table gone there is nothing to write to: the DELETE is
        // one more query that cannot be read.
        QTest::addRow("table dropped") << "drop"
                                       << "no tiene la tabla" << 0;
        // Another holder keeps the exclusive lock; the DELETE that follows is then rejected as a
        // query that would write.
        QTest::addRow("locked by another program") << "locked"
                                                   << "bloqueada" << int(ErrorNumber::QueryRejected);
    }
    void unreadableCategoryAfterWordsWereRead()
    {
        QFETCH(QString, kind);
        QFETCH(QString, says);
        QFETCH(int, deleteError);
        Source source(sampleWords());
        DataControl &data = source.data;
        // Refresh runs first, so words were read before the database goes bad.
        data.Refresh();
        // The holder keeps the lock until the test ends, over both reads below.
        std::optional<ExclusiveHolder> holder;
        if (kind == QLatin1String("drop"))
            QCOMPARE(writeAsAnotherProgram(source.file, {QStringLiteral("DROP TABLE nominal")}), QString());
        else
            holder.emplace(source.file);
        source.watch.log.clear();
        StderrCapture log;
        // Setting the category record set must not throw.
        QCOMPARE(errorNumber([&] {
                     data.setRecordset(data.database().OpenRecordset(categorySelect(QStringLiteral("animal"))));
                 }),
                 0);
        const QStringList warnings = StderrCapture::warnings(log.finish());
        QVERIFY(data.recordset().eof());
        // The failed category still gives one empty position to the bound control and to the
        // handler.
        QCOMPARE(source.watch.log, (QStringList{"bound:", "reposition:"}));
        QVERIFY(data.recordset().fieldValue(QStringLiteral("dibujo")).isNull());
        QVERIFY2(warnings.join('\n').contains(says), qPrintable(warnings.join('\n')));
        // OpenRecordset is called directly, without setRecordset: "drop" expects 0 and "locked"
        // expects QueryRejected.
        QCOMPARE(errorNumber([&] { data.database().OpenRecordset(QStringLiteral("DELETE FROM nominal")); }),
                 deleteError);
    }

    // A table far larger than any real one is read on by pages past the rows
    // read at the start; a page that cannot be read then ends the category as
    // at its last word read.
    void pagePastTheStartThatCannotBeReadEndsTheCategory()
    {
        QList<WordRow> rows;
        // 100 rows more than kSnapshotRows, all animals, so the walk must read pages past the
        // first ones.
        const int count = int(kSnapshotRows) + 100;
        rows.reserve(count);
        for (int i = 0; i < count; ++i)
            rows.append({QStringLiteral("w%1").arg(i), "x", "animal", {}, {}});
        Source source(rows);
        DataControl &data = source.data;
        data.setRecordset(data.database().OpenRecordset(categorySelect(QStringLiteral("animal"))));
        // The table is dropped after the record set is open but before the walk.
        QCOMPARE(writeAsAnotherProgram(source.file, {QStringLiteral("DROP TABLE nominal")}), QString());
        StderrCapture log;
        int walked = 0;
        QString last;
        // walked < count stops the loop even if the end never comes.
        for (; !data.recordset().eof() && walked < count; ++walked) {
            last = source.watch.bound;
            data.recordset().MoveNext();
        }
        const QStringList warnings = StderrCapture::warnings(log.finish());
        // The walk got at least kSnapshotRows words and ended before the last one. last ==
        // w(walked−1) shows the words came in order from w0 with none skipped; walked =
        // kSnapshotRows, for example, gives w(kSnapshotRows−1).
        QVERIFY2(walked >= int(kSnapshotRows) && walked < count, qPrintable(QString::number(walked)));
        QCOMPARE(last, QStringLiteral("w%1").arg(walked - 1));
        // At the end the bound control shows nothing, and exactly one warning, containing
        // "termina", was written.
        QCOMPARE(source.watch.bound, QString());
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains(QStringLiteral("termina")), qPrintable(warnings.first()));
    }

    // Refresh, three full walks of a category and a rejected DELETE. With the data source
    // destroyed at the end of the block, the bytes must be unchanged and no rollback journal left
    // beside the file.
    void databaseIsNeverWritten()
    {
        QTemporaryDir dir;
        const QString file = makeWordsDatabase(dir.path(), sampleWords());
        const QByteArray before = fileBytes(file);
        {
            MediaPaths paths(dir.path());
            DataControl data(paths, kDb, QStringLiteral("nominal"));
            // A bound control, so every move also reads a field.
            data.bind(QStringLiteral("nom_ay"), [](const QString &) {});
            data.Refresh();
            for (int i = 0; i < 3; ++i) {
                data.setRecordset(data.database().OpenRecordset(categorySelect(QStringLiteral("animal"))));
                while (!data.recordset().eof())
                    data.recordset().MoveNext();
            }
            QCOMPARE(errorNumber([&] { data.database().OpenRecordset(QStringLiteral("DELETE FROM nominal")); }),
                     int(ErrorNumber::QueryRejected));
        }
        QCOMPARE(fileBytes(file), before);
        QVERIFY(!QFile::exists(file + QStringLiteral("-journal")));
    }
};

// Runs the tests under a QCoreApplication with no GUI; the .moc include builds the meta-object for
// the Q_OBJECT class defined in this .cpp.
QTEST_GUILESS_MAIN(TestDataControl)
#include "tst_data_control.moc"
