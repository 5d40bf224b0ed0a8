// The teacher's word editor: the form checks a word as it is typed, shows it
// split into the game's keys, and saves only what the game can play; words are
// added, changed and deleted through the window against a school store made
// in the test; an editor killed in the middle of saving leaves the words as
// they were before or after.
#include "editor/editor_window.h"
#include "editor/key_chips.h"
#include "editor/recording/record_panel.h"
#include "editor/word_form.h"
#include "rules/keyboard_table.h"
#include "rules/media_file_checks.h"
#include "support/sound_kinds.h"
#include "support/stored_words.h"
#include "support/words_fixture.h"
#include "wordstore/process_lock.h"
#include "wordstore/school_store.h"
#include "wordstore/word_picture.h"
#include "wordstore/word_voice.h"
#include "wordstore/words_db.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <memory>
#include <unistd.h>

using namespace korivanta;
using namespace korivanta::editor;
using namespace korivanta::wordstore;

// Registers SoundKind with Qt's metatype system so that chosenSounds' data table can hold it.
Q_DECLARE_METATYPE(korivanta::SoundKind)

namespace {

QStringList wordsOfSpanish(const QString &db)
{
    // Each row comes back as "aymara/spanish/category", the shape that every list comparison in
    // this file uses.
    return wordsOf(db, WordFields::AymaraSpanishAndCategory);
}

QString writePng(const QString &file, int width, int height)
{
    // Makes a solid blue picture of the given size. If the file cannot be written, qFatal stops
    // the whole run.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    if (!image.save(file, "PNG"))
        qFatal("cannot write %s", qPrintable(file));
    return file;
}

// A package drive with two words and an empty school folder, both temporary.
struct Fixture {
    // package and school are declared first, so both folders exist before the constructor body
    // fills paths and builds the store over them.
    QTemporaryDir package, school;
    StorePaths paths;
    std::unique_ptr<SchoolStore> store;
    Fixture()
    {
        // The package database gets packageSampleWords. The composed lists below show these as
        // inti/sol/naturaleza, then anu/perro/animal. A picture for inti is written under
        // Trab_zumel/dibujos.
        makeWordsDatabase(package.path(), packageSampleWords());
        writePicture(package.filePath(QStringLiteral("Trab_zumel/dibujos/inti.bmp")), 40, 30, Qt::yellow);
        // The "escuela" folder is only a path here. formChecks allows its database not to exist
        // when nothing was saved.
        paths = {package.path(), school.filePath(QStringLiteral("escuela"))};
        // The store is built last because it takes the paths at construction.
        store = std::make_unique<SchoolStore>(paths);
    }
};

template <typename T> T *child(QObject *parent, const char *name)
{
    // A missing child stops the run with its name, instead of leaving callers with a null pointer.
    T *found = parent->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

// A short WAV file (16-bit mono PCM, 22050 Hz) of a tone.
// The list's rows as the window shows them (through its filter).
int shownRows(const EditorWindow &window)
{
    // Counts the rows of the model the view shows, so words hidden by the category filter or the
    // search are not counted.
    return window.list()->model()->rowCount();
}

QString cell(const EditorWindow &window, int row, int column)
{
    // Column 0 holds the Aymara word and column 1 the Spanish one, as
    // addEditDeleteThroughTheWindow checks after an edit.
    return window.list()->model()->index(row, column).data().toString();
}

QIcon thumbnailOf(const EditorWindow &window, int row)
{
    // The thumbnail is column 0's decoration. A row without one gives a null QIcon.
    return qvariant_cast<QIcon>(window.list()->model()->index(row, 0).data(Qt::DecorationRole));
}

// Chooses a shown row as a click with Ctrl held would.
void choose(const EditorWindow &window, int row)
{
    // The Rows flag selects every column of the row, which is what selectedRows() in chosenWords
    // needs.
    window.list()->selectionModel()->select(window.list()->model()->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

QStringList chosenWords(const EditorWindow &window)
{
    QStringList words;
    // selectedRows() gives the column-0 index of each fully selected row, so each entry is an
    // Aymara word.
    for (const QModelIndex &index : window.list()->selectionModel()->selectedRows())
        words << index.data().toString();
    return words;
}

QString writeWav(const QString &file)
{
    QByteArray samples;
    // 2205 samples at 22050 Hz last 0.1 s. With 25 samples at +8000 and 25 at −8000, each period
    // is 50 samples, a 441 Hz square wave.
    for (int i = 0; i < 2205; ++i) {
        const qint16 v = qint16((i % 50 < 25) ? 8000 : -8000);
        // Each 16-bit sample is appended low byte first.
        samples.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
    }
    // le32 copies the four bytes of a 32-bit value as they lie in memory.
    auto le32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char *>(&v), 4); };
    // The RIFF size is 36 plus the data size: 4 bytes for "WAVE", 8 plus 16 for the fmt chunk and
    // 8 for the data chunk header. For 4410 data bytes that is 4446. le32(22050 * 2) is the byte
    // rate, 22050 frames of 2 bytes a second.
    QByteArray w = "RIFF" + le32(36 + quint32(samples.size())) + "WAVEfmt " + le32(16) +
                   QByteArray::fromHex("0100010022560000") + le32(22050 * 2) + QByteArray::fromHex("02001000") +
                   "data" + le32(quint32(samples.size())) + samples;
    QFile f(file);
    // A failed open or a short write stops the run, so no test goes on with a broken sound file.
    if (!f.open(QIODevice::WriteOnly) || f.write(w) != w.size())
        qFatal("cannot write %s", qPrintable(file));
    return file;
}

// The school words the child process saves one after another.
QStringList savedWordNames()
{
    QStringList names;
    // The loops give 5×5×4 = 100 names in a fixed order: jariya, jariqi, jarimu, jariki, janaya
    // and so on. The kill test relies on this order to check that the saved words are a prefix of
    // it.
    for (const char *a : {"ja", "ma", "ku", "ta", "pi"})
        for (const char *b : {"ri", "na", "wa", "lu", "su"})
            for (const char *c : {"ya", "qi", "mu", "ki"})
                names << QString::fromLatin1(a) + QString::fromLatin1(b) + QString::fromLatin1(c);
    return names;
}

// The child process: an editor that saves the words of savedWordNames()
// through its form, one by one, saying on standard output each one it saved.
int saveLoop(const QString &packageDrive, const QString &schoolDir, const QString &picture)
{
    SchoolStore store({packageDrive, schoolDir});
    // Each name is saved through a fresh form, so no state of the previous save carries over.
    for (const QString &nomAy : savedWordNames()) {
        WordForm form(store, nullptr);
        child<QLineEdit>(&form, "nomAy")->setText(nomAy);
        child<QLineEdit>(&form, "nomEsp")->setText(QStringLiteral("cosa"));
        form.setCategory(QStringLiteral("naturaleza"));
        form.setPictureFile(picture);
        // save() returns an empty string when the word was stored.
        const QString error = form.save();
        if (!error.isEmpty()) {
            fprintf(stderr, "%s\n", qPrintable(error));
            // The error goes to the child's standard error, which the parent forwards to its own,
            // and exit code 1 ends the loop.
            return 1;
        }
        // A name is printed only after save() returned, so every printed name was fully saved.
        // fflush sends it at once, before a kill can lose it in a buffer.
        fprintf(stdout, "%s\n", qPrintable(nomAy));
        fflush(stdout);
    }
    return 0;
}

} // namespace

class TestEditor : public QObject {
    Q_OBJECT
private slots:
    void keyChips_data();
    void keyChips();
    void formChecks_data();
    void formChecks();
    void categoryComboOffersTheNine();
    void guardarFillsWhatIsMissing_data();
    void guardarFillsWhatIsMissing();
    void aymaraFieldComposesAsTheGame_data();
    void aymaraFieldComposesAsTheGame();
    void formShowsEveryFieldWithItsMessages_data();
    void formShowsEveryFieldWithItsMessages();
    void addEditDeleteThroughTheWindow();
    void listThumbnailsKeepThePicturesColours_data();
    void listThumbnailsKeepThePicturesColours();
    void listCountsAndAlignsEveryRow_data();
    void listCountsAndAlignsEveryRow();
    void pastedPicturesOfEveryKind_data();
    void pastedPicturesOfEveryKind();
    void filterAndSearch();
    void unwritableSchoolKeepsBrowsing();
    void packCarriesWordsToAnotherSchool();
    void packImportedAgainUpdatesItsWords_data();
    void packImportedAgainUpdatesItsWords();
    void recordingBecomesTheSound();
    void chosenSoundsAreHeardAndSavedAsTheGamePlaysThem_data();
    void chosenSoundsAreHeardAndSavedAsTheGamePlaysThem();
    void killedDuringSaveLeavesReadableWords();
    void waitsForAnotherWriterWithoutFreezing_data();
    void waitsForAnotherWriterWithoutFreezing();
    void saveOverAChangeMadeElsewhere_data();
    void saveOverAChangeMadeElsewhere();
    void listFollowsChangesMadeElsewhere();
};

void TestEditor::keyChips_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("chips");  // "?" after a chip that no key gives
    QTest::addColumn<QList<int>>("classes"); // KeyClass of each chip, -1 without key
    // These are the KeyClass values as ints, for the classes column.
    const int s = int(KeyClass::Simple), a = int(KeyClass::Aspirated), g = int(KeyClass::Glottalized);
    QTest::newRow("simple") << "anu" << QStringList{"a", "n", "u"} << QList<int>{s, s, s};
    // "chhullunk'u" splits as "chh", "ll" and "k'" rather than shorter keys, because at each place
    // the split takes the longest key that matches.
    QTest::newRow("longest first") << "chhullunk'u" << QStringList{"chh", "u", "ll", "u", "n", "k'", "u"}
                                   << QList<int>{a, s, s, s, s, g, s};
    // A glottalized "ch'" at the start and a plain "ch" later must both be told apart from their
    // neighbours.
    QTest::newRow("ch then ch'") << "ch'iwchi" << QStringList{"ch'", "i", "w", "ch", "i"} << QList<int>{g, s, s, s, s};
    QTest::newRow("aspirated") << "phaxsi" << QStringList{"ph", "a", "x", "s", "i"} << QList<int>{a, s, s, s, s};
    // Each letter no key gives gets a chip of its own, marked with "?" and class -1.
    QTest::newRow("letters without key") << "huevo" << QStringList{"h?", "u", "e?", "v?", "o?"}
                                         << QList<int>{-1, s, -1, -1, -1};
    // An upper-case "W" has no key, although the lower-case letters after it do.
    QTest::newRow("upper case") << "Wari" << QStringList{"W?", "a", "r", "i"} << QList<int>{-1, s, s, s};
}

