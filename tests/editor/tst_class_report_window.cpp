// "Avance de la clase" on the offscreen platform: two learners' records, one
// from this computer and one from a lab folder, shown as a table coloured by
// each word's state; the selected learner's family bars; importing a file
// and refusing one that is not a record file; the PDF (one page per learner)
// and CSV exports; deleting a learner's records.
#include "classroom/record_file.h"
#include "classroom/record_merge.h"
#include "editor/class_report_window.h"
#include "editor/family_bars.h"
#include "editor/word_state_look.h"
#include "support/play_record_fixture.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace korivanta;
using namespace korivanta::classroom;
using namespace korivanta::editor;
using korivanta::test::scriptedPlays;
using korivanta::test::writeRecordFile;

namespace {

// This computer's file holds Ana's plays; the lab folder Beto's, written by
// another computer.
struct Lab {
    // Every path below lies inside dir, which is removed together with the Lab.
    QTemporaryDir dir;
    RecordSources sources;
    Lab()
    {
        // ownFile is this computer's record file. importedFile is where importFrom stores what it
        // takes in, as importMergesRecordFilesAndRefusesOthers checks. folders lists the lab
        // folders whose files are other computers' records.
        sources.ownFile = dir.filePath(QStringLiteral("avance-docente.sqlite"));
        sources.importedFile = dir.filePath(QStringLiteral("avance-importado.sqlite"));
        sources.folders = {dir.filePath(QStringLiteral("aula"))};
        // The "aula" folder must exist before writeRecordFile puts Beto's file into it.
        QDir(dir.path()).mkdir(QStringLiteral("aula"));
        // scriptedPlays reads space-separated "learner:word:result" items. Ana plays uta right
        // twice and misses uma once; Beto gets uma right once and loses jaqi.
        writeRecordFile(sources.ownFile, scriptedPlays("Ana:uta:bien Ana:uta:bien Ana:uma:fallo"));
        writeRecordFile(dir.filePath(QStringLiteral("aula/avance-pc2.sqlite")),
                        scriptedPlays("Beto:uma:bien Beto:jaqi:perdida", QStringLiteral("pc2-")));
    }
};

// The column is found by its header text, so the checks below do not depend on the order in which
// the window lays out its word columns. An invalid QColor comes back when no header matches.
QColor cellColour(const QTableWidget *table, int row, const QString &word)
{
    for (int column = 0; column < table->columnCount(); ++column)
        if (table->horizontalHeaderItem(column)->text() == word)
            return table->item(row, column)->background().color();
    return {};
}

QColor colourOf(WordState state)
{
    // The expected colour comes from the same lookOf table that the window colours its cells with.
    return QColor(lookOf(state).colour);
}

} // namespace

class TestClassReportWindow : public QObject {
    Q_OBJECT

private slots:
    void tableColoursEachWordByState();
    void barsFollowTheSelectedLearner();
    void importMergesRecordFilesAndRefusesOthers();
    void pdfHasOnePagePerLearner();
    void csvHasOneRowPerLearner();
    void deleteRemovesThisComputersRecordsOnly();
    void savesACopyOfThisAccountsRecords();
};

void TestClassReportWindow::tableColoursEachWordByState()
{
    Lab lab;
    // The class list names Beto first, as the teacher wrote him.
    ClassReportWindow window(lab.sources, {{QStringLiteral("Beto"), QStringLiteral("Beto Mamani"), {}}},
                             {QStringLiteral("wila")});
    window.show();
    QTableWidget *table = window.table();
    // With a class list, Beto comes first under the display name the list gives him. Ana is not on
    // the list and follows him. "wila" comes from the word list even though nobody played it.
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->verticalHeaderItem(0)->text(), QStringLiteral("Beto Mamani"));
    QCOMPARE(table->verticalHeaderItem(1)->text(), QStringLiteral("Ana"));
    QCOMPARE(window.learnerList()->count(), 2);
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("wila"));

    // Expected states for Beto's row 0: wila and uta were never played by him, so NotSeen; uma
    // with one right answer and jaqi lost are Practising. Ana's row 1: uta right twice is Learned,
    // uma missed is Practising, and jaqi is NotSeen.
    QCOMPARE(cellColour(table, 0, QStringLiteral("wila")), colourOf(WordState::NotSeen));
    QCOMPARE(cellColour(table, 0, QStringLiteral("uma")), colourOf(WordState::Practising));
    QCOMPARE(cellColour(table, 0, QStringLiteral("jaqi")), colourOf(WordState::Practising));
    QCOMPARE(cellColour(table, 0, QStringLiteral("uta")), colourOf(WordState::NotSeen));
    QCOMPARE(cellColour(table, 1, QStringLiteral("uta")), colourOf(WordState::Learned));
    QCOMPARE(cellColour(table, 1, QStringLiteral("uma")), colourOf(WordState::Practising));
    QCOMPARE(cellColour(table, 1, QStringLiteral("jaqi")), colourOf(WordState::NotSeen));
    // The three states are three colours, and the cell says its state in words.
    QVERIFY(colourOf(WordState::NotSeen) != colourOf(WordState::Practising));
    QVERIFY(colourOf(WordState::Practising) != colourOf(WordState::Learned));
    // The cell's accessible text, after its first ':', must be the words for the state stored in
    // the same cell's UserRole.
    QCOMPARE(table->item(1, 1)->data(Qt::AccessibleTextRole).toString().section(u':', 1).trimmed(),
             wordStateText(WordState(table->item(1, 1)->data(Qt::UserRole).toInt())));
}

