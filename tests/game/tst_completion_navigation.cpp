// The end of the hand animation and the completion panel; the short-lived
// feedback; Sonido, Siguiente, Respuesta and Volver.
#include "game/data_control.h"
#include "support/game_fixture.h"
#include "support/keys.h"
#include "support/media_fixtures.h"
#include "support/stderr_capture.h"
#include "ui/modulo1.h"

#include <QSignalSpy>
#include <QTest>

using namespace korivanta;

namespace {

// Tests what the game window does once a word is whole, and how its buttons move between words.
// Each test builds a GameFixture with a few word rows, picks category 2 and presses Aceptar. It
// then drives the window's handlers through runHandler: key clicks, Sonido (Image2), Siguiente
// (Image6), Respuesta (Image7), Volver (Image40), the panel's Command1 and pointer moves. It
// checks which controls are shown, the box texts and the sounds the fixture's player recorded. The
// completion panel appears only when a pass of the hand animation Marchoso1 ends, so most tests
// end that pass by hand after the last correct key. kPraise is the sound path expected when a word
// is completed.
const QString kPraise = QStringLiteral("c:\\Trab_zumel\\sonido\\bien.wav");

// Turns the grapheme into its key index with keyFor and runs the key's click handler inside
// runHandler, the same call a click on the on-screen key makes.
void press(ConObj &game, const QString &grapheme)
{
    runHandler([&] { game.Image10_Click(keyFor(grapheme)); });
}

// Raises the end of a pass of the hand player (fixture player 1). The panel and the praise are
// decided at this moment, not at the key press, so tests call it after the key whose feedback they
// check.
void animationEnds(GameFixture &f)
{
    f.marchoso(1).fireAnimationEnd();
}

// Counts the times a control is shown.
class ShowCounter : public QObject {
public:
    // Counting starts here, so any Show that happened before the counter was made is not counted.
    explicit ShowCounter(QWidget *w) { w->installEventFilter(this); }
    int count = 0;

protected:
    // Returns false so the Show event still reaches the widget; the filter only observes.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            ++count;
        return false;
    }
};

// Two words in one category. The first, "anu", has a sound path; the second has an empty one,
// which sonidoPassesTheWordsSoundUnchanged relies on. "perro" is the first word's translation that
// the panel shows.
QList<WordRow> twoAnimals()
{
    return {{"anu", "perro", "animal", {}, "c:\\Trab_zumel\\sonido\\palabras\\anu.wav"},
            {"phisi", "gato", "animal", {}, ""}};
}

} // namespace

class TestCompletionNavigation : public QObject {
    Q_OBJECT
private slots:
    // With only "a" pressed the mask is not yet the word, so the end of the hand shows no panel
    // and no Siguiente. After "n" and "u" the same end hides the hand and shows Picture1. It then
    // plays kPraise and only afterwards shows Image6. The onPlay hook checks that order at the
    // moment the sound starts.
    void completionOnlyWhenTheMaskBoxShowsTheWord()
    {
        GameFixture f(twoAnimals());
        f.choose(2);
        ConObj &game = f.aceptar();
        // Clears the sounds from the set-up so that only sounds caused by the steps below are
        // compared.
        f.sound().played.clear();
        press(game, "a");
        animationEnds(f);
        QVERIFY(!f.shown("Marchoso1"));
        QVERIFY(!f.shown("Picture1"));
        QVERIFY(!f.shown("Image6"));
        press(game, "n");
        press(game, "u");
        f.sound().played.clear();
        f.sound().onPlay = [&](const QString &) { QVERIFY(f.shown("Picture1") && !f.shown("Image6")); };
        animationEnds(f);
        QVERIFY(!f.shown("Marchoso1"));
        QVERIFY(f.shown("Picture1"));
        QCOMPARE(f.sound().played, QStringList{kPraise});
        QVERIFY(f.shown("Image6"));
        // Label11 takes the row's second column (the translation), Label12 the word itself.
        QCOMPARE(f.text("Label11"), QStringLiteral("perro"));
        QCOMPARE(f.text("Label12"), QStringLiteral("anu"));
    }