void TestEditor::keyChips()
{
    QFETCH(QString, word);
    QFETCH(QStringList, chips);
    QFETCH(QList<int>, classes);
    QStringList got;
    QList<int> gotClasses;
    for (const KeyChip &chip : splitIntoKeys(word)) {
        // A negative chip.key marks a character no key gives. Otherwise the key indexes kKeyboard.
        got << chip.text + (chip.key < 0 ? QStringLiteral("?") : QString());
        gotClasses << (chip.key < 0 ? -1 : int(kKeyboard[chip.key].keyClass));
        // A chip with a key must show that key's grapheme exactly, not just a letter that looks
        // like it.
        if (chip.key >= 0)
            QCOMPARE(QString::fromUtf16(kKeyboard[chip.key].grapheme), chip.text);
    }
    QCOMPARE(got, chips);
    QCOMPARE(gotClasses, classes);
    // Three colours, one per class, and another for a character without a key.
    QSet<QRgb> colours;
    // Every key's chip colour is collected. Three keyboard classes must give exactly three
    // colours.
    for (int key = 0; key < int(kKeyboard.size()); ++key)
        colours << chipColour(key).rgb();
    QCOMPARE(colours.size(), 3);
    // A character without a key must get a colour that no key's chip uses.
    QVERIFY(!colours.contains(chipColour(-1).rgb()));
}

void TestEditor::formChecks_data()
{
    QTest::addColumn<QString>("nomAy");
    QTest::addColumn<QString>("nomEsp");
    QTest::addColumn<QString>("categoria");
    QTest::addColumn<QString>("picture"); // "", "png", "portrait", "text" (not a picture)
    QTest::addColumn<QString>("field");   // the field whose problem is shown; "" when none
    QTest::addColumn<QString>("reason");  // part of that problem's text
    QTest::addColumn<QString>("warning"); // part of a warning; "" when none
    // One Row per case keeps the table one line each, in the order of the columns above.
    struct Row {
        const char *name, *nomAy, *nomEsp, *categoria, *picture, *field, *reason, *warning;
    };
    // clang-format off
    const Row rows[] = {
        {"spellable",                 "jaqi",  "persona",  "persona",    "png",      "",          "",        ""},
        {"portrait picture",          "quta",  "lago",     "naturaleza", "portrait", "",          "",        ""},
        {"letter named",              "huevo", "huevo",    "animal",     "",         "nomAy",     "«h»",     ""},
        {"upper case suggestion",     "Wari",  "vicuña",   "animal",     "",         "nomAy",     "«wari»",  ""},
        {"unknown category",          "jaqi",  "persona",  "gente",      "",         "categoria", "«gente»", ""},
        {"no menu button",            "lakani","con boca", "cuerpo",     "",         "",          "",        "no tiene botón en el menú"},
        {"duplicate of the package",  "anu",   "perro",    "animal",     "",         "nomAy",     "ya está", ""},
        {"same word other category",  "anu",   "perro",    "naturaleza", "",         "",          "",        ""},
        {"missing Spanish",           "jaqi",  "  ",       "persona",    "",         "nomEsp",    "castellano", ""},
        {"missing Aymara",            "",      "nada",     "persona",    "",         "nomAy",     "aymara",  ""},
        {"bad picture file",          "jaqi",  "persona",  "persona",    "text",     "picture",   "",        ""},
        {"escape in the Spanish",     "jaqi",  "per\x1bsona","persona",   "",         "nomEsp",    "U+001B",  ""},
    };
    // clang-format on
    for (const Row &r : rows)
        QTest::newRow(r.name) << QString::fromUtf8(r.nomAy) << QString::fromUtf8(r.nomEsp)
                              << QString::fromUtf8(r.categoria) << QString::fromUtf8(r.picture)
                              << QString::fromUtf8(r.field) << QString::fromUtf8(r.reason)
                              << QString::fromUtf8(r.warning);
}

