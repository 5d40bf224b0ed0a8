// The editor's class window and classroom settings dialog, driven as a
// teacher drives them: the buttons change the class in the school's store,
// a refused name changes nothing and says why, a cancelled question changes
// nothing; the settings dialog shows what is stored and saves on "Aceptar".
#include "editor/class_window.h"
#include "editor/classroom_settings_dialog.h"
#include "editor/editor_window.h"
#include "editor/picture_picker.h"
#include "support/school_fixture.h"
#include "wordstore/class_tables.h"
#include "wordstore/classroom_store.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace korivanta;
using namespace korivanta::editor;

namespace {

// These are the program-side picture paths stored with a learner. The picker test builds its
// choices' programPath in the same form. No file is needed at these paths.
const QString kPhisi = QStringLiteral("c:\\Trab_zumel\\dibujos\\phisi.png");
const QString kAnu = QStringLiteral("c:\\Trab_zumel\\dibujos\\anu.png");

struct School {
    // Members are initialised in declaration order, so both temporary folders exist before store
    // is built from their paths.
    QTemporaryDir package, school;
    // The school store is given the package folder and an "escuela" folder inside the school's
    // temporary folder.
    wordstore::SchoolStore store{{package.path(), school.filePath(QStringLiteral("escuela"))}};
};

// Returns the list widget's texts in display order, so they can be compared with the store's
// order.
QStringList shown(const QListWidget *list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

// Returns the learners' names in the order the store keeps them. nullptr asks for no error text.
QStringList stored(const wordstore::SchoolStore &store)
{
    QStringList names;
    for (const classroom::Learner &l : store.learners(nullptr))
        names << l.name;
    return names;
}

// qFatal stops the run at once and names the missing button, instead of letting the caller
// dereference a null pointer.
QPushButton *button(QWidget *window, const char *name)
{
    auto *b = window->findChild<QPushButton *>(QString::fromLatin1(name));
    if (!b)
        qFatal("no button %s", name);
    return b;
}

} // namespace

class TestClassWindow : public QObject {
    Q_OBJECT

private slots:
    void addRenameAndRemoveThroughTheButtons();
    void aRefusedNameChangesNothingAndSaysWhy();
    void cancelledQuestionsChangeNothing();
    void changePictureKeepsTheName();
    void thePickerReturnsThePictureChosenByKeyboard();
    void theSettingsDialogShowsWhatIsStored();
    void eachSwitchIsSavedOnAceptar_data();
    void eachSwitchIsSavedOnAceptar();
    void cancelSavesNothing();
    void theEditorsWordPackCarriesTheClass();
};

void TestClassWindow::addRenameAndRemoveThroughTheButtons()
{
    School s;
    ClassWindow window(s.store);
    QString nextName;
    // The ask hooks stand in for the window's dialogs. nextName is captured by reference, so each
    // click on "Agregar" takes whatever it holds at that moment.
    window.setAskName([&](const QString &) { return std::optional<QString>(nextName); });
    window.setAskPicture([](const QString &) { return std::optional<QString>(kPhisi); });
    window.setAskRemove([](const QString &) { return true; });
    // Nothing chosen: only "Agregar" works.
    QVERIFY(!button(&window, "renameLearner")->isEnabled());
    QVERIFY(!button(&window, "removeLearner")->isEnabled());

    nextName = QStringLiteral("Ana");
    // Each "Agregar" asks for a name and then a picture. Both hooks answer, so Ana and then Luis
    // are stored.
    button(&window, "addLearner")->click();
    nextName = QStringLiteral("Luis");
    button(&window, "addLearner")->click();
    QCOMPARE(shown(window.list()), (QStringList{QStringLiteral("Ana"), QStringLiteral("Luis")}));
    // The window's list and the store must agree, in the same order.
    QCOMPARE(stored(s.store), shown(window.list()));
    // The learner just added is the one chosen.
    QCOMPARE(window.list()->currentItem()->text(), QStringLiteral("Luis"));

    // Ana is chosen first, so "Cambiar nombre" renames her and not Luis, the last one added.
    window.list()->setCurrentRow(0);
    nextName = QStringLiteral("Ana María");
    button(&window, "renameLearner")->click();
    QCOMPARE(stored(s.store), (QStringList{QStringLiteral("Ana María"), QStringLiteral("Luis")}));
    QCOMPARE(window.list()->currentItem()->text(), QStringLiteral("Ana María"));

    // The remove hook answers true, so the chosen learner, now "Ana María", is removed from both
    // store and list.
    button(&window, "removeLearner")->click();
    QCOMPARE(stored(s.store), QStringList{QStringLiteral("Luis")});
    QCOMPARE(shown(window.list()), QStringList{QStringLiteral("Luis")});
}

void TestClassWindow::aRefusedNameChangesNothingAndSaysWhy()
{
    School s;
    QCOMPARE(s.store.addLearner(QStringLiteral("Ana"), kPhisi), QString());
    ClassWindow window(s.store);
    // "ANA" differs from the stored "Ana" only in case and must be refused. The picture hook still
    // answers, so the refusal cannot come from a cancelled picture.
    window.setAskName([](const QString &) { return std::optional<QString>(QStringLiteral("ANA")); });
    window.setAskPicture([](const QString &) { return std::optional<QString>(kAnu); });
    button(&window, "addLearner")->click();
    QCOMPARE(stored(s.store), QStringList{QStringLiteral("Ana")});
    QCOMPARE(shown(window.list()), QStringList{QStringLiteral("Ana")});
    // The status must say that nothing was saved, and the message is printed if the check fails.
    QVERIFY2(window.status()->text().contains(QStringLiteral("No se guardó")), qPrintable(window.status()->text()));
}

void TestClassWindow::cancelledQuestionsChangeNothing()
{
    School s;
    QCOMPARE(s.store.addLearner(QStringLiteral("Ana"), kPhisi), QString());
    ClassWindow window(s.store);
    int pictureAsked = 0;
    // An empty optional is a cancelled name question, and the remove hook answers no.
    window.setAskName([](const QString &) { return std::optional<QString>(); });
    window.setAskPicture([&](const QString &) {
        ++pictureAsked;
        return std::optional<QString>(kAnu);
    });
    window.setAskRemove([](const QString &) { return false; });
    button(&window, "addLearner")->click();
    QCOMPARE(pictureAsked, 0); // no name, no picture asked
    window.list()->setCurrentRow(0);
    // With Ana chosen, rename and remove must change nothing, since the name is cancelled and
    // removal refused. The check after this also covers her picture.
    button(&window, "renameLearner")->click();
    button(&window, "removeLearner")->click();
    QCOMPARE(stored(s.store), QStringList{QStringLiteral("Ana")});
    QCOMPARE(s.store.learners(nullptr).first().picture, kPhisi);
}

void TestClassWindow::changePictureKeepsTheName()
{
    School s;
    QString id;
    // The third argument returns the id given to the new learner. It is needed to build the full
    // expected record.
    QCOMPARE(s.store.addLearner(QStringLiteral("Ana"), kPhisi, &id), QString());
    ClassWindow window(s.store);
    QString offered;
    window.setAskPicture([&](const QString &current) {
        offered = current;
        return std::optional<QString>(kAnu);
    });
    window.list()->setCurrentRow(0);
    button(&window, "changePicture")->click();
    QCOMPARE(offered, kPhisi); // the grid opens on the learner's own picture
    // The expected record keeps Ana's id and name, and only her picture becomes kAnu.
    const QList<classroom::Learner> expected{{id, QStringLiteral("Ana"), kAnu}};
    QCOMPARE(s.store.learners(nullptr), expected);
}

void TestClassWindow::thePickerReturnsThePictureChosenByKeyboard()
{
    QTemporaryDir dir;
    QList<PictureChoice> choices;
    // Each choice gets a real 8×8 PNG as its file, so the grid has a picture to show. The fields
    // are programPath, word and file.
    for (const QString &word : {QStringLiteral("phisi"), QStringLiteral("anu"), QStringLiteral("wallpa")}) {
        const QString file = dir.filePath(word + QStringLiteral(".png"));
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(file));
        choices.append({QStringLiteral("c:\\Trab_zumel\\dibujos\\%1.png").arg(word), word, file});
    }
    // The picker opens on kAnu, which is choice 1, and reports it as chosen before any key is
    // pressed.
    PicturePicker picker(choices, kAnu);
    QCOMPARE(picker.chosen(), kAnu);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    picker.grid()->setFocus();
    // Right moves from anu (index 1) to wallpa (index 2), and Return accepts it. So chosen() must
    // be choice 2's programPath.
    QTest::keyClick(picker.grid(), Qt::Key_Right);
    QTest::keyClick(picker.grid(), Qt::Key_Return);
    QCOMPARE(picker.result(), int(QDialog::Accepted));
    QCOMPARE(picker.chosen(), choices[2].programPath);
}

