// The teacher merges the record files of the classroom's computers: the union
// of their records by id, the same whatever the order and however often a
// file is merged. A file that is not a record file of this program, of a
// newer version or damaged is refused with the reason before anything is
// written, and none of its records reaches the target.
#include "classroom/record_file.h"
#include "classroom/record_merge.h"
#include "database/sqlite_file.h"
#include "support/sqlite_statement.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace korivanta;
using namespace korivanta::classroom;

namespace {

// minute sets playedAt to 10:minute on one fixed day, so it orders the records when read back; it
// must stay within 0–59 for QTime to be valid.
PlayRecord record(const QString &learner, const QString &word, int minute)
{
    return {newRecordId(),
            learner,
            learner.toUpper(),
            word,
            2,
            *parsePresses(QStringLiteral("k+ a- ph+")),
            Outcome::Completed,
            1500,
            QDateTime(QDate(2026, 4, 1), QTime(10, minute), Qt::UTC),
            QStringLiteral("aula-2")};
}

// Makes a record file at `path` holding `records`.
bool makeFile(const QString &path, const QList<PlayRecord> &records)
{
    // Stops at the first non-empty message from open or append; the file closes when `file` leaves
    // scope, so the file is complete before any merge reads it.
    RecordFile file(path);
    if (!file.open().isEmpty())
        return false;
    for (const PlayRecord &r : records)
        if (!file.append(r).isEmpty())
            return false;
    return true;
}

// Overwrites the page of `path` where the index `index` starts with
// garbage: the records themselves still read, only a full check sees it.
bool spoilIndex(const QString &path, const QString &index)
{
    // Pages are numbered from 1, so page p starts at byte (p-1)*pageSize; page 3 with 4096-byte
    // pages starts at 8192. A page below 2 is refused, so page 1, which holds the header and
    // schema, is never overwritten. The connection is closed at the block's end, before the raw
    // write.
    qint64 page = 0, pageSize = 0;
    {
        database::SqliteConnection c(QStringLiteral("prueba-"), path, {});
        if (c.open() != database::SqliteConnection::Opened::Yes)
            return false;
        QSqlQuery q(c.db());
        q.prepare(QStringLiteral("SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_schema"
                                 " WHERE name = ?"));
        q.addBindValue(index);
        if (!q.exec() || !q.next())
            return false;
        page = q.value(0).toLongLong();
        pageSize = q.value(1).toLongLong();
    }
    QFile f(path);
    if (page < 2 || !f.open(QIODevice::ReadWrite) || !f.seek((page - 1) * pageSize))
        return false;
    return f.write(QByteArray(pageSize, '\x5a')) == pageSize;
}

// Overwrites the file from its third page to its end with garbage, its
// header and schema left as they were.
bool spoil(const QString &path)
{
    // Assumes 4096-byte pages: pages 1 and 2 stay intact, and the file must be larger than three
    // pages for anything beyond them to be spoiled.
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite) || f.size() <= 3 * 4096 || !f.seek(2 * 4096))
        return false;
    return f.write(QByteArray(f.size() - 2 * 4096, '\x5a')) > 0;
}

// One way of spoiling the source file for each row of refusedFileAddsNothing.
enum class Fault { NewerVersion, OtherProgram, NotSqlite, Damaged, IndexDamaged, BadRow };

} // namespace

Q_DECLARE_METATYPE(Fault)

