// "¿Quién juega?" at the game's start: without a class list the menu opens as
// it always has; with one, the learners' window comes first, is played by
// keyboard, and the learner chosen there is the one the game window plays
// with. The class is read again at each "Aceptar".
#include "game/play_recorder.h"
#include "menu/quien_juega.h"
#include "support/fake_media.h"
#include "support/game_fixture.h"
#include "support/words_fixture.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace korivanta;

namespace {

// Two words of one category are enough to start a game.
QList<WordRow> words()
{
    return {{"anu", "perro", "animal", {}, {}}, {"phisi", "gato", "animal", {}, {}}};
}

// An empty picture means the learner's button shows only the name.
classroom::Learner learner(const QString &id, const QString &name, const QString &picture = {})
{
    return {id, name, picture};
}

// Three learners with the ids L1 to L3 and default class settings.
classroom::Classroom threeLearners()
{
    classroom::Classroom c;
    c.learners = {learner("L1", "Ana"), learner("L2", "Bruno"), learner("L3", "Celia")};
    return c;
}

// Chooses in "¿Quién juega?" by the keys given, sent to the button that has
// the keyboard focus.
void typeKeys(QuienJuega &window, const QList<Qt::Key> &keys)
{
    // Each key goes to whichever button has the focus at that moment. Arrow keys move the focus,
    // so the next key lands on the new button. A failed check returns only from this helper.
    for (Qt::Key key : keys) {
        QWidget *focus = window.focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, key);
    }
}

} // namespace

class TestQuienJuega : public QObject {
    Q_OBJECT
private slots:
    void withoutClassListTheMenuComesFirst_data()
    {
        QTest::addColumn<bool>("reader");
        QTest::addColumn<bool>("switchOn");
        QTest::addRow("no class reader") << false << false;
        QTest::addRow("an empty class") << true << false;
        QTest::addRow("switches without a list") << true << true;
    }
    void withoutClassListTheMenuComesFirst()
    {
        QFETCH(bool, reader);
        QFETCH(bool, switchOn);
        // The class has no learners. Setting a switch anyway shows that settings still reach the
        // game without a list.
        classroom::Classroom c;
        c.settings.shuffledOrder = switchOn;
        // A default-constructed ClassReader stands for having no class reader at all.
        GameFixture f(words(), GameFixture::Players::Recording,
                      reader ? ScreenFlow::ClassReader([c] { return c; }) : ScreenFlow::ClassReader());
        QVERIFY(f.form1().isVisible());
        QVERIFY(!f.flow().quienJuega());
        QVERIFY(!f.flow().conObj());
        f.choose(2);
        ConObj &game = f.aceptar();
        QVERIFY(!game.learner());
        QVERIFY(!game.playHistory());
        QVERIFY(!f.flow().recorder());
        // Even without learners, the settings read from the class are the ones the game plays
        // with.
        QCOMPARE(game.classroomSettings(), c.settings);
        QVERIFY(f.errors.isEmpty());
    }

    void classListOpensOnTheLearners()
    {
        GameFixture f(words(), GameFixture::Players::Recording, [] { return threeLearners(); });
        QuienJuega *window = f.flow().quienJuega();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY(!f.form1().isVisible());
        QCOMPARE(window->objectName(), QStringLiteral("QuienJuega"));
        // The same window as the menu: one scene.
        QCOMPARE(window->size(), f.form1().size());
        QCOMPARE(window->palette().color(QPalette::Window), f.form1().palette().color(QPalette::Window));
        QStringList texts, names;
        for (QPushButton *b : window->buttons()) {
            texts << b->text();
            names << b->accessibleName();
            // Every button must take Tab focus, or the arrow keys could not move between them.
            QVERIFY(b->focusPolicy() & Qt::TabFocus);
        }
        // Learners come in class order, then Invitado; the accessible names equal the texts.
        const QStringList expected{"Ana", "Bruno", "Celia", "Invitado"};
        QCOMPARE(texts, expected);
        QCOMPARE(names, expected);
        QCOMPARE(window->guestButton(), window->buttons().last());
    }