void TestClassWindow::theSettingsDialogShowsWhatIsStored()
{
    School s;
    ClassroomSettings settings;
    // Two fields are set away from their defaults, so that the dialog is seen showing stored
    // values and not just defaults.
    settings.shuffledOrder = true;
    settings.answerAfterMisses = 2;
    QCOMPARE(s.store.saveSettings(settings), QString());
    ClassroomSettingsDialog dialog(s.store);
    QCOMPARE(dialog.shown(), settings);
    QVERIFY(dialog.findChild<QCheckBox *>(QStringLiteral("orden_al_azar"))->isChecked());
    QVERIFY(!dialog.findChild<QCheckBox *>(QStringLiteral("botones_grises"))->isChecked());
    // Every checkbox must carry both an accessible name and an accessible description.
    for (QCheckBox *box : dialog.findChildren<QCheckBox *>())
        QVERIFY(!box->accessibleName().isEmpty() && !box->accessibleDescription().isEmpty());
}

void TestClassWindow::eachSwitchIsSavedOnAceptar_data()
{
    QTest::addColumn<QString>("key");
    // There is one data row per switch, named by its key. The key is also the object name of that
    // switch's checkbox.
    for (const wordstore::SwitchKey &k : wordstore::kSwitchKeys)
        QTest::newRow(k.key) << QString::fromLatin1(k.key);
}