class TestRecordMerge : public QObject {
    Q_OBJECT

private slots:
    void init();
    void unionWhateverTheOrder();
    void mergingAgainChangesNothing();
    void folderGivesItsRecordFilesOnly();
    void refusedFileAddsNothing_data();
    void refusedFileAddsNothing();

private:
    // init runs before each test function, and replacing the pointer deletes the previous
    // QTemporaryDir, so each test gets an empty folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

void TestRecordMerge::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestRecordMerge::unionWhateverTheOrder()
{
    const PlayRecord r1 = record(QStringLiteral("L1"), QStringLiteral("uta"), 1);
    const PlayRecord shared = record(QStringLiteral("L2"), QStringLiteral("qala"), 2);
    const PlayRecord r3 = record(QStringLiteral("L1"), QStringLiteral("jaqi"), 3);
    QVERIFY(makeFile(path(QStringLiteral("avance-a.sqlite")), {r1, shared}));
    QVERIFY(makeFile(path(QStringLiteral("avance-b.sqlite")), {shared, r3}));

    RecordFile ab(path(QStringLiteral("ab.sqlite"))), ba(path(QStringLiteral("ba.sqlite")));
    QCOMPARE(ab.open(), QString());
    QCOMPARE(ba.open(), QString());
    for (const QString &name : {QStringLiteral("avance-a.sqlite"), QStringLiteral("avance-b.sqlite")}) {
        // ab gets a then b in two calls, and ba gets b then a in one call; both must end with the
        // same three records.
        const MergeResult result = mergeRecordFiles(ab, {path(name)});
        QCOMPARE(result.refused, QStringList());
        QCOMPARE(result.error, QString());
    }
    const MergeResult both =
        mergeRecordFiles(ba, {path(QStringLiteral("avance-b.sqlite")), path(QStringLiteral("avance-a.sqlite"))});
    // 2 + 2 records, with shared counted once, gives 3 added.
    QCOMPARE(both.added, 3);

    const QList<PlayRecord> expected{r1, shared, r3};
    // Read back in time order (minutes 1, 2, 3), not in merge order.
    QCOMPARE(ab.readAll(), expected);
    QCOMPARE(ba.readAll(), expected);
}

void TestRecordMerge::mergingAgainChangesNothing()
{
    const QList<PlayRecord> records{record(QStringLiteral("L1"), QStringLiteral("uta"), 1),
                                    record(QStringLiteral("L1"), QStringLiteral("uta"), 5)};
    const QString a = path(QStringLiteral("avance-a.sqlite"));
    QVERIFY(makeFile(a, records));
    RecordFile target(path(QStringLiteral("maestra.sqlite")));
    QCOMPARE(target.open(), QString());

    // The same file given twice in one call adds its two records once.
    QCOMPARE(mergeRecordFiles(target, {a, a}).added, 2);
    const MergeResult again = mergeRecordFiles(target, {a});
    QCOMPARE(again.added, 0);
    QCOMPARE(again.error, QString());
    QCOMPARE(target.readAll(), records);

    // The target among the files merged into it is left out.
    QCOMPARE(mergeRecordFiles(target, {target.path()}).added, 0);
    QCOMPARE(target.readAll(), records);
}

void TestRecordMerge::folderGivesItsRecordFilesOnly()
{
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const PlayRecord a = record(QStringLiteral("L1"), QStringLiteral("uta"), 1);
    const PlayRecord b = record(QStringLiteral("L2"), QStringLiteral("qala"), 2);
    const PlayRecord notNamed = record(QStringLiteral("L3"), QStringLiteral("jaqi"), 3);
    const PlayRecord linked = record(QStringLiteral("L4"), QStringLiteral("wawa"), 4);
    QVERIFY(makeFile(path(QStringLiteral("avance-a.sqlite")), {a}));
    QVERIFY(makeFile(path(QStringLiteral("avance-b.sqlite")), {b}));
    QVERIFY(makeFile(path(QStringLiteral("copia-c.sqlite")), {notNamed}));
    QVERIFY(makeFile(elsewhere.filePath(QStringLiteral("avance-d.sqlite")), {linked}));
    QVERIFY(
        QFile::link(elsewhere.filePath(QStringLiteral("avance-d.sqlite")), path(QStringLiteral("avance-d.sqlite"))));

    // copia-c.sqlite is left out by its name, and avance-d.sqlite is left out because it is a link
    // to a file elsewhere, even though its name matches.
    QCOMPARE(recordFilesIn(m_dir->path()),
             QStringList({path(QStringLiteral("avance-a.sqlite")), path(QStringLiteral("avance-b.sqlite"))}));

    // The target lies outside the merged folder.
    RecordFile target(elsewhere.filePath(QStringLiteral("maestra.sqlite")));
    QCOMPARE(target.open(), QString());
    const MergeResult result = mergeRecordFolder(target, m_dir->path());
    QCOMPARE(result.added, 2);
    QCOMPARE(target.readAll(), QList<PlayRecord>({a, b}));
}

void TestRecordMerge::refusedFileAddsNothing_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("newer version") << Fault::NewerVersion
                                   << QStringLiteral("El archivo de avance «%1» es de una versión más nueva del "
                                                     "programa.");
    QTest::newRow("another program's SQLite")
        << Fault::OtherProgram << QStringLiteral("El archivo «%1» no es un archivo de avance de KORIVANTA.");
    // A file that is not SQLite gets the same message as another program's SQLite file.
    QTest::newRow("not SQLite") << Fault::NotSqlite
                                << QStringLiteral("El archivo «%1» no es un archivo de avance de KORIVANTA.");
    QTest::newRow("pages spoiled") << Fault::Damaged << QStringLiteral("El archivo de avance «%1» está dañado.");
    QTest::newRow("an index spoiled") << Fault::IndexDamaged
                                      << QStringLiteral("El archivo de avance «%1» está dañado.");
    // Sound to SQLite, but one record has presses no keyboard makes: the
    // whole file is refused, the good rows before it included.
    QTest::newRow("a bad row") << Fault::BadRow << QStringLiteral("El archivo de avance «%1» está dañado.");
}