    // A learner's picture is a word picture of the game's drive C; a missing
    // one leaves the button with its name.
    void picturesFromTheGamesDrive()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Trab_zumel/dibujos")));
        writePicture(dir.path() + QStringLiteral("/Trab_zumel/dibujos/anu.bmp"), 40, 30, Qt::red);
        classroom::Classroom c;
        c.learners = {learner("L1", "Ana", QStringLiteral("c:\\Trab_zumel\\dibujos\\anu.bmp")),
                      learner("L2", "Bruno", QStringLiteral("c:\\Trab_zumel\\dibujos\\falta.bmp")),
                      learner("L3", "Celia")};
        // The temporary directory acts as drive C. anu.bmp exists, falta.bmp does not, and Celia
        // has no picture.
        ScreenFlow flow(fakeMedia(dir.path()), [c] { return c; });
        flow.start();
        QuienJuega *window = flow.quienJuega();
        QVERIFY(window);
        const QList<QPushButton *> &b = window->buttons();
        QVERIFY(!b[0]->icon().isNull());
        QVERIFY(b[1]->icon().isNull());
        QVERIFY(b[2]->icon().isNull());
        QCOMPARE(b[1]->text(), QStringLiteral("Bruno"));
    }

    void keyboardChoosesALearner_data()
    {
        QTest::addColumn<QList<Qt::Key>>("keys");
        QTest::addColumn<QString>("chosen"); // learner id, empty for Invitado
        using K = QList<Qt::Key>;
        // These rows imply a grid two buttons wide: Down from Ana lands on Celia, and Down, Right,
        // Up goes Ana, Celia, Invitado, Bruno.
        QTest::addRow("Enter on the first") << K{Qt::Key_Return} << "L1";
        QTest::addRow("Right, Enter") << K{Qt::Key_Right, Qt::Key_Enter} << "L2";
        QTest::addRow("Down goes a row down") << K{Qt::Key_Down, Qt::Key_Return} << "L3";
        QTest::addRow("Left stops at the first") << K{Qt::Key_Left, Qt::Key_Return} << "L1";
        QTest::addRow("Right stops at Invitado")
            << K{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Space} << "";
        QTest::addRow("Down, Right, Up, Space") << K{Qt::Key_Down, Qt::Key_Right, Qt::Key_Up, Qt::Key_Space} << "L2";
    }
    void keyboardChoosesALearner()
    {
        QFETCH(QList<Qt::Key>, keys);
        QFETCH(QString, chosen);
        GameFixture f(words(), GameFixture::Players::Recording, [] { return threeLearners(); });
        QuienJuega *window = f.flow().quienJuega();
        // Activating the window and waiting for it makes the key events reach the focused button.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        typeKeys(*window, keys);
        QVERIFY(!window->isVisible());
        QVERIFY(f.form1().isVisible());
        if (chosen.isEmpty())
            QVERIFY(!f.flow().learner());
        else
            QCOMPARE(f.flow().learner()->id, chosen);

        f.choose(2);
        ConObj &game = f.aceptar();
        QCOMPARE(game.learner(), f.flow().learner());
        // A play history exists only for a named learner, but the recorder exists whenever a class
        // list was read, Invitado included.
        QCOMPARE(bool(game.playHistory()), !chosen.isEmpty());
        QVERIFY(f.flow().recorder());
        QVERIFY(f.errors.isEmpty());
    }

    // The teacher may change a switch while the menu waits: the next
    // "Aceptar" plays with it.
    void classReadAgainAtEachAceptar()
    {
        classroom::Classroom c = threeLearners();
        int reads = 0;
        // c is captured by reference, so changes made to it later are seen by the next read.
        GameFixture f(words(), GameFixture::Players::Recording, [&] {
            ++reads;
            return c;
        });
        f.flow().quienJuega()->buttons()[0]->click();
        f.choose(2);
        // Taken after the start and the choice, so only the read made by Aceptar is counted.
        const int readsBefore = reads;
        ConObj &game = f.aceptar();
        QCOMPARE(reads, readsBefore + 1);
        QCOMPARE(game.classroomSettings(), ClassroomSettings{});

        // The settings change while the game shows; Volver brings the menu back for the next
        // Aceptar.
        c.settings.greyButtons = true;
        c.settings.answerAfterMisses = 2;
        runHandler([&] { game.Image40_Click(); });
        QVERIFY(f.form1().isVisible());
        f.aceptar();
        QCOMPARE(reads, readsBefore + 2);
        QCOMPARE(game.classroomSettings(), c.settings);
        // Reading the class again keeps the learner chosen at the start.
        QCOMPARE(game.learner()->name, QStringLiteral("Ana"));
    }

    void closingTheWindowEndsTheProgram()
    {
        GameFixture f(words(), GameFixture::Players::Recording, [] { return threeLearners(); });
        // Closing the learners' window, before any learner is chosen, ends the program with the
        // menu never shown.
        f.flow().quienJuega()->close();
        QVERIFY(f.flow().hasEnded());
        QVERIFY(!f.form1().isVisible());
    }
};

QTEST_MAIN(TestQuienJuega)
#include "tst_quien_juega.moc"