void TestEditor::formChecks()
{
    QFETCH(QString, nomAy);
    QFETCH(QString, nomEsp);
    QFETCH(QString, categoria);
    QFETCH(QString, picture);
    QFETCH(QString, field);
    QFETCH(QString, reason);
    QFETCH(QString, warning);
    Fixture f;
    WordForm form(*f.store, nullptr);
    form.show();
    child<QLineEdit>(&form, "nomAy")->setText(nomAy);
    child<QLineEdit>(&form, "nomEsp")->setText(nomEsp);
    form.setCategory(categoria);
    // "png" is a landscape 300×200 picture and "portrait" a 100×400 one. "text" is a file named
    // .png that holds text. An empty value sets no picture at all.
    if (picture == QLatin1String("png"))
        form.setPictureFile(writePng(f.school.filePath(QStringLiteral("p.png")), 300, 200));
    else if (picture == QLatin1String("portrait"))
        form.setPictureFile(writePng(f.school.filePath(QStringLiteral("p.png")), 100, 400));
    else if (picture == QLatin1String("text")) {
        QFile text(f.school.filePath(QStringLiteral("falso.png")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("esto no es un dibujo\n");
        text.close();
        form.setPictureFile(text.fileName());
    }

    auto *save = child<QPushButton>(&form, "save");
    // "Guardar" is enabled exactly when no field has a problem. A warning alone, as in the "no
    // menu button" row, leaves it enabled.
    QCOMPARE(save->isEnabled(), field.isEmpty());
    for (const char *name : {"nomAy", "nomEsp", "categoria", "picture"}) {
        auto *problem = child<QLabel>(&form, (QByteArray(name) + "Problem").constData());
        // Only the named field's problem label is shown. Its accessible description must repeat
        // its text, so a screen reader says the same.
        if (field == QLatin1String(name)) {
            QVERIFY2(problem->isVisible(), name);
            QVERIFY2(problem->text().contains(reason), qPrintable(problem->text()));
            QCOMPARE(problem->accessibleDescription(), problem->text());
        } else {
            QVERIFY2(!problem->isVisible(), qPrintable(problem->text()));
        }
    }
    auto *warnings = child<QLabel>(&form, "warnings");
    // The warnings label is visible exactly when a warning is expected. contains() of an empty
    // string is always true, so the text check only bites in rows that name a warning.
    QVERIFY2(warnings->isVisible() == !warning.isEmpty(), qPrintable(warnings->text()));
    QVERIFY(warnings->text().contains(warning));

    // The chips follow the word; a letter without a key is marked.
    const QList<KeyChip> chips = splitIntoKeys(nomAy.trimmed());
    // The expected chips are those of the trimmed word. Labels keyChip0, keyChip1 and so on start
    // with each chip's text and end with " ?" exactly when no key gives it.
    for (qsizetype i = 0; i < chips.size(); ++i) {
        auto *chip = child<QLabel>(&form, QStringLiteral("keyChip%1").arg(i).toLatin1().constData());
        QCOMPARE(chip->text().startsWith(chips[i].text), true);
        QCOMPARE(chip->text().endsWith(QStringLiteral(" ?")), chips[i].key < 0);
    }
    // There must be no label past the last chip, so chips left over from a longer word would fail.
    QVERIFY(!form.findChild<QLabel *>(QStringLiteral("keyChip%1").arg(chips.size())));

    // A word with a problem is never saved, even when asked directly.
    const QString error = form.save();
    // save() must return an error exactly when a field has a problem, even though "Guardar" is
    // disabled then.
    QCOMPARE(error.isEmpty(), field.isEmpty());
    const QStringList composed = wordsOfSpanish(f.paths.composedDatabase());
    if (field.isEmpty()) {
        // The composed list is the 2 package words plus the new one, which comes last as
        // "aymara/spanish/category".
        QCOMPARE(composed.size(), 3);
        QCOMPARE(composed.last(), nomAy + QLatin1Char('/') + nomEsp + QLatin1Char('/') + categoria);
    } else {
        // After a refusal, the school database may not exist yet, or may exist with no words.
        QVERIFY(!QFile::exists(f.paths.schoolDatabase()) || wordsOfSpanish(f.paths.schoolDatabase()).isEmpty());
    }
}

void TestEditor::formShowsEveryFieldWithItsMessages_data()
{
    QTest::addColumn<double>("fontScale");
    QTest::newRow("default text size") << 1.0;
    QTest::newRow("text one and a half times larger") << 1.5;
}

// With a message under every field (the longest the checks give), at the
// default text size and at 1.5 times, the form lays out so that nothing is cut
// or covered: every field, picture, message and button lies inside the
// window, at least as tall as it needs, and apart from the others.
void TestEditor::formShowsEveryFieldWithItsMessages()
{
    QFETCH(double, fontScale);
    Fixture f;
    QFont font = QApplication::font();
    // The whole form's font is scaled, so every label and field grows together.
    font.setPointSizeF(font.pointSizeF() * fontScale);
    WordForm form(*f.store, nullptr);
    form.setFont(font);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The size before the messages appear is kept only to report in a failure whether the form
    // grew.
    const QSize before = form.size();
    // Letters no key gives, a control character, a file that is no picture.
    child<QLineEdit>(&form, "nomAy")->setText(QStringLiteral("xxzzvvbbffgg qarwa ddeeooxx"));
    child<QLineEdit>(&form, "nomEsp")->setText(QStringLiteral("lago\u001bazul"));
    QFile text(f.school.filePath(QStringLiteral("falso.png")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("esto no es un dibujo\n");
    text.close();
    form.setPictureFile(text.fileName());
    // "otra" is no category, so the category message is shown too.
    form.setCategory(QStringLiteral("otra"));
    // Events are processed so that the layout changes the new messages cause are applied before
    // any geometry is read.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    QList<QWidget *> parts;
    // Only the parts now visible are checked. A hidden widget keeps a geometry that nobody sees.
    for (const char *name : {"nomAy", "nomAyProblem", "keyChips", "nomEsp", "nomEspProblem", "categoria",
                             "categoriaProblem", "picturePreview", "choosePicture", "pictureProblem", "recordPanel",
                             "soundName", "playSound", "warnings", "save"}) {
        QWidget *w = child<QWidget>(&form, name);
        if (w->isVisible())
            parts << w;
    }
    // All four problem labels must be visible, or the layout check would pass without the messages
    // it is meant to test.
    for (const char *name : {"nomAyProblem", "nomEspProblem", "categoriaProblem", "pictureProblem"})
        QVERIFY2(child<QWidget>(&form, name)->isVisible(), name);
    const QRect window = form.rect();
    for (QWidget *w : parts) {
        // The widget's rectangle is mapped into the form's coordinates, so nested widgets are
        // compared on one footing.
        const QRect r(w->mapTo(&form, QPoint(0, 0)), w->size());
        QVERIFY2(window.contains(r), qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 outside %6x%7 (was %8x%9)")
                                                    .arg(w->objectName())
                                                    .arg(r.x())
                                                    .arg(r.y())
                                                    .arg(r.width())
                                                    .arg(r.height())
                                                    .arg(window.width())
                                                    .arg(window.height())
                                                    .arg(before.width())
                                                    .arg(before.height())));
        // A word-wrapped label needs heightForWidth at its current width. Other widgets need at
        // least their minimum size hint's height.
        const int needed = w->hasHeightForWidth() ? w->heightForWidth(w->width()) : w->minimumSizeHint().height();
        QVERIFY2(
            w->height() >= needed,
            qPrintable(QStringLiteral("%1 is %2 high, needs %3").arg(w->objectName()).arg(w->height()).arg(needed)));
    }
    for (QWidget *a : parts)
        for (QWidget *b : parts) {
            // A container such as keyChips encloses its own chips, so pairs where one holds the
            // other are skipped.
            if (a == b || a->isAncestorOf(b) || b->isAncestorOf(a))
                continue;
            const QRect ra(a->mapTo(&form, QPoint(0, 0)), a->size());
            const QRect rb(b->mapTo(&form, QPoint(0, 0)), b->size());
            QVERIFY2(!ra.intersects(rb),
                     qPrintable(QStringLiteral("%1 overlaps %2").arg(a->objectName(), b->objectName())));
        }
}

void TestEditor::aymaraFieldComposesAsTheGame_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("problem"); // part of the field's message; empty: none
    // The two typed characters ":a" become one letter in the field.
    QTest::newRow(":a gives ä") << ":a" << QStringLiteral("ä") << QString();
    // Seven characters are typed and five are shown: ":a" twice becomes "ä".
    QTest::newRow("inside a word") << "t:ant:a" << QStringLiteral("täntä") << QString();
    QTest::newRow("double quote and u") << "\"u" << QStringLiteral("ü") << QString();
    QTest::newRow("~n gives ñ") << "ch'i~na" << QStringLiteral("ch'iña") << QString();
    // ":e" composes no letter, so both characters stay and the ':' is named as a problem.
    QTest::newRow(":e is no key: left as typed") << ":e" << QStringLiteral(":e") << QStringLiteral("«:»");
    // "á" is no key of the game. The message suggests "wawa", the word meant.
    QTest::newRow("stray accent: the word meant")
        << "waw\u00e1" << QStringLiteral("waw\u00e1") << QStringLiteral("¿quiso decir «wawa»?");
}

// The Aymara field takes ":a" (ä on a keyboard without it) as the game's
// keyboard does, and a stray accent gets the word meant as its suggestion.
void TestEditor::aymaraFieldComposesAsTheGame()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, problem);
    Fixture f;
    WordForm form(*f.store, nullptr);
    form.show();
    auto *field = child<QLineEdit>(&form, "nomAy");
    field->setFocus();
    for (const QChar c : typed) {
        // ASCII characters go through keyClick as key presses. Other characters are sent as key
        // events carrying only their text.
        if (c.unicode() < 0x80)
            QTest::keyClick(field, c.toLatin1());
        else // a letter the keyboard has (á on a Spanish layout)
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QCOMPARE(field->text(), shown);
    // The cursor must stay at the end after composing. For "täntä" that is 5, although 7
    // characters were typed.
    QCOMPARE(field->cursorPosition(), int(shown.size()));
    auto *message = child<QLabel>(&form, "nomAyProblem");
    if (problem.isEmpty())
        QVERIFY2(message->isHidden(), qPrintable(message->text()));
    else
        QVERIFY2(message->isVisible() && message->text().contains(problem), qPrintable(message->text()));
}

void TestEditor::guardarFillsWhatIsMissing_data()
{
    QTest::addColumn<bool>("picture");
    QTest::addColumn<bool>("sound");
    QTest::addColumn<QString>("answer"); // to the question about the picture; empty: none asked
    QTest::addColumn<bool>("saved");
    // answer is the object name of the button to press in the no-picture question. The rows cover
    // a missing sound and both answers to a missing picture.
    QTest::newRow("no sound: the synthetic voice") << true << false << QString() << true;
    QTest::newRow("a sound chosen: that one") << true << true << QString() << true;
    QTest::newRow("no picture: the teacher goes back") << false << true << "noPictureNo" << false;
    QTest::newRow("no picture: saved once the teacher says so") << false << true << "noPictureYes" << true;
}

// "Guardar" never saves a word the child cannot hear or see without a word
// said: a word with no sound gets the synthetic voice, and a word with no
// picture is saved only after a warning the teacher answers.
void TestEditor::guardarFillsWhatIsMissing()
{
    QFETCH(bool, picture);
    QFETCH(bool, sound);
    QFETCH(QString, answer);
    QFETCH(bool, saved);
    Fixture f;
    // Only rows that need the synthetic voice are skipped when this computer cannot make it.
    if (!wordstore::voiceMissing(wordstore::findVoiceScript(QCoreApplication::applicationDirPath())).isEmpty() &&
        !sound)
        QSKIP("no synthetic voice on this computer");
    WordForm form(*f.store, nullptr);
    form.show();
    child<QLineEdit>(&form, "nomAy")->setText(QStringLiteral("yapu"));
    child<QLineEdit>(&form, "nomEsp")->setText(QStringLiteral("chacra"));
    form.setCategory(QStringLiteral("naturaleza"));
    if (picture)
        form.setPictureFile(writePng(f.school.filePath(QStringLiteral("foto.png")), 320, 240));
    // The WAV is written in every row, but handed to the form only when sound is true. The byte
    // comparison at the end needs it either way.
    const QString wav = writeWav(f.school.filePath(QStringLiteral("propio.wav")));
    if (sound)
        form.setSoundFile(wav);

    QString asked;
    // The zero timer is queued before the click. If "Guardar" opens a modal box, the timer fires
    // inside the box's event loop and answers it; otherwise it finds no box and asked stays empty.
    QTimer::singleShot(0, this, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            asked = box->objectName() + u':' + box->text();
            // With no answer given, "noPictureNo" only closes an unexpected box, and the check on
            // asked then fails.
            child<QPushButton>(box, answer.isEmpty() ? "noPictureNo" : answer.toLatin1().constData())->click();
        }
    });
    QTest::mouseClick(child<QPushButton>(&form, "save"), Qt::LeftButton);
    // This gives the zero timer its turn when save opened no box, so it cannot fire later in
    // another test.
    QCoreApplication::processEvents();
    if (answer.isEmpty())
        QVERIFY2(asked.isEmpty(), qPrintable(asked));
    else
        QVERIFY2(asked.startsWith(QStringLiteral("noPicture:")) && asked.contains(QStringLiteral("«yapu»")),
                 qPrintable(asked));
    // The form is accepted exactly when the word was saved.
    QCOMPARE(form.result() == QDialog::Accepted, saved);
    QString error;
    const QList<SchoolWord> school = f.store->schoolWords(&error);
    QCOMPARE(school.size(), saved ? 1 : 0);
    if (!saved)
        return;
    const QString stored = f.store->localFile(school.first().word.sonido);
    // The stored sound must pass the game's WAV check, whether it is the chosen file or a voice
    // made for the word.
    QVERIFY2(media_checks::wavProblem(stored).isEmpty(), qPrintable(stored));
    QFile chosen(wav), kept(stored);
    QVERIFY(chosen.open(QIODevice::ReadOnly) && kept.open(QIODevice::ReadOnly));
    // The chosen WAV is stored as it is; otherwise a voice of its own.
    QCOMPARE(kept.readAll() == chosen.readAll(), sound);
}