void TestRecordMerge::refusedFileAddsNothing()
{
    QFETCH(Fault, fault);
    QFETCH(QString, message);

    const PlayRecord before = record(QStringLiteral("L0"), QStringLiteral("uta"), 0);
    const PlayRecord good = record(QStringLiteral("L1"), QStringLiteral("qala"), 1);
    RecordFile target(path(QStringLiteral("maestra.sqlite")));
    QCOMPARE(target.open(), QString());
    // The target already holds `before`, so a refusal that wrote anything, or removed anything,
    // would show in readAll.
    QCOMPARE(target.append(before), QString());
    QVERIFY(makeFile(path(QStringLiteral("avance-bueno.sqlite")), {good}));

    // Enough records for several pages, the first of them good.
    const QString bad = path(QStringLiteral("avance-malo.sqlite"));
    QList<PlayRecord> many;
    // 300 records make the file span several pages, as spoil needs more than three pages; the bad
    // row for BadRow is the last one, wawa299, so good rows come before it. i % 60 keeps the
    // minute valid.
    for (int i = 0; i < 300; ++i)
        many << record(QStringLiteral("L9"), QStringLiteral("wawa%1").arg(i), i % 60);
    QVERIFY(makeFile(bad, many));
    switch (fault) {
    case Fault::NewerVersion:
        QVERIFY(test::runSqlOn(bad, QStringLiteral("UPDATE meta SET valor = '2' WHERE clave = 'version'")));
        break;
    case Fault::OtherProgram: QVERIFY(test::runSqlOn(bad, QStringLiteral("PRAGMA application_id=1"))); break;
    case Fault::NotSqlite: {
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file is truncated and replaced with a short text, so it no longer has an SQLite
        // header.
        QVERIFY(f.write("id,alumno\n1,Ana\n") > 0);
        break;
    }
    case Fault::Damaged: QVERIFY(spoil(bad)); break;
    case Fault::IndexDamaged: QVERIFY(spoilIndex(bad, QStringLiteral("jugadas_alumno"))); break;
    case Fault::BadRow:
        // 'e+' is a press text parsePresses refuses ("not a key"), so only the last row becomes
        // unreadable.
        QVERIFY(test::runSqlOn(bad, QStringLiteral("UPDATE jugadas SET grafemas = 'e+' WHERE nom_ay = 'wawa299'")));
        break;
    }

    // Alone: nothing written.
    MergeResult alone = mergeRecordFiles(target, {bad});
    // A refusal is reported in refused with the path, not in error, and leaves the target as it
    // was.
    QCOMPARE(alone.refused, QStringList{message.arg(bad)});
    QCOMPARE(alone.added, 0);
    QCOMPARE(alone.error, QString());
    QCOMPARE(target.readAll(), QList<PlayRecord>{before});

    // With a good file: the good one merged, the bad one still refused.
    const MergeResult withGood = mergeRecordFolder(target, m_dir->path());
    // The folder holds the good file, the bad file and maestra.sqlite; only the good file's record
    // is added.
    QCOMPARE(withGood.refused, QStringList{message.arg(bad)});
    QCOMPARE(withGood.added, 1);
    QCOMPARE(target.readAll(), QList<PlayRecord>({before, good}));
}

QTEST_GUILESS_MAIN(TestRecordMerge)
#include "tst_record_merge.moc"
