// korivanta-palabras avance, in an account of its own (a temporary data
// folder): the figures of each learner, a copy of the record file that the
// teacher's merge takes whole, and deleting one learner's records.
#include "classroom/record_collection.h"
#include "classroom/record_file.h"
#include "classroom/record_merge.h"
#include "support/play_record_fixture.h"
#include "word_tool/word_tool.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

using namespace korivanta;
using namespace korivanta::classroom;
using korivanta::test::scriptedPlays;
using korivanta::test::writeRecordFile;

namespace {

// The result of one run of the tool: status stays -1 until avance sets it, and out and err gather
// what the tool printed.
struct Tool {
    int status = -1;
    QString out, err;
};

Tool avance(const QStringList &args = {})
{
    Tool t;
    QTextStream out(&t.out), err(&t.err);
    t.status = wordtool::run(QStringList{QStringLiteral("avance")} + args, QDir::tempPath(), out, err);
    // "avance" goes before the given arguments; both streams are flushed so the strings hold all
    // the output before they are returned.
    out.flush();
    err.flush();
    return t;
}

QList<PlayRecord> readAllOf(const QString &path)
{
    QList<PlayRecord> records;
    const QString why = readRecordFile(path, &records);
    // A reason from readRecordFile is only warned about; the records that were read are returned
    // either way.
    if (!why.isEmpty())
        qWarning("%s", qPrintable(why));
    return records;
}

} // namespace

class TestAvanceCommand : public QObject {
    Q_OBJECT

private slots:
    void init();
    void listsEachLearnersFigures();
    void listsNothingWithoutRecords();
    void exportedCopyMergesWhole();
    void exportRefusesToOverwriteOtherFiles();
    void deletesOneLearnerFromOwnAndImportedRecords();
    void wrongUsage_data();
    void wrongUsage();

private:
    std::unique_ptr<QTemporaryDir> m_home;
};

void TestAvanceCommand::init()
{
    // Runs before every test: a fresh folder becomes XDG_DATA_HOME, and the check below makes sure
    // the record file path falls inside it, so no test touches a real account.
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home->path()));
    QVERIFY(recordFilePath().startsWith(m_home->path()));
}

void TestAvanceCommand::listsEachLearnersFigures()
{
    QVERIFY(
        writeRecordFile(recordFilePath(), scriptedPlays("Ana:uta:bien Ana:uta:bien Ana:uma:fallo Beto:jaqi:perdida")));
    // An imported record of a third learner is listed too.
    QVERIFY(writeRecordFile(importedRecordFilePath(), scriptedPlays("Ceci:uta:bien", QStringLiteral("imp"))));
    // Ana has three plays of two words: uta, played twice without a miss, is learnt, and uma, with
    // one miss of k, is still being practised; Beto's lost play missed j and x, which count
    // together as one family.
    const Tool t = avance();
    QCOMPARE(t.status, 0);
    QVERIFY2(t.err.isEmpty(), qPrintable(t.err));
    const QStringList lines = t.out.split(u'\n', Qt::SkipEmptyParts);
    // A learner's block is found by its header line, and the next four lines are checked in their
    // fixed order.
    const qsizetype ana = lines.indexOf(QStringLiteral("Ana: 2 palabras, 3 jugadas"));
    QVERIFY2(ana >= 0, qPrintable(t.out));
    QCOMPARE(lines[ana + 1], QStringLiteral("  completadas sin error: 2; con errores: 1; perdidas: 0"));
    QCOMPARE(lines[ana + 2], QStringLiteral("  aprendidas: uta"));
    QCOMPARE(lines[ana + 3], QStringLiteral("  practicando: uma"));
    QCOMPARE(lines[ana + 4], QStringLiteral("  errores por familia: k / kh / k': 1"));
    const qsizetype beto = lines.indexOf(QStringLiteral("Beto: 1 palabras, 1 jugadas"));
    QVERIFY2(beto > ana, qPrintable(t.out));
    QVERIFY(lines[beto + 4].contains(QStringLiteral("j / x: 2")));
    QVERIFY(lines.contains(QStringLiteral("Ceci: 1 palabras, 1 jugadas")));
}

void TestAvanceCommand::listsNothingWithoutRecords()
{
    // With no record file, the tool still succeeds and prints a message saying so.
    const Tool t = avance();
    QCOMPARE(t.status, 0);
    QVERIFY(t.out.startsWith(QStringLiteral("No hay jugadas guardadas en esta cuenta")));
    // Listing made no file.
    QVERIFY(!QFile::exists(recordFilePath()));
}