    // Once "chh" and "i" have filled "chhichhi", the panel is closed with "wali". Another key on
    // the finished word, followed by the end of the hand, then brings the panel and the praise
    // back.
    void hitOnAFinishedWordRepeatsTheFeedback()
    {
        GameFixture f({{"chhichhi", "granizo", "animal", {}, {}}});
        f.choose(2);
        ConObj &game = f.aceptar();
        press(game, "chh");
        press(game, "i");
        animationEnds(f);
        runHandler([&] { game.Command1_Click(); }); // "wali"
        QVERIFY(!f.shown("Picture1"));
        f.sound().played.clear();
        // The sounds are cleared just before, so this press's own sounds and the praise are the
        // only entries; last() picks the praise after the grapheme's sound.
        press(game, "ch");
        animationEnds(f);
        QVERIFY(f.shown("Picture1"));
        QCOMPARE(f.sound().played.last(), kPraise);
    }

    // Two correct keys within one pass of the hand: the second setting of the
    // hand replaces the first, which raises no end; the hand stays shown until
    // its pass has played, and the finished word gets one panel and one
    // praise, also once the panel has been closed.
    void twoQuickHitsGiveOneCompletion_data()
    {
        // In the recording rows the test raises the end itself with fireAnimationEnd. In the real
        // rows the player runs the two-frame GIF written below and raises AnimationEnd on its own.
        QTest::addColumn<bool>("realPlayer");
        QTest::newRow("recording players") << false;
        QTest::newRow("real players") << true;
    }

    void twoQuickHitsGiveOneCompletion()
    {
        QFETCH(bool, realPlayer);
        StderrCapture capture; // the real instruction player warns of its missing GIF
        GameFixture f({{"awa", "agua", "animal", {}, {}}},
                      realPlayer ? GameFixture::Players::Real : GameFixture::Players::Recording);
        // A hand of two frames, 150 ms each, looping.
        writeFile(f.driveC() + QStringLiteral("/Trab_zumel/la_mano.gif"),
                  gifBytes(8, 8, {{Qt::red, 150}, {Qt::blue, 150}}, 0));
        f.choose(2);
        ConObj &game = f.aceptar();
        // The spy counts every AnimationEnd the hand really emits. The ShowCounter on Picture1
        // counts every showing of the panel, so a second panel would be caught even if it were
        // closed again.
        auto *hand = f.control<AnimationPlayer>(QStringLiteral("Marchoso1"));
        QSignalSpy ends(hand, &AnimationPlayer::AnimationEnd);
        ShowCounter panels(f.control(QStringLiteral("Picture1")));
        f.sound().played.clear();

        press(game, "a");
        press(game, "w"); // the word is whole now
        // Lets queued work run before the checks, so an end that the second setting of the hand
        // might raise would already be counted.
        QCoreApplication::processEvents();
        QVERIFY(f.shown("Marchoso1"));
        QCOMPARE(ends.count(), 0);
        QVERIFY(!f.shown("Picture1"));

        // The pass now playing is seen to its end.
        if (realPlayer)
            QTRY_COMPARE_WITH_TIMEOUT(ends.count(), 1, 10000);
        else
            QVERIFY(f.marchoso(1).fireAnimationEnd());
        QVERIFY(!f.shown("Marchoso1"));
        QVERIFY(f.shown("Picture1"));
        QCOMPARE(f.sound().played.count(kPraise), 1);
        // The panel is closed so that any later showing would raise panels.count above one.
        runHandler([&] { game.Command1_Click(); }); // "wali"

        // Nothing more comes: no end of the interrupted pass.
        if (realPlayer)
            QTest::qWait(700);
        else
            QVERIFY(!f.marchoso(1).fireAnimationEnd());
        QCOMPARE(ends.count(), 1);
        QCOMPARE(panels.count, 1);
        QVERIFY(!f.shown("Picture1"));
        QCOMPARE(f.sound().played.count(kPraise), 1);
        QVERIFY(f.errors.isEmpty());
        capture.finish();
    }