void TestEditor::categoryComboOffersTheNine()
{
    Fixture f;
    WordForm form(*f.store, nullptr);
    auto *combo = child<QComboBox>(&form, "categoria");
    QStringList keys;
    for (int i = 0; i < combo->count(); ++i) {
        const QString key = combo->itemData(i).toString();
        keys << key;
        // An item's text says "sin botón" exactly when its key's category has an empty title.
        QCOMPARE(combo->itemText(i).contains(QStringLiteral("sin botón")), wordstore::categoryTitle(key).isEmpty());
    }
    // The combo offers the categories in the same order as categoryKeys, and there must be exactly
    // nine.
    QCOMPARE(keys, wordstore::categoryKeys());
    QCOMPARE(keys.size(), 9);
}

void TestEditor::listThumbnailsKeepThePicturesColours_data()
{
    QTest::addColumn<int>("format"); // QImage::Format of the saved picture
    QTest::newRow("one bit a pixel, palette") << int(QImage::Format_Mono);
    QTest::newRow("256-colour palette") << int(QImage::Format_Indexed8);
    QTest::newRow("full colour") << int(QImage::Format_RGB32);
}

// The list's thumbnail of a picture in the frame's shape (stored as it is):
// red above, white below, whatever the picture's format.
void TestEditor::listThumbnailsKeepThePicturesColours()
{
    QFETCH(int, format);
    Fixture f;
    const QSize frame = wordstore::frameSize();
    // A picture of exactly the frame's size is stored as it is, so any colour change comes from
    // the thumbnail.
    QImage picture(frame, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int y = 0; y < frame.height() / 2; ++y)
        for (int x = 0; x < frame.width(); ++x)
            picture.setPixel(x, y, qRgb(255, 0, 0));
    const QString file = f.school.filePath(QStringLiteral("dos.png"));
    // The two-colour table lets the palette formats hold exactly red and white. Format_Mono then
    // needs only its two entries.
    QVERIFY(picture.convertToFormat(QImage::Format(format), {qRgb(255, 0, 0), qRgb(255, 255, 255)}).save(file));
    WordDraft d;
    d.nomAy = QStringLiteral("qarwa");
    d.nomEsp = QStringLiteral("llama");
    d.categoria = QStringLiteral("animal");
    d.pictureFile = file;
    QCOMPARE(f.store->save(d), QString());
    EditorWindow window(*f.store);
    window.show();
    QCOMPARE(shownRows(window), 1);
    const QIcon icon = thumbnailOf(window, 0);
    const QImage thumb = icon.pixmap(icon.availableSizes().value(0)).toImage();
    QVERIFY(!thumb.isNull());
    int wrong = 0;
    // Rows within 2 pixels of the middle are skipped, since scaling down may blend the two halves
    // there.
    for (int y = 0; y < thumb.height(); ++y) {
        if (std::abs(y - thumb.height() / 2) <= 2)
            continue; // the border between the halves
        for (int x = 0; x < thumb.width(); ++x) {
            const QRgb p = thumb.pixel(x, y);
            const bool red = qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
            const bool white = qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200;
            // Each pixel is counted as wrong when it is not its half's colour: red above the
            // middle, white below.
            wrong += y < thumb.height() / 2 ? !red : !white;
        }
    }
    QCOMPARE(wrong, 0);
}

void TestEditor::listCountsAndAlignsEveryRow_data()
{
    QTest::addColumn<QStringList>("words"); // Aymara words saved, the first without a picture
    QTest::addColumn<QString>("status");
    // The count is said in words: no words, one word in the singular, and three in the plural.
    QTest::newRow("none") << QStringList{} << QStringLiteral("La escuela todavía no tiene palabras propias.");
    QTest::newRow("one") << QStringList{"quta"} << QStringLiteral("La escuela tiene 1 palabra propia.");
    QTest::newRow("three") << QStringList{"quta", "qarwa", "jaqi"}
                           << QStringLiteral("La escuela tiene 3 palabras propias.");
}

// The list says how many words the school has in plain Spanish, and a word
// without a picture (its file gone) keeps an empty frame of the thumbnails'
// size, so that its row lines up with the rest.
void TestEditor::listCountsAndAlignsEveryRow()
{
    QFETCH(QStringList, words);
    QFETCH(QString, status);
    Fixture f;
    const QString picture = writePng(f.school.filePath(QStringLiteral("foto.png")), 320, 240);
    for (const QString &nomAy : words) {
        WordDraft d;
        d.nomAy = nomAy;
        d.nomEsp = QStringLiteral("cosa");
        d.categoria = QStringLiteral("naturaleza");
        d.pictureFile = picture;
        QCOMPARE(f.store->save(d), QString());
    }
    QString error;
    // The first school word is the first one saved, quta. Deleting its picture file leaves its row
    // with no picture to show.
    if (!words.isEmpty())
        QVERIFY(QFile::remove(f.store->localFile(f.store->schoolWords(&error).first().word.dibujo)));
    EditorWindow window(*f.store);
    window.show();
    QCOMPARE(child<QLabel>(&window, "status")->text(), status);
    QVERIFY(!window.windowTitle().contains(QStringLiteral("KORIVANTA")));
    QList<QSize> sizes;
    for (int i = 0; i < shownRows(window); ++i) {
        const QIcon icon = thumbnailOf(window, i);
        // Every row needs a thumbnail, even the one whose picture file is gone.
        QVERIFY2(!icon.isNull(), qPrintable(cell(window, i, 0)));
        sizes << icon.availableSizes().value(0);
    }
    for (const QSize &size : sizes)
        QCOMPARE(size, wordstore::frameSize() / 3);
}

void TestEditor::pastedPicturesOfEveryKind_data()
{
    QTest::addColumn<QString>("offered"); // how the clipboard holds the picture
    QTest::newRow("an image") << "image";
    QTest::newRow("a 16-bit PNG file's bytes") << "png16";
    QTest::newRow("a JPEG file's bytes") << "jpeg";
}

void TestEditor::pastedPicturesOfEveryKind()
{
    QFETCH(QString, offered);
    Fixture f;
    WordForm form(*f.store, nullptr);
    form.show();
    // RGBA64 saved as PNG gives a 16-bit-per-channel file, a kind the paste must also read.
    QImage picture(320, 240, offered == QLatin1String("png16") ? QImage::Format_RGBA64 : QImage::Format_RGB32);
    picture.fill(QColor(0, 128, 255));
    // QClipboard::setMimeData takes ownership of the data, so it is allocated with new and never
    // deleted here.
    auto *data = new QMimeData;
    if (offered == QLatin1String("image")) {
        data->setImageData(picture);
    } else {
        QBuffer bytes;
        bytes.open(QIODevice::WriteOnly);
        // A file's bytes are put on the clipboard under their MIME type instead of an image
        // object.
        QVERIFY(picture.save(&bytes, offered == QLatin1String("jpeg") ? "JPEG" : "PNG"));
        data->setData(offered == QLatin1String("jpeg") ? QStringLiteral("image/jpeg") : QStringLiteral("image/png"),
                      bytes.data());
    }
    QGuiApplication::clipboard()->setMimeData(data);
    form.pastePicture();
    auto *problem = child<QLabel>(&form, "pictureProblem");
    // There must be no problem after the paste: either the label is empty or it is hidden.
    QVERIFY2(problem->text().isEmpty() || problem->isHidden(), qPrintable(problem->text()));
    child<QLineEdit>(&form, "nomAy")->setText(QStringLiteral("qarwa"));
    child<QLineEdit>(&form, "nomEsp")->setText(QStringLiteral("llama"));
    form.setCategory(QStringLiteral("animal"));
    QCOMPARE(form.save(), QString());
    const QImage stored(f.store->localFile(f.store->schoolWords(nullptr).value(0).word.dibujo));
    QVERIFY(!stored.isNull());
    const QColor middle = stored.pixelColor(stored.width() / 2, stored.height() / 2);
    // The stored picture's centre must still be the pasted blue. The loose thresholds allow for
    // JPEG loss and for any resampling.
    QVERIFY2(middle.blue() > 200 && middle.red() < 40, qPrintable(middle.name()));
}