void TestClassWindow::eachSwitchIsSavedOnAceptar()
{
    QFETCH(QString, key);
    School s;
    ClassroomSettingsDialog dialog(s.store);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *box = dialog.findChild<QCheckBox *>(key);
    QVERIFY(box);
    box->setFocus();
    // Space toggles the focused box as a keyboard user would. A fresh store starts with it
    // unchecked, as cancelSavesNothing shows.
    QTest::keyClick(box, Qt::Key_Space);
    // The spin box is set in the same dialog, so one "Aceptar" must save both kinds of control.
    dialog.findChild<QSpinBox *>(QString::fromLatin1(wordstore::kAnswerAfterMissesKey))->setValue(3);
    button(&dialog, "acceptSettings")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    ClassroomSettings expected;
    // Through the pointer to member k.flag, every switch is set explicitly: true only for the key
    // this row toggled, false for all others. A box that saves into another switch makes the rows
    // differ.
    for (const wordstore::SwitchKey &k : wordstore::kSwitchKeys)
        expected.*k.flag = QString::fromLatin1(k.key) == key;
    expected.answerAfterMisses = 3;
    QCOMPARE(wordstore::readClassroom(s.store.paths()).settings, expected);
}

void TestClassWindow::cancelSavesNothing()
{
    School s;
    ClassroomSettingsDialog dialog(s.store);
    // The box is changed, but the dialog is rejected, so nothing may reach the store.
    dialog.findChild<QCheckBox *>(QStringLiteral("revisar_por_teclas"))->setChecked(true);
    dialog.reject();
    // Reading the classroom back must give the default settings.
    QCOMPARE(wordstore::readClassroom(s.store.paths()).settings, ClassroomSettings{});
}

void TestClassWindow::theEditorsWordPackCarriesTheClass()
{
    // The pack travels from here to there. Ana and the end-panel setting exist only in here.
    SchoolWithOneWord here, there;
    QCOMPARE(here.store.addLearner(QStringLiteral("Ana"), kPhisi), QString());
    ClassroomSettings settings;
    settings.endPanel = true;
    QCOMPARE(here.store.saveSettings(settings), QString());
    EditorWindow source(here.store);
    QVERIFY(source.findChild<QPushButton *>(QStringLiteral("classList")));
    QVERIFY(source.findChild<QPushButton *>(QStringLiteral("classroomSettingsButton")));
    // The pack needs at least one chosen word, so uta is selected before exporting.
    QVERIFY(source.selectWord(QStringLiteral("uta")));
    const QString pack = here.teacher.filePath(QStringLiteral("aula.korivanta"));
    QCOMPARE(source.exportPackTo(pack), QString());

    EditorWindow target(there.store);
    bool ok = false;
    const QString text = target.importPackFrom(pack, &ok);
    // The import's message must mention the class list it brought.
    QVERIFY2(ok && text.contains(QStringLiteral("La lista de la clase")), qPrintable(text));
    // Everything readClassroom returns for there must now equal here's, so the learner and the
    // settings travelled with the words.
    QCOMPARE(wordstore::readClassroom(there.store.paths()), wordstore::readClassroom(here.store.paths()));
}

QTEST_MAIN(TestClassWindow)
#include "tst_class_window.moc"