    // Respuesta (Image7) writes the whole word into Text5 while the hand's pass is still pending.
    // When that pass ends, the box shows the word and the panel opens.
    void animationEndAfterRespuestaGivesTheFeedback()
    {
        GameFixture f(twoAnimals());
        f.choose(2);
        ConObj &game = f.aceptar();
        press(game, "a");
        runHandler([&] { game.Image7_Click(); });
        QCOMPARE(f.text("Text5"), QStringLiteral("anu"));
        animationEnds(f);
        QVERIFY(f.shown("Picture1"));
    }

    // After the miss "k", Respuesta puts the word into Text5 only. The internal mask stays "...",
    // the tries box shows 2 and the score stays 0.
    void respuestaShowsTheWordOnly()
    {
        GameFixture f(twoAnimals());
        f.choose(2);
        ConObj &game = f.aceptar();
        press(game, "k");
        runHandler([&] { game.Image7_Click(); });
        QCOMPARE(f.text("Text5"), QStringLiteral("anu"));
        QCOMPARE(game.mascara(), QStringLiteral("..."));
        QCOMPARE(f.text("Text4"), QStringLiteral("2"));
        QCOMPARE(f.text("Text3"), QStringLiteral("0"));
        press(game, "n"); // the next key writes the mask back
        QCOMPARE(f.text("Text5"), QStringLiteral(".n."));
    }

    // A word whose tries ran out is left through its answer and Siguiente.
    void lostWordIsLeftThroughRespuestaAndSiguiente()
    {
        // Three misses in a row on "anu". After them Respuesta is offered and Siguiente is not,
        // until the answer has been shown.
        GameFixture f(twoAnimals());
        f.choose(2);
        ConObj &game = f.aceptar();
        for (const char *g : {"k", "p", "t"})
            press(game, g);
        QVERIFY(f.shown("Image7"));
        QVERIFY(!f.shown("Image6"));
        runHandler([&] { game.Image7_Click(); });
        QVERIFY(f.shown("Image6"));
        QVERIFY(f.shown("Image7"));
        // Siguiente moves to the next row, "phisi", and hides both Siguiente and Respuesta for the
        // new word.
        runHandler([&] { game.Image6_Click(); });
        QCOMPARE(game.palabra().toString(), QStringLiteral("phisi"));
        QVERIFY(!f.shown("Image6"));
        QVERIFY(!f.shown("Image7"));
    }

    // The first Siguiente reaches the last row and leaves the button enabled. The second moves
    // past it, so the recordset is at eof and Image6 is disabled. A third call at eof must neither
    // move nor report an error.
    void siguienteToTheEndAndAtTheEnd()
    {
        GameFixture f(twoAnimals());
        f.choose(2);
        ConObj &game = f.aceptar();
        runHandler([&] { game.Image6_Click(); });
        QCOMPARE(game.palabra().toString(), QStringLiteral("phisi"));
        QVERIFY(f.control(QStringLiteral("Image6"))->isEnabled());
        runHandler([&] { game.Image6_Click(); }); // past the last word
        QVERIFY(game.data1().recordset().eof());
        QVERIFY(!f.control(QStringLiteral("Image6"))->isEnabled());
        runHandler([&] { game.Image6_Click(); }); // at the end: no move, no error
        QVERIFY(f.errors.isEmpty());
        QVERIFY(!f.shown("Image6"));
        QVERIFY(!f.shown("Image7"));
    }