void TestClassReportWindow::barsFollowTheSelectedLearner()
{
    Lab lab;
    ClassReportWindow window(lab.sources);
    window.show();
    // Without a class list: Ana, then Beto.
    QCOMPARE(window.learnerList()->item(0)->text(), QStringLiteral("Ana"));
    // Both arrays start zeroed, and only the families named get counts. The counts follow from the
    // plays the Lab scripted for each learner.
    FamilyMisses ana{}, beto{};
    ana[familyOf(u"k")] = 1;
    for (const char16_t *g : {u"a", u"i", u"kh", u"p'", u"q"})
        beto[familyOf(g)] = 1;
    beto[familyOf(u"j")] = 2;
    QCOMPARE(window.bars()->misses(), ana);
    // The Down arrow moves the list's choice from Ana to Beto. Both the family bars and the
    // table's current row must follow it.
    window.learnerList()->setFocus();
    QTest::keyClick(window.learnerList(), Qt::Key_Down);
    QCOMPARE(window.bars()->misses(), beto);
    QCOMPARE(window.table()->currentRow(), 1);
}

void TestClassReportWindow::importMergesRecordFilesAndRefusesOthers()
{
    Lab lab;
    ClassReportWindow window(lab.sources);
    QTemporaryDir stick;
    const QString good = stick.filePath(QStringLiteral("avance-pc3.sqlite"));
    // Ceci's two plays are written as another computer's file, with their own "pc3-" prefix.
    QVERIFY(writeRecordFile(good, scriptedPlays("Ceci:uta:bien Ceci:uta:fallo", QStringLiteral("pc3-"))));
    const QString bad = stick.filePath(QStringLiteral("avance-roto.sqlite"));
    {
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // These bytes make a file that readRecordFile cannot take. The braces close it before the
        // import reads the folder.
        f.write("no soy una base de datos");
    }
    // Given a folder, importFrom reads every file in it. The good file adds Ceci's 2 plays, and
    // the bad one is named in the same message.
    const QString said = window.importFrom({stick.path()});
    QVERIFY2(said.contains(QStringLiteral("Se agregaron 2 jugadas")), qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("«%1» no es un archivo de avance").arg(bad)), qPrintable(said));
    // The status line shows exactly the text that importFrom returned.
    QCOMPARE(window.status(), said);
    QCOMPARE(window.learnerList()->count(), 3);
    QVERIFY(window.report().learner(QStringLiteral("Ceci")));
    // Imported into the teacher's own imported file, nothing else.
    QList<PlayRecord> imported;
    // readRecordFile returns an empty error string on success. The imported file must hold exactly
    // Ceci's 2 plays.
    QVERIFY(readRecordFile(lab.sources.importedFile, &imported).isEmpty());
    QCOMPARE(imported.size(), 2);
    // Importing the same file a second time adds 0 plays, so plays already merged are not counted
    // twice.
    QVERIFY(window.importFrom({good}).contains(QStringLiteral("Se agregaron 0 jugadas")));
}