void TestEditor::addEditDeleteThroughTheWindow()
{
    Fixture f;
    EditorWindow window(*f.store);
    window.show();
    QCOMPARE(shownRows(window), 0);
    const QString picture = writePng(f.school.filePath(QStringLiteral("foto.png")), 320, 240);

    // Add: the form opens from "Agregar", is filled in and saved.
    auto fill = [&](WordForm *form) {
        child<QLineEdit>(form, "nomAy")->setText(QStringLiteral("qarwa"));
        child<QLineEdit>(form, "nomEsp")->setText(QStringLiteral("llama"));
        form->setCategory(QStringLiteral("animal"));
        form->setPictureFile(picture);
        QTest::mouseClick(child<QPushButton>(form, "save"), Qt::LeftButton);
    };
    // formOpened runs fill when "Agregar" opens the form. The connection lasts only for this
    // click, so the later "Editar" does not run fill again.
    auto connection = connect(&window, &EditorWindow::formOpened, this, fill);
    QTest::mouseClick(child<QPushButton>(&window, "add"), Qt::LeftButton);
    disconnect(connection);
    QCOMPARE(shownRows(window), 1);
    QCOMPARE(cell(window, 0, 0), QStringLiteral("qarwa"));
    QVERIFY(!thumbnailOf(window, 0).isNull());
    // The composed list puts the package's words first, then the school's.
    QCOMPARE(wordsOfSpanish(f.paths.composedDatabase()),
             QStringList({"inti/sol/naturaleza", "anu/perro/animal", "qarwa/llama/animal"}));
    QString error;
    const QList<SchoolWord> saved = f.store->schoolWords(&error);
    QCOMPARE(saved.size(), 1);
    const QString storedPicture = f.store->localFile(saved.first().word.dibujo);
    // The picture is copied into the school's folder, not kept where the teacher chose it.
    QVERIFY2(storedPicture.startsWith(f.paths.schoolDir), qPrintable(storedPicture));
    QVERIFY(!QImage(storedPicture).isNull());

    // Edit: the form shows the word as saved; the Spanish word is changed.
    QVERIFY(window.selectWord(QStringLiteral("qarwa")));
    // The edit form must open on the word as saved, picture included, before its Spanish is
    // changed.
    connection = connect(&window, &EditorWindow::formOpened, this, [](WordForm *form) {
        QCOMPARE(child<QLineEdit>(form, "nomAy")->text(), QStringLiteral("qarwa"));
        QVERIFY(!child<QLabel>(form, "picturePreview")->pixmap().isNull());
        child<QLineEdit>(form, "nomEsp")->setText(QStringLiteral("llama blanca"));
        QTest::mouseClick(child<QPushButton>(form, "save"), Qt::LeftButton);
    });
    QTest::mouseClick(child<QPushButton>(&window, "edit"), Qt::LeftButton);
    disconnect(connection);
    QCOMPARE(wordsOfSpanish(f.paths.composedDatabase()),
             QStringList({"inti/sol/naturaleza", "anu/perro/animal", "qarwa/llama blanca/animal"}));
    QCOMPARE(cell(window, 0, 1), QStringLiteral("llama blanca"));

    // Delete: asked first; "Cancelar" keeps the word, "Borrar" deletes it.
    for (const char *answer : {"confirmDeleteNo", "confirmDeleteYes"}) {
        // Each answer starts from qarwa chosen. The zero timer answers the confirmation box that
        // "Borrar" opens.
        QVERIFY(window.selectWord(QStringLiteral("qarwa")));
        QTimer::singleShot(0, this, [answer] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            QVERIFY(box->text().contains(QStringLiteral("qarwa")));
            child<QPushButton>(box, answer)->click();
        });
        QTest::mouseClick(child<QPushButton>(&window, "remove"), Qt::LeftButton);
        // "Cancelar" must leave the row where it was. After "Borrar", the check below finds none.
        if (QByteArray(answer) == "confirmDeleteNo")
            QCOMPARE(shownRows(window), 1);
    }
    QCOMPARE(shownRows(window), 0);
    QCOMPARE(wordsOfSpanish(f.paths.composedDatabase()), QStringList({"inti/sol/naturaleza", "anu/perro/animal"}));
    // Deleting the word also deletes the picture the school stored for it.
    QVERIFY(!QFile::exists(storedPicture));
}

void TestEditor::filterAndSearch()
{
    Fixture f;
    // The first field is the word's id. 0 saves a new word; the later tests pass a stored id there
    // to change one.
    for (const auto &[ay, esp, cat] : {std::tuple{"qarwa", "llama", "animal"}, std::tuple{"quta", "lago", "naturaleza"},
                                       std::tuple{"jaqi", "persona", "persona"}})
        QCOMPARE(f.store->save({0, QString::fromUtf8(ay), QString::fromUtf8(esp), QString::fromUtf8(cat), {}, {}}),
                 QString());
    EditorWindow window(*f.store);
    auto shown = [&] {
        QStringList names;
        for (int i = 0; i < shownRows(window); ++i)
            names << cell(window, i, 0);
        return names;
    };
    // The school's words are listed in the order they were saved.
    QCOMPARE(shown(), QStringList({"qarwa", "quta", "jaqi"}));
    auto *filter = child<QComboBox>(&window, "categoryFilter");
    // The filter's items carry the category key as data, so "animal" is found by key, not by its
    // title.
    filter->setCurrentIndex(filter->findData(QStringLiteral("animal")));
    QCOMPARE(shown(), QStringList({"qarwa"}));
    filter->setCurrentIndex(0);
    // The search matches the Spanish "lago" even when typed in upper case.
    child<QLineEdit>(&window, "search")->setText(QStringLiteral("LAGO"));
    QCOMPARE(shown(), QStringList({"quta"}));
    child<QLineEdit>(&window, "search")->clear();
    // The package's words, read only: shown on request, never editable.
    child<QCheckBox>(&window, "showPackage")->setChecked(true);
    // With the package shown, its words are listed before the school's.
    QCOMPARE(shown(), QStringList({"inti", "anu", "qarwa", "quta", "jaqi"}));
    choose(window, 0);
    // Row 0 is inti, a package word, so "Editar" and "Borrar" stay disabled while it is chosen.
    QVERIFY(!child<QPushButton>(&window, "edit")->isEnabled());
    QVERIFY(!child<QPushButton>(&window, "remove")->isEnabled());
}