    // Sonido passes each word's stored sound path to the player as it is, so the second word's
    // empty path is played as an empty string.
    void sonidoPassesTheWordsSoundUnchanged()
    {
        GameFixture f(twoAnimals());
        f.choose(2);
        ConObj &game = f.aceptar();
        f.sound().played.clear();
        runHandler([&] { game.Image2_Click(); });
        runHandler([&] { game.Image6_Click(); });
        runHandler([&] { game.Image2_Click(); }); // a word without sound
        QCOMPARE(f.sound().played, (QStringList{"c:\\Trab_zumel\\sonido\\palabras\\anu.wav", QString()}));
    }

    // Sets the score with a hit on "anu", then uses up the tries of "phisi" with five misses,
    // which shows Respuesta. Volver returns to form1. A new Aceptar restarts the category at "anu"
    // with the score box at 0, while Image7 stays shown from the word before.
    void volverThenAceptarStartsTheCategoryAgain()
    {
        GameFixture f(twoAnimals());
        f.choose(2);
        ConObj &game = f.aceptar();
        press(game, "a");
        runHandler([&] { game.Image6_Click(); });
        for (const char *g : {"k", "t", "m", "r", "l"})
            press(game, g);
        QVERIFY(f.shown("Image7"));
        runHandler([&] { game.Image40_Click(); });
        QVERIFY(f.form1().isVisible());
        QVERIFY(!game.isVisible());
        f.aceptar();
        QCOMPARE(game.palabra().toString(), QStringLiteral("anu"));
        QCOMPARE(f.text("Text3"), QStringLiteral("0"));
        QVERIFY(f.shown("Image7")); // kept from before
        press(game, "a");
        QCOMPARE(f.text("Text3"), QStringLiteral("75"));
    }

    // A hit ("a") shows the hit sign Image73 and a miss ("k") the miss sign Image74. A pointer
    // move over a key hides both. The completion panel is hidden by a move over Image1.
    void pointerMovesHideFeedback()
    {
        GameFixture f(twoAnimals());
        f.choose(2);
        ConObj &game = f.aceptar();
        press(game, "a");
        press(game, "k");
        QVERIFY(f.shown("Image73") && f.shown("Image74"));
        runHandler([&] { game.Image10_MouseMove(0); });
        QVERIFY(!f.shown("Image73") && !f.shown("Image74"));
        press(game, "n");
        press(game, "u");
        animationEnds(f);
        QVERIFY(f.shown("Picture1"));
        runHandler([&] { game.Image1_MouseMove(); });
        QVERIFY(!f.shown("Picture1"));
    }

    // The instructions hide only for a point strictly inside X 800..7900, Y 2640..8000. Each
    // border row uses the bound itself and must not hide them, while 800.5, 2640.5 lies just
    // inside the corner and must.
    void instructionRectangle_data()
    {
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        QTest::addColumn<bool>("hides");
        QTest::addRow("inside") << 4000.0f << 5000.0f << true;
        QTest::addRow("left border") << 800.0f << 5000.0f << false;
        QTest::addRow("right border") << 7900.0f << 5000.0f << false;
        QTest::addRow("top border") << 4000.0f << 2640.0f << false;
        QTest::addRow("bottom border") << 4000.0f << 8000.0f << false;
        QTest::addRow("just inside the corner") << 800.5f << 2640.5f << true;
        QTest::addRow("above") << 4000.0f << 1000.0f << false;
        QTest::addRow("right of it") << 9000.0f << 5000.0f << false;
    }
    void instructionRectangle()
    {
        QFETCH(float, x);
        QFETCH(float, y);
        QFETCH(bool, hides);
        GameFixture f(twoAnimals());
        // No category is chosen, so Aceptar only opens the window, with the instructions Marchoso2
        // showing.
        ConObj &game = f.aceptar();
        QVERIFY(f.shown("Marchoso2"));
        runHandler([&] { game.Form_MouseMove(x, y); });
        QCOMPARE(!f.shown("Marchoso2"), hides);
    }
};

// QTEST_MAIN makes the application and runs each private slot in turn. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestCompletionNavigation)
#include "tst_completion_navigation.moc"