void TestClassReportWindow::pdfHasOnePagePerLearner()
{
    Lab lab;
    ClassReportWindow window(lab.sources);
    // With two learners loaded, the PDF button is enabled.
    QVERIFY(window.findChild<QPushButton *>(QStringLiteral("exportPdf"))->isEnabled());
    const QString pdf = lab.dir.filePath(QStringLiteral("avance.pdf"));
    QCOMPARE(window.exportPdfTo(pdf), QString());
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.startsWith("%PDF-"));
    QVERIFY(bytes.trimmed().endsWith("%%EOF"));
    // The \b after "Page" keeps "/Type /Pages" out of the count, because its 's' continues the
    // word. The expected 2 is one page for Ana and one for Beto. fromLatin1 turns each byte into
    // one character, so binary streams cannot stop the scan.
    const qsizetype pages = QString::fromLatin1(bytes).count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b")));
    QCOMPARE(pages, 2);

    // Each learner's page has their name and their words, when poppler's
    // pdftotext is there to read the text back.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // The text check needs pdftotext. Without it the test ends here, having checked only the page
    // count.
    if (pdftotext.isEmpty())
        return;
    QProcess reader;
    reader.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(reader.waitForFinished(60000));
    // pdftotext writes the text to standard output because of "-", with a form feed between pages.
    // Splitting on '\f' gives one string per page.
    const QStringList pageTexts = QString::fromUtf8(reader.readAllStandardOutput()).split(u'\f');
    QVERIFY(pageTexts.size() >= 2);
    QVERIFY2(pageTexts[0].contains(QStringLiteral("Avance de Ana")), qPrintable(pageTexts[0]));
    QVERIFY(pageTexts[0].contains(QStringLiteral("uta")));
    // Ana's page must also carry the label of a sound family, like the window's bars.
    QVERIFY(pageTexts[0].contains(QStringLiteral("k / kh / k'")));
    QVERIFY2(pageTexts[1].contains(QStringLiteral("Avance de Beto")), qPrintable(pageTexts[1]));
}

void TestClassReportWindow::csvHasOneRowPerLearner()
{
    Lab lab;
    ClassReportWindow window(lab.sources);
    const QString csv = lab.dir.filePath(QStringLiteral("avance.csv"));
    QCOMPARE(window.exportCsvTo(csv), QString());
    QFile f(csv);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // SkipEmptyParts drops the empty piece after the final newline, leaving a header line and one
    // row for each of the two learners.
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].startsWith(QStringLiteral("alumno,")));
    // Read against the Lab's plays, Ana's figures match 2 words, 3 plays, 2 right, 1 missed and 0
    // lost. Beto's figures match 2 words, 2 plays, 1 right, 0 missed and 1 lost.
    QVERIFY(lines[1].startsWith(QStringLiteral("Ana,2,3,2,1,0,")));
    QVERIFY(lines[2].startsWith(QStringLiteral("Beto,2,2,1,0,1,")));
}

void TestClassReportWindow::deleteRemovesThisComputersRecordsOnly()
{
    Lab lab;
    ClassReportWindow window(lab.sources);
    // Without a class list, row 0 is Ana. deleteLearner returns an empty string when it succeeds.
    QCOMPARE(window.deleteLearner(0, false), QString());
    QCOMPARE(window.learnerList()->count(), 1);
    QCOMPARE(window.learnerList()->item(0)->text(), QStringLiteral("Beto"));
    QList<PlayRecord> own;
    // This computer's record file must still read without error, and it must now hold no plays.
    QVERIFY(readRecordFile(lab.sources.ownFile, &own).isEmpty());
    QVERIFY(own.isEmpty());
    // Beto's plays are in another computer's file: left alone, and the
    // teacher is told where to delete them.
    QCOMPARE(window.deleteLearner(0, false), QString());
    // Beto is still listed, and the status gives the command that deletes his records on the
    // computer that wrote them.
    QCOMPARE(window.learnerList()->count(), 1);
    QVERIFY2(window.status().contains(QStringLiteral("avance borrar Beto")), qPrintable(window.status()));
}

// "Guardar avance de esta cuenta": a copy that another computer's report
// imports whole; a file that is not a record file is never overwritten.
void TestClassReportWindow::savesACopyOfThisAccountsRecords()
{
    Lab lab;
    ClassReportWindow window(lab.sources);
    // The copy goes into a "usb" folder, which is created on the next line before exportRecordsTo
    // writes into it.
    const QString copy = lab.dir.filePath(QStringLiteral("usb/avance-aula3.sqlite"));
    QVERIFY(QDir(lab.dir.path()).mkdir(QStringLiteral("usb")));
    QCOMPARE(window.exportRecordsTo(copy), QString());
    QList<PlayRecord> own, copied;
    QCOMPARE(readRecordFile(lab.sources.ownFile, &own), QString());
    QCOMPARE(readRecordFile(copy, &copied), QString());
    // QList comparison needs the same plays in the same order, so the copy must match the own file
    // exactly.
    QCOMPARE(copied, own);

    const QString other = lab.dir.filePath(QStringLiteral("usb/notas.txt"));
    QFile f(other);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("notas de la clase\n");
    f.close();
    // Exporting onto a file that is not a record file must return an error and leave its bytes
    // exactly as they were.
    QVERIFY(!window.exportRecordsTo(other).isEmpty());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("notas de la clase\n"));
}

QTEST_MAIN(TestClassReportWindow)
#include "tst_class_report_window.moc"