void TestEditor::unwritableSchoolKeepsBrowsing()
{
    Fixture f;
    QCOMPARE(f.store->save({0, QStringLiteral("quta"), QStringLiteral("lago"), QStringLiteral("naturaleza"), {}, {}}),
             QString());
    // A file where a folder of the school's path should be: nobody can write
    // there, whoever runs the test. Without root, a folder without write
    // permission too.
    QFile blocker(f.school.filePath(QStringLiteral("archivo")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The first case puts the school's folder below a plain file, where no folder can ever be
    // made.
    QList<StorePaths> cases{{f.package.path(), blocker.fileName() + QStringLiteral("/escuela")}};
    // Root ignores permission bits, so the case of a read-only school folder only runs without
    // root.
    if (geteuid() != 0) {
        QVERIFY(QFile::setPermissions(f.paths.schoolDir, QFile::ReadOwner | QFile::ExeOwner));
        cases << f.paths;
    }
    for (const StorePaths &paths : cases) {
        SchoolStore store(paths);
        EditorWindow window(store);
        window.show();
        auto *banner = child<QLabel>(&window, "notWritable");
        QVERIFY(banner->isVisible());
        QVERIFY2(banner->text().contains(QStringLiteral("grupo «korivanta»")), qPrintable(banner->text()));
        QVERIFY(banner->text().contains(QStringLiteral("sudo adduser")));
        QVERIFY(!child<QPushButton>(&window, "add")->isEnabled());
        // Only the real school folder holds quta. The blocked path has no words to list.
        if (paths.schoolDir == f.paths.schoolDir) {
            QCOMPARE(shownRows(window), 1);
            QVERIFY(window.selectWord(QStringLiteral("quta")));
            QVERIFY(!child<QPushButton>(&window, "edit")->isEnabled());
            QVERIFY(!child<QPushButton>(&window, "remove")->isEnabled());
        }
    }
    // Write permission is restored so that the writable window below sees the store as writable,
    // and so the temporary folder can be removed.
    QFile::setPermissions(f.paths.schoolDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EditorWindow writable(*f.store);
    QVERIFY(child<QLabel>(&writable, "notWritable")->isHidden());
}

void TestEditor::packCarriesWordsToAnotherSchool()
{
    Fixture here, there;
    // One picture serves both qarwa and quta. Only qarwa gets a sound, and jaqi is left out of the
    // pack.
    const QString picture = writePng(here.school.filePath(QStringLiteral("foto.png")), 300, 300);
    const QString sound = writeWav(here.school.filePath(QStringLiteral("voz.wav")));
    QCOMPARE(here.store->save(
                 {0, QStringLiteral("qarwa"), QStringLiteral("llama"), QStringLiteral("animal"), picture, sound}),
             QString());
    QCOMPARE(here.store->save(
                 {0, QStringLiteral("quta"), QStringLiteral("lago"), QStringLiteral("naturaleza"), picture, {}}),
             QString());
    QCOMPARE(
        here.store->save({0, QStringLiteral("jaqi"), QStringLiteral("persona"), QStringLiteral("persona"), {}, {}}),
        QString());
    EditorWindow source(*here.store);
    const QString pack = here.school.filePath(QStringLiteral("clase.korivanta"));
    // Nothing is chosen yet, so the export must fail without creating the file.
    QVERIFY(!source.exportPackTo(pack).isEmpty()); // nothing chosen yet
    QVERIFY(!QFile::exists(pack));
    QVERIFY(source.selectWord(QStringLiteral("qarwa")));
    // Row 1 is quta. choose adds it to qarwa, so two words are packed.
    choose(source, 1); // and quta
    QCOMPARE(source.exportPackTo(pack), QString());
    // The status must report the words packed.
    QVERIFY(child<QLabel>(&source, "status")->text().contains(QStringLiteral("2 palabra")));

    // Another computer: the pack's words, with their picture and sound.
    EditorWindow target(*there.store);
    bool ok = false;
    const QString text = target.importPackFrom(pack, &ok);
    QVERIFY2(ok, qPrintable(text));
    QCOMPARE(shownRows(target), 2);
    QCOMPARE(wordsOfSpanish(there.paths.schoolDatabase()), QStringList({"qarwa/llama/animal", "quta/lago/naturaleza"}));
    QString error;
    const QList<SchoolWord> words = there.store->schoolWords(&error);
    QCOMPARE(words.size(), 2);
    // qarwa's sound is copied into the other school's folder with exactly the same bytes.
    QVERIFY(there.store->localFile(words[0].word.sonido).startsWith(there.paths.schoolDir));
    QCOMPARE(fileBytes(there.store->localFile(words[0].word.sonido)),
             fileBytes(here.store->localFile(here.store->schoolWords(&error)[0].word.sonido)));
    QVERIFY(!QImage(there.store->localFile(words[1].word.dibujo)).isNull());

    // The same pack again: every word is there as it was, and the window says so.
    const QString again = target.importPackFrom(pack, &ok);
    QVERIFY2(ok, qPrintable(again));
    // Importing the same pack a second time adds nothing, and the message says both words stayed
    // as they were.
    QVERIFY2(again.startsWith(QStringLiteral("Paquete clase.korivanta: 2 palabras quedaron como estaban.")),
             qPrintable(again));
    QCOMPARE(child<QLabel>(&target, "status")->text(), again);
    QCOMPARE(wordsOfSpanish(there.paths.schoolDatabase()).size(), 2);

    // A file that is no pack at all.
    QFile bogus(there.school.filePath(QStringLiteral("falso.korivanta")));
    QVERIFY(bogus.open(QIODevice::WriteOnly));
    bogus.write("no es un paquete");
    bogus.close();
    // A file that is no pack is refused, and the other school keeps its two words.
    const QString refused = target.importPackFrom(bogus.fileName(), &ok);
    QVERIFY(!ok);
    QVERIFY2(refused.startsWith(QStringLiteral("No se importó el paquete:")), qPrintable(refused));
    QCOMPARE(wordsOfSpanish(there.paths.schoolDatabase()).size(), 2);
}

void TestEditor::packImportedAgainUpdatesItsWords_data()
{
    QTest::addColumn<QString>("change"); // what the class changes before packing again
    QTest::addColumn<QString>("said");   // the import's first line
    QTest::addColumn<QStringList>("words");
    QTest::newRow("nothing") << ""
                             << "Paquete clase.korivanta: 2 palabras quedaron como estaban."
                             << QStringList{"qarwa/llama/animal", "quta/lago/naturaleza"};
    QTest::newRow("a Spanish word") << "spanish"
                                    << "Paquete clase.korivanta: se actualizó 1 palabra y 1 quedó como estaba."
                                    << QStringList{"qarwa/alpaca/animal", "quta/lago/naturaleza"};
    QTest::newRow("a picture") << "picture"
                               << "Paquete clase.korivanta: se actualizó 1 palabra y 1 quedó como estaba."
                               << QStringList{"qarwa/llama/animal", "quta/lago/naturaleza"};
    QTest::newRow("a new word") << "new"
                                << "Paquete clase.korivanta: se agregó 1 palabra y 2 quedaron como estaban."
                                << QStringList{"qarwa/llama/animal", "quta/lago/naturaleza", "uta/casa/hogar"};
}

void TestEditor::packImportedAgainUpdatesItsWords()
{
    QFETCH(QString, change);
    QFETCH(QString, said);
    QFETCH(QStringList, words);
    Fixture here, there;
    const QString picture = writePng(here.school.filePath(QStringLiteral("foto.png")), 300, 300);
    const QString sound = writeWav(here.school.filePath(QStringLiteral("voz.wav")));
    // qarwa's id is kept so that the "spanish" and "picture" rows can change that same word.
    qint64 qarwa = 0;
    QCOMPARE(
        here.store->save(
            {0, QStringLiteral("qarwa"), QStringLiteral("llama"), QStringLiteral("animal"), picture, sound}, &qarwa),
        QString());
    // quta has no sound of its own.
    QCOMPARE(here.store->save(
                 {0, QStringLiteral("quta"), QStringLiteral("lago"), QStringLiteral("naturaleza"), picture, {}}),
             QString());
    EditorWindow source(*here.store);
    const QString pack = here.school.filePath(QStringLiteral("clase.korivanta"));
    // reload() makes the source window list the words just changed before all its rows are chosen
    // and packed.
    const auto packAll = [&] {
        source.reload();
        for (int i = 0; i < shownRows(source); ++i)
            choose(source, i);
        return source.exportPackTo(pack);
    };
    QCOMPARE(packAll(), QString());
    EditorWindow target(*there.store);
    bool ok = false;
    const QString first = target.importPackFrom(pack, &ok);
    QVERIFY2(ok, qPrintable(first));
    QVERIFY2(first.startsWith(QStringLiteral("Paquete clase.korivanta: se agregaron 2 palabras.")), qPrintable(first));
    QString error;
    // The path of qarwa's picture after the first import, to check later whether the second import
    // kept it.
    const QString oldPicture = there.store->localFile(there.store->schoolWords(&error).value(0).word.dibujo);
    // quta came without a sound: it gets the synthetic voice when this
    // computer can make it, else the window says plainly it has none.
    const QString quta = there.store->localFile(there.store->schoolWords(&error).value(1).word.sonido);
    // An empty result of voiceMissing means this computer can make the synthetic voice.
    if (wordstore::voiceMissing(wordstore::findVoiceScript(QCoreApplication::applicationDirPath())).isEmpty())
        QVERIFY2(QFileInfo(quta).isFile() && quta.startsWith(there.paths.schoolDir), qPrintable(quta + first));
    else
        QVERIFY2(first.contains(QStringLiteral("«quta» no tiene sonido: el juego la mostrará sin voz")),
                 qPrintable(first));

    // "spanish" saves qarwa again under its id with "alpaca". "picture" gives it a green picture
    // instead, and "new" adds uta.
    if (change == "spanish") {
        QCOMPARE(here.store->save(
                     {qarwa, QStringLiteral("qarwa"), QStringLiteral("alpaca"), QStringLiteral("animal"), {}, {}}),
                 QString());
    } else if (change == "picture") {
        QImage other(300, 300, QImage::Format_RGB32);
        other.fill(Qt::green);
        const QString green = here.school.filePath(QStringLiteral("verde.png"));
        QVERIFY(other.save(green));
        QCOMPARE(here.store->save(
                     {qarwa, QStringLiteral("qarwa"), QStringLiteral("llama"), QStringLiteral("animal"), green, {}}),
                 QString());
    } else if (change == "new") {
        QCOMPARE(here.store->save({0, QStringLiteral("uta"), QStringLiteral("casa"), QStringLiteral("hogar"), {}, {}}),
                 QString());
    }
    QCOMPARE(packAll(), QString());
    const QString again = target.importPackFrom(pack, &ok);
    QVERIFY2(ok, qPrintable(again));
    QVERIFY2(again.startsWith(said), qPrintable(again));
    QCOMPARE(wordsOfSpanish(there.paths.schoolDatabase()), words);
    const QString newPicture = there.store->localFile(there.store->schoolWords(&error).value(0).word.dibujo);
    // The old picture is deleted only when the pack brought a new one for the word.
    QCOMPARE(QFileInfo::exists(oldPicture), change != "picture");
    QVERIFY(QFileInfo::exists(newPicture));
    if (change == "picture") {
        // The picture is fitted into the frame's shape: its middle is the new one's.
        const QImage shown(newPicture);
        QCOMPARE(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::green));
    }
    // The teacher reads of the pack and the words: never a folder of the
    // editor's own, nor an option of the terminal's tool.
    for (const QString &text : {first, again}) {
        QVERIFY2(!text.contains(QDir::tempPath()) && !text.contains(there.paths.schoolDir), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("--generar-voz")), qPrintable(text));
    }
}

void TestEditor::recordingBecomesTheSound()
{
    Fixture f;
    WordForm form(*f.store, nullptr);
    auto *panel = child<recording::RecordPanel>(&form, "recordPanel");
    QCOMPARE(panel->accessibleName(), QStringLiteral("Grabación"));
    // Recordings go to the form's own scratch folder, not the store.
    QVERIFY(!panel->outputPath().isEmpty());
    QVERIFY(!panel->outputPath().startsWith(f.paths.schoolDir));
    child<QLineEdit>(&form, "nomAy")->setText(QStringLiteral("qarwa"));
    child<QLineEdit>(&form, "nomEsp")->setText(QStringLiteral("llama"));
    form.setCategory(QStringLiteral("animal"));
    // A WAV is written where the panel would record, and recordingSaved is emitted as the panel
    // does after a recording.
    const QString recorded = writeWav(panel->outputPath());
    emit panel->recordingSaved(recorded);
    // The recording becomes the form's sound file, as if the teacher had chosen it.
    QCOMPARE(form.draft().soundFile, recorded);
    QVERIFY(child<QLabel>(&form, "soundName")->text().contains(QStringLiteral("grabacion.wav")));
    QCOMPARE(form.save(), QString());
    QString error;
    const QList<SchoolWord> words = f.store->schoolWords(&error);
    QCOMPARE(words.size(), 1);
    // The stored sound must have the same bytes as the recording.
    QCOMPARE(fileBytes(f.store->localFile(words.first().word.sonido)), fileBytes(recorded));
}

// "Escuchar" plays, and "Guardar" stores, the chosen sound as the game will
// play it: a 24-bit, a 4000 Hz or a float WAV, or a FLAC file, becomes 16-bit
// PCM that passes the game's check; a file that is no sound keeps "Guardar"
// disabled and says why.
void TestEditor::chosenSoundsAreHeardAndSavedAsTheGamePlaysThem_data()
{
    QTest::addColumn<SoundKind>("kind");
    QTest::addColumn<int>("storedRate"); // the rate of the stored WAV
    QTest::addColumn<QString>("reason"); // empty: saved
    // Each row gives how the sound is made, then the rate of the stored WAV, then the expected
    // refusal reason (empty when it is saved).
    QTest::newRow("24-bit WAV") << SoundKind{SoundMaking::Tone, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 44100, 1, 0.5}
                                << 44100 << QString();
    // A 4000 Hz file is stored at 22050 Hz. The other rows keep their own rate.
    QTest::newRow("4000 Hz WAV") << SoundKind{SoundMaking::Tone, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 4000, 1, 0.5}
                                 << 22050 << QString();
    QTest::newRow("float WAV") << SoundKind{SoundMaking::Tone, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 1, 0.5} << 48000
                               << QString();
    // A stereo FLAC file must also end up stored as a mono WAV.
    QTest::newRow("FLAC, stereo") << SoundKind{SoundMaking::Tone, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48000, 2, 0.5}
                                  << 48000 << QString();
    QTest::newRow("not a sound") << SoundKind{SoundMaking::Text, 0, 0, 0, 0} << 0
                                 << "no es un archivo de sonido que se pueda leer";
    // A two-hour sound is refused, with its length in the reason.
    QTest::newRow("two hours") << SoundKind{SoundMaking::SparseHours, 0, 22050, 1, 0} << 0 << "dura 2 horas";
}

void TestEditor::chosenSoundsAreHeardAndSavedAsTheGamePlaysThem()
{
    QFETCH(SoundKind, kind);
    QFETCH(int, storedRate);
    QFETCH(QString, reason);
    Fixture f;
    WordForm form(*f.store, nullptr);
    child<QLineEdit>(&form, "nomAy")->setText(QStringLiteral("qarwa"));
    child<QLineEdit>(&form, "nomEsp")->setText(QStringLiteral("llama"));
    form.setCategory(QStringLiteral("animal"));
    const QString chosen = f.school.filePath(QStringLiteral("llama.sonido"));
    QVERIFY(makeSound(chosen, kind));
    form.setSoundFile(chosen);

    // listenFile() gives the file "Escuchar" would play. It is empty when the chosen file is
    // refused.
    const QString heard = form.listenFile();
    auto *problem = child<QLabel>(&form, "soundProblem");
    if (!reason.isEmpty()) {
        QCOMPARE(heard, QString());
        // The message names the chosen file between « and », followed by the reason.
        QVERIFY2(problem->text().contains(QStringLiteral("«%1» %2").arg(chosen, reason)), qPrintable(problem->text()));
        QVERIFY(!child<QPushButton>(&form, "save")->isEnabled());
        QVERIFY(!form.save().isEmpty());
        QVERIFY(f.store->schoolWords(nullptr).isEmpty());
        return;
    }
    QCOMPARE(problem->text(), QString());
    // What is heard must already pass the game's own WAV check.
    QCOMPARE(media_checks::wavProblem(heard), QString());
    QCOMPARE(form.save(), QString());
    const QList<SchoolWord> words = f.store->schoolWords(nullptr);
    QCOMPARE(words.size(), 1);
    const QString stored = f.store->localFile(words.first().word.sonido);
    QCOMPARE(media_checks::wavProblem(stored), QString());
    const std::optional<SoundReading> r = readSound(stored);
    QVERIFY(r);
    // Whatever came in, the stored file is 16-bit PCM, mono.
    QCOMPARE(r->format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    QCOMPARE(r->channels, 1);
    QCOMPARE(r->rate, storedRate);
    // A peak inside 0.4 to 0.6 bounds how far conversion may change the sound's level.
    QVERIFY2(r->peak > 0.4 && r->peak < 0.6, qPrintable(QString::number(r->peak)));
    // What the teacher heard is what was stored.
    QCOMPARE(fileBytes(heard), fileBytes(stored));
}

void TestEditor::killedDuringSaveLeavesReadableWords()
{
    const QStringList names = savedWordNames();
    // The moments of the kills come from a seed, printed so that a failing
    // run can be replayed: KORIVANTA_KILL_SEED=<seed> gives the same moments.
    bool given = false;
    // toUInt leaves given false when the variable is unset or not a number, and then a random seed
    // is used.
    const quint32 seed = quint32(qEnvironmentVariable("KORIVANTA_KILL_SEED").toUInt(&given));
    const quint32 used = given ? seed : QRandomGenerator::global()->generate();
    // The seed is printed in every run, so a failing run's log has what replaying it needs.
    qInfo("killedDuringSaveLeavesReadableWords: KORIVANTA_KILL_SEED=%u", used);
    QRandomGenerator moments(used);
    // Each of the six rounds uses a fresh fixture, so no round sees another's words.
    for (int round = 0; round < 6; ++round) {
        Fixture f;
        const QString picture = writePng(f.school.filePath(QStringLiteral("foto.png")), 500, 300);
        QProcess editor;
        // The child's standard error goes to this process's, so a failed save's message shows.
        // Standard output is kept to be read.
        editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The child is this same program with "--save-loop" and three paths, the five arguments
        // main looks for.
        editor.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--save-loop"), f.paths.packageDriveC, f.paths.schoolDir, picture});
        QVERIFY(editor.waitForStarted());
        // Kill it at a different moment of a save each round.
        QVERIFY(editor.waitForReadyRead(20000));
        // bounded(5, 120) gives 5 to 119 ms, and each round adds 17 ms more. Round 0 waits 5–119
        // ms; round 5 waits 90–204 ms.
        QTest::qWait(int(moments.bounded(5, 120)) + round * 17); // the moment of the kill, not a wait for something
        editor.kill();
        QVERIFY(editor.waitForFinished(5000));
        const QStringList confirmed =
            QString::fromUtf8(editor.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // At least the first name was printed before the kill, so confirmed cannot be empty.
        QVERIFY(!confirmed.isEmpty());

        // Both databases must pass their integrity check after the kill.
        QCOMPARE(wordstore::integrityProblem(f.paths.schoolDatabase()), QString());
        QCOMPARE(wordstore::integrityProblem(f.paths.composedDatabase()), QString());
        // The school's words: all those confirmed, and perhaps the one being saved.
        QStringList school;
        for (const QString &w : wordsOfSpanish(f.paths.schoolDatabase()))
            school << w.section(QLatin1Char('/'), 0, 0);
        // The school's words are the first confirmed names, or one more if a save finished without
        // printing. With 7 confirmed, that is the first 7 or the first 8 names.
        QVERIFY2(school == names.mid(0, confirmed.size()) || school == names.mid(0, confirmed.size() + 1),
                 qPrintable(school.join(QLatin1Char(' '))));
        // The game's words: the package's, then a whole prefix of the school's.
        const QStringList composed = wordsOfSpanish(f.paths.composedDatabase());
        QCOMPARE(composed.mid(0, 2), QStringList({"inti/sol/naturaleza", "anu/perro/animal"}));
        QStringList composedSchool;
        for (const QString &w : composed.mid(2))
            composedSchool << w.section(QLatin1Char('/'), 0, 0);
        // The composed list may lag the school's by the last word, but never holds a word the
        // school lacks.
        QVERIFY(composedSchool == school || composedSchool == school.mid(0, school.size() - 1));
        // Every word's picture is there, and the next save or compose catches up.
        SchoolStore store(f.paths);
        QString error;
        for (const SchoolWord &s : store.schoolWords(&error))
            QVERIFY2(!QImage(store.localFile(s.word.dibujo)).isNull(), qPrintable(s.word.dibujo));
        // A fresh compose must bring the game's list up to the 2 package words plus every school
        // word.
        QCOMPARE(store.compose(), QString());
        QCOMPARE(wordsOfSpanish(f.paths.composedDatabase()).size(), 2 + school.size());
    }
}

void TestEditor::waitsForAnotherWriterWithoutFreezing_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("the other program finishes") << false;
    QTest::newRow("the teacher stops waiting") << true;
}

// Another program holds the school's words while the teacher saves: the
// window goes on running its events, says that it waits, and either saves
// once the other lets go or, cancelled, changes nothing and says why.
void TestEditor::waitsForAnotherWriterWithoutFreezing()
{
    QFETCH(bool, cancel);
    Fixture f;
    // The school folder is created first, so the lock file can be made inside it.
    QVERIFY(QDir().mkpath(f.paths.schoolDir));
    EditorWindow window(*f.store);
    window.show();
    // A ProcessLock on the school's lock file stands for another program. tryLock(0) takes it
    // without waiting.
    auto other = std::make_unique<ProcessLock>(QDir(f.paths.schoolDir).filePath(".palabras-escuela.bloqueo"));
    QCOMPARE(other->tryLock(0), ProcessLock::Result::Taken);

    // With the window as parent, the wait dialog ends up under the window, where the recursive
    // findChild finds it.
    WordForm form(*f.store, nullptr, &window);
    child<QLineEdit>(&form, "nomAy")->setText(QStringLiteral("quta"));
    child<QLineEdit>(&form, "nomEsp")->setText(QStringLiteral("lago"));
    form.setCategory(QStringLiteral("naturaleza"));

    // Ticks of a timer prove the window's events run during the wait; the
    // dialog is answered (or the lock let go) from inside the wait.
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
    // The ticker runs every 20 ms, and counting its ticks shows the event loop ran during the
    // save.
    ticker.start(20);
    bool dialogSeen = false;
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, this, [&] {
        // The wait dialog is found by its object name, "lockWait".
        auto *dialog = window.findChild<QProgressDialog *>(QStringLiteral("lockWait"), Qt::FindChildrenRecursively);
        if (!dialog || !dialog->isVisible())
            return;
        dialogSeen = true;
        watcher.stop();
        // Cancelling the dialog or releasing the other lock is done from inside save's wait, since
        // save() only returns afterwards.
        if (cancel)
            dialog->cancel();
        else
            other.reset();
    });
    watcher.start(100);
    const QString error = form.save();
    QVERIFY(dialogSeen);
    // Ten ticks of 20 ms mean about 200 ms of timers ran while save() waited, so the window was
    // not frozen.
    QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
    // The wait dialog must be gone once save() returns.
    QVERIFY(!window.findChild<QProgressDialog *>(QStringLiteral("lockWait"), Qt::FindChildrenRecursively));
    QString readError;
    if (cancel) {
        // A cancelled wait must return a reason, show "No se guardó" in the form and store
        // nothing.
        QVERIFY2(error.contains(QStringLiteral("otro programa está cambiando las palabras")), qPrintable(error));
        QVERIFY(child<QLabel>(&form, "saveError")->text().contains(QStringLiteral("No se guardó")));
        QVERIFY(f.store->schoolWords(&readError).isEmpty());
    } else {
        QCOMPARE(error, QString());
        QCOMPARE(f.store->schoolWords(&readError).size(), 1);
    }
}

void TestEditor::saveOverAChangeMadeElsewhere_data()
{
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<bool>("saveMine");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("changed, the teacher keeps the other version")
        << false << false << QStringList{"quta/laguna/naturaleza"};
    QTest::newRow("changed, the teacher saves over it") << false << true << QStringList{"quta/lago azul/naturaleza"};
    QTest::newRow("deleted, the teacher lets it go") << true << false << QStringList{};
    QTest::newRow("deleted, the teacher saves it again") << true << true << QStringList{"quta/lago azul/naturaleza"};
}

// Two editors on one school: the word a form shows is changed or deleted by
// the other before the form saves. The save never goes over it silently: the
// teacher is asked, and the answer decides.
void TestEditor::saveOverAChangeMadeElsewhere()
{
    QFETCH(bool, deleted);
    QFETCH(bool, saveMine);
    QFETCH(QStringList, expected);
    Fixture f;
    // The word's id is kept so that the other store can change or remove that same word.
    qint64 id = 0;
    QCOMPARE(
        f.store->save({0, QStringLiteral("quta"), QStringLiteral("lago"), QStringLiteral("naturaleza"), {}, {}}, &id),
        QString());
    QString error;
    const QList<SchoolWord> before = f.store->schoolWords(&error);
    QCOMPARE(before.size(), 1);

    // The form is opened on quta as it was stored before the other editor's change.
    WordForm form(*f.store, &before.first());
    child<QLineEdit>(&form, "nomEsp")->setText(QStringLiteral("lago azul"));

    // A second store over the same school paths stands for another editor.
    SchoolStore otherEditor(f.paths);
    if (deleted)
        QCOMPARE(otherEditor.remove(id), QString());
    else
        QCOMPARE(otherEditor.save(
                     {id, QStringLiteral("quta"), QStringLiteral("laguna"), QStringLiteral("naturaleza"), {}, {}}),
                 QString());

    QString question;
    // The zero timer answers the conflict question that save() asks.
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        QCOMPARE(box->objectName(), QStringLiteral("saveConflict"));
        question = box->text();
        child<QPushButton>(box, saveMine ? "saveConflictYes" : "saveConflictNo")->click();
    });
    const QString saveError = form.save();
    QVERIFY2(question.contains(QStringLiteral("«quta»")), qPrintable(question));
    // The question must name the word, and say either that it was deleted or what the other
    // version holds, "(laguna".
    QVERIFY2(question.contains(deleted ? QStringLiteral("borró") : QStringLiteral("«quta» (laguna")),
             qPrintable(question));
    // Saving over the change returns no error and accepts the form. Keeping the other version
    // returns an error and leaves the form open.
    QCOMPARE(saveError.isEmpty(), saveMine);
    QCOMPARE(form.result() == QDialog::Accepted, saveMine);
    QStringList school;
    for (const SchoolWord &s : f.store->schoolWords(&error))
        school << s.word.nomAy + u'/' + s.word.nomEsp + u'/' + s.word.categoria;
    QCOMPARE(school, expected);
    // After the package's two words, the game's list must hold the same school words.
    QCOMPARE(wordsOfSpanish(f.paths.composedDatabase()).mid(2), expected);
}