void TestAvanceCommand::exportedCopyMergesWhole()
{
    const QList<PlayRecord> played = scriptedPlays("Ana:uta:bien Ana:uma:fallo Beto:jaqi:perdida");
    QVERIFY(writeRecordFile(recordFilePath(), played));
    QTemporaryDir stick;
    // The copy goes to a folder of its own, so the folder merge below finds only that file.
    const QString copy = stick.filePath(QStringLiteral("avance-aula1.sqlite"));
    Tool t = avance({QStringLiteral("exportar"), copy});
    QCOMPARE(t.status, 0);
    QVERIFY2(t.err.isEmpty(), qPrintable(t.err));
    QCOMPARE(readAllOf(copy), played);
    // A whole file, not one in write-ahead mode that needs its log beside it.
    QVERIFY(!QFile::exists(copy + QStringLiteral("-wal")));
    QFile header(copy);
    QVERIFY(header.open(QIODevice::ReadOnly));
    // Bytes 18 and 19 of an SQLite header are the write and read format versions; 1 in both is the
    // rollback-journal format, not write-ahead.
    QCOMPARE(header.read(20).mid(18, 2), QByteArray("\x01\x01", 2));

    // The teacher's merge takes every record, and a second merge none.
    QTemporaryDir teacher;
    RecordFile target(teacher.filePath(QStringLiteral("avance-docente.sqlite")));
    QVERIFY(target.open().isEmpty());
    MergeResult merged = mergeRecordFolder(target, stick.path());
    QVERIFY(merged.refused.isEmpty());
    QCOMPARE(merged.added, played.size());
    // The second merge names the copy directly through mergeRecordFiles.
    QCOMPARE(mergeRecordFiles(target, {copy}).added, 0);

    // Exported again over the earlier copy, with a new play.
    RecordFile own(recordFilePath());
    QVERIFY(own.open().isEmpty());
    const PlayRecord later = scriptedPlays("Ana:wila:bien", QStringLiteral("later")).front();
    // The new play goes straight into the account's own file, so the second export must carry it,
    // one record more than before.
    QVERIFY(own.append(later).isEmpty());
    t = avance({QStringLiteral("exportar"), copy});
    QCOMPARE(t.status, 0);
    QCOMPARE(readAllOf(copy).size(), played.size() + 1);
    QCOMPARE(QDir(stick.path()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no copy left behind
}

void TestAvanceCommand::exportRefusesToOverwriteOtherFiles()
{
    QTemporaryDir stick;
    const QString notes = stick.filePath(QStringLiteral("notas.sqlite"));
    {
        QFile f(notes);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("las notas de la maestra\n");
    }
    // Nothing played in this account: nothing to export.
    Tool t = avance({QStringLiteral("exportar"), stick.filePath(QStringLiteral("nuevo.sqlite"))});
    // Both refusals end with status 1 and leave the target as it was: no new file in the first
    // case, and the notes kept byte for byte in the second.
    QCOMPARE(t.status, 1);
    QVERIFY(!QFile::exists(stick.filePath(QStringLiteral("nuevo.sqlite"))));

    QVERIFY(writeRecordFile(recordFilePath(), scriptedPlays("Ana:uta:bien")));
    t = avance({QStringLiteral("exportar"), notes});
    QCOMPARE(t.status, 1);
    QVERIFY2(t.err.contains(QStringLiteral("no es un archivo de avance")), qPrintable(t.err));
    QFile f(notes);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("las notas de la maestra\n"));
}

void TestAvanceCommand::deletesOneLearnerFromOwnAndImportedRecords()
{
    QVERIFY(writeRecordFile(recordFilePath(), scriptedPlays("Ana:uta:bien Beto:uta:bien Ana:uma:fallo")));
    QVERIFY(writeRecordFile(importedRecordFilePath(), scriptedPlays("Ana:wila:bien Ceci:uta:bien", "imp")));
    // The name is given in lower case, yet both of Ana's own plays and her imported one go, so the
    // match ignores case; the two files are then read in turn, own first, then imported.
    Tool t = avance({QStringLiteral("borrar"), QStringLiteral("ana")});
    QCOMPARE(t.status, 0);
    QStringList left;
    for (const QString &file : {recordFilePath(), importedRecordFilePath()})
        for (const PlayRecord &r : readAllOf(file))
            left << r.learnerName;
    QCOMPARE(left, (QStringList{"Beto", "Ceci"}));

    t = avance({QStringLiteral("borrar"), QStringLiteral("Ana")});
    // With Ana's plays gone, a second deletion finds nothing and ends with status 1.
    QCOMPARE(t.status, 1);
    QVERIFY(t.err.contains(QStringLiteral("no hay jugadas de «Ana»")));
}

void TestAvanceCommand::wrongUsage_data()
{
    QTest::addColumn<QStringList>("args");
    // Each row misuses the command line: an unknown action, exportar without a path, or borrar
    // with two names; every one must end with status 2 and point to the help.
    QTest::newRow("unknown") << QStringList{"sumar"};
    QTest::newRow("export without file") << QStringList{"exportar"};
    QTest::newRow("delete two") << QStringList{"borrar", "Ana", "Beto"};
}

void TestAvanceCommand::wrongUsage()
{
    QFETCH(QStringList, args);
    const Tool t = avance(args);
    QCOMPARE(t.status, 2);
    QVERIFY(t.err.contains(QStringLiteral("korivanta-palabras --ayuda")));
}

QTEST_GUILESS_MAIN(TestAvanceCommand)
#include "tst_avance_command.moc"