// Another editor (another store over the same school) adds and deletes words:
// the window's list follows by itself, keeping the teacher's choice; "Editar"
// on a word deleted meanwhile says so instead of doing nothing.
void TestEditor::listFollowsChangesMadeElsewhere()
{
    Fixture f;
    QCOMPARE(f.store->save({0, QStringLiteral("quta"), QStringLiteral("lago"), QStringLiteral("naturaleza"), {}, {}}),
             QString());
    EditorWindow window(*f.store);
    window.show();
    // quta is chosen before the other store changes anything, to see whether the choice survives.
    QVERIFY(window.selectWord(QStringLiteral("quta")));
    auto names = [&] {
        QStringList shown;
        for (int i = 0; i < shownRows(window); ++i)
            shown << cell(window, i, 0);
        return shown;
    };

    SchoolStore other(f.paths);
    QCOMPARE(other.save({0, QStringLiteral("qarwa"), QStringLiteral("llama"), QStringLiteral("animal"), {}, {}}),
             QString());
    // The list updates by itself, so QTRY_COMPARE retries until the names match or QTest's timeout
    // ends.
    QTRY_COMPARE(names(), QStringList({"quta", "qarwa"}));
    // The teacher's choice stays on quta after the list reloads.
    QCOMPARE(chosenWords(window).size(), 1);
    QCOMPARE(chosenWords(window).first(), QStringLiteral("quta"));

    // Deleted elsewhere; "Editar" pressed before the list has caught up.
    QString error;
    const qint64 quta = f.store->schoolWords(&error).first().id;
    // quta is removed through the other store, and "Editar" is pressed before the window has
    // noticed.
    QCOMPARE(other.remove(quta), QString());
    bool formOpened = false;
    connect(&window, &EditorWindow::formOpened, this, [&] { formOpened = true; });
    child<QPushButton>(&window, "edit")->click();
    // No form may open for a word that no longer exists.
    QVERIFY(!formOpened);
    // Pressing "Editar" brings the list up to date at once.
    QCOMPARE(names(), QStringList({"qarwa"}));
    QVERIFY2(child<QLabel>(&window, "status")->text().contains(QStringLiteral("otra ventana u otro programa la borró")),
             qPrintable(child<QLabel>(&window, "status")->text()));
}

int main(int argc, char *argv[])
{
    // The QApplication is made first, because both the save loop's forms and the tests need
    // widgets.
    QApplication app(argc, argv);
    // The child started by killedDuringSaveLeavesReadableWords comes in with exactly five
    // arguments and runs only the save loop.
    if (argc == 5 && QByteArray(argv[1]) == "--save-loop")
        return saveLoop(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                        QString::fromLocal8Bit(argv[4]));
    TestEditor test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_editor.moc"
