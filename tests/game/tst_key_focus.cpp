// Playing the game window from the keyboard alone: the arrows move between
// keys by where they lie, typed graphemes and Enter press keys through the
// same handler as a click, Tab reaches the round buttons shown, Escape closes
// the chart and the completion panel, and the focus ring shows only while
// the keyboard is in use.
#include "game/image_control.h"
#include "game/key_focus.h"
#include "rules/chart_table.h"
#include "rules/keyboard_table.h"
#include "support/game_fixture.h"
#include "support/keys.h"
#include "ui/modulo1.h"

#include <QSet>
#include <QTest>

using namespace korivanta;

// Lets Direction be used as a QTest data column and read back with QFETCH.
Q_DECLARE_METATYPE(korivanta::Direction)

namespace {

QString graphemeOfKey(int key)
{
    return QString::fromUtf16(kKeyboard[key].grapheme);
}

// A linear search; qFatal stops the run when a grapheme has no area, so no caller ever gets an
// index out of range.
int chartIndex(const QString &grapheme)
{
    for (int i = 0; i < int(kChart.size()); ++i)
        if (QString::fromUtf16(kChart[i].grapheme) == grapheme)
            return i;
    qFatal("no chart area for %s", qPrintable(grapheme));
}

// Every rectangle can be reached from the first by the arrows.
int reachable(std::span<const QRect> rects)
{
    // A depth-first walk from rectangle 0: each popped index tries all four directions and queues
    // any neighbour not yet seen. A blocked move that returns the same index adds nothing, so the
    // result is the size of the reachable set.
    QSet<int> seen{0};
    QList<int> todo{0};
    while (!todo.isEmpty()) {
        const int at = todo.takeLast();
        for (Direction d : {Direction::Left, Direction::Right, Direction::Up, Direction::Down}) {
            const int next = neighbourInDirection(rects, at, d);
            if (!seen.contains(next)) {
                seen.insert(next);
                todo << next;
            }
        }
    }
    return int(seen.size());
}

KeyFocus &keyFocus(ConObj &game)
{
    return *game.keyFocus();
}

QString currentName(ConObj &game)
{
    QWidget *w = keyFocus(game).current();
    // With no current widget the name is empty, so comparisons fail cleanly instead of
    // dereferencing null.
    return w ? w->objectName() : QString();
}

bool ringShown(ConObj &game)
{
    // The ring is found by its object name, and any one of them that is not hidden counts as
    // shown.
    for (QWidget *w : game.findChildren<QWidget *>(QStringLiteral("qt_focus_ring")))
        if (!w->isHidden())
            return true;
    return false;
}

QStringList soundsPlayed(GameFixture &f)
{
    QStringList played;
    for (const QString &call : f.sound().played)
        played << call.section(u'\\', -1);
    return played;
}

// How many keys are greyed.
int usedKeys(GameFixture &f)
{
    int n = 0;
    // The count runs over the size of kKeyboard, not over a fixed 32.
    for (int i = 0; i < int(kKeyboard.size()); ++i)
        n += f.shown(QStringLiteral("Image41_%1").arg(i)) ? 1 : 0;
    return n;
}

} // namespace

class TestKeyFocus : public QObject {
    Q_OBJECT
private slots:
    void keyboardArrows_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<Direction>("direction");
        QTest::addColumn<QString>("to");
        QTest::newRow("i right") << "i" << Direction::Right << "x";
        QTest::newRow("i left") << "i" << Direction::Left << u"ï"_qs;
        QTest::newRow("i down") << "i" << Direction::Down << "r";
        // These rows pin moves that depend on layout: Up from the top row and Left from the edge
        // return the key they start from.
        QTest::newRow("i up: top row stays") << "i" << Direction::Up << "i";
        QTest::newRow("a down to its long vowel") << "a" << Direction::Down << u"ä"_qs;
        QTest::newRow("a right to th, set higher") << "a" << Direction::Right << "th";
        QTest::newRow("p' down") << "p'" << Direction::Down << "q'";
        QTest::newRow("p' left: edge stays") << "p'" << Direction::Left << "p'";
        QTest::newRow("ll right") << "ll" << Direction::Right << u"ä"_qs;
        QTest::newRow("chh down") << "chh" << Direction::Down << "qh";
        QTest::newRow("t up") << "t" << Direction::Up << "r";
        QTest::newRow("u down") << "u" << Direction::Down << "y";
        QTest::newRow("k' down to ch'") << "k'" << Direction::Down << "ch'";
        QTest::newRow("kh right") << "kh" << Direction::Right << "ph";
        QTest::newRow("ph up") << "ph" << Direction::Up << "qh";
    }
    void keyboardArrows()
    {
        QFETCH(QString, from);
        QFETCH(Direction, direction);
        QFETCH(QString, to);
        // Key moves use the default form of neighbourInDirection, while the chart rows pass
        // Sector::Half.
        QCOMPARE(graphemeOfKey(neighbourInDirection(keyRects(), keyFor(from), direction)), to);
    }

    void chartArrows_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<Direction>("direction");
        QTest::addColumn<QString>("to");
        QTest::newRow("p right") << "p" << Direction::Right << "t";
        QTest::newRow("p down") << "p" << Direction::Down << "ph";
        QTest::newRow("ch down twice away") << "chh" << Direction::Down << "ch'";
        QTest::newRow("i right") << "i" << Direction::Right << "u";
        QTest::newRow("a right to the long vowels") << "a" << Direction::Right << u"ä"_qs;
        QTest::newRow("ä right") << u"ä"_qs << Direction::Right << u"ï"_qs;
        QTest::newRow("ï up to the nearest letter above, not p'") << u"ï"_qs << Direction::Up << "u";
        QTest::newRow("ü up") << u"ü"_qs << Direction::Up << "u";
        QTest::newRow("i down") << "i" << Direction::Down << "a";
        QTest::newRow("m right") << "m" << Direction::Right << "n";
        QTest::newRow("w up") << "w" << Direction::Up << "m";
        QTest::newRow("p left: over to the nearest vowel") << "p" << Direction::Left << u"ü"_qs;
    }
    void chartArrows()
    {
        QFETCH(QString, from);
        QFETCH(Direction, direction);
        QFETCH(QString, to);
        QCOMPARE(QString::fromUtf16(
                     kChart[neighbourInDirection(chartRects(), chartIndex(from), direction, Sector::Half)].grapheme),
                 to);
    }

    void arrowsReachEveryKeyAndArea()
    {
        QCOMPARE(reachable(keyRects()), 32);
        // reachable calls neighbourInDirection without Sector::Half, so this checks the chart with
        // the default sector and not the one the chart rows use.
        QCOMPARE(reachable(chartRects()), 32);
    }

    // Typing a whole word wins it through the handler a click runs.
    void typingPlaysAWord()
    {
        GameFixture f({{"ch'uqi", "papa", "animal", {}, {}}});
        f.choose(2);
        ConObj &game = f.aceptar();
        // The capital CH' still presses the ch' key; the four single hits give 300.
        QTest::keyClicks(&game, "CH'uqi");
        QCOMPARE(f.text("Text5"), QStringLiteral("ch'uqi"));
        QCOMPARE(f.text("Text3"), QStringLiteral("300"));
        // Only the last four sounds are compared, in typing order, so any sounds played earlier do
        // not matter.
        QCOMPARE(soundsPlayed(f).mid(soundsPlayed(f).size() - 4), (QStringList{"ch'.wav", "u.wav", "q.wav", "i.wav"}));
        QVERIFY(f.shown(QStringLiteral("Image41_%1").arg(kKeyboard[keyFor("ch'")].overlay)));
    }

    // A pending grapheme waits for Enter; a greyed key does nothing.
    void pendingAndGreyedKeys()
    {
        GameFixture f({{"kuka", "x", "animal", {}, {}}});
        f.choose(2);
        ConObj &game = f.aceptar();
        const qsizetype before = f.sound().played.size();
        // A typed k alone stays pending and plays nothing until Return presses it, which shows
        // both k's of "kuka".
        QTest::keyClicks(&game, "k");
        QCOMPARE(f.sound().played.size(), before);
        QTest::keyClick(&game, Qt::Key_Return);
        QCOMPARE(f.text("Text5"), QStringLiteral("k.k."));
        // x is pressed at once: a miss costs a try, 4 to 3, and plays one sound, the second after
        // before.
        QTest::keyClicks(&game, "x");
        QCOMPARE(f.text("Text4"), QStringLiteral("3"));
        QTest::keyClicks(&game, "x"); // greyed now: no sound, no try lost
        QCOMPARE(f.text("Text4"), QStringLiteral("3"));
        QCOMPARE(f.sound().played.size(), before + 2);
        QTest::keyClicks(&game, "k");
        // Escape drops the pending k, so the sound count stays at before + 2.
        QTest::keyClick(&game, Qt::Key_Escape); // cancelled
        QCOMPARE(f.sound().played.size(), before + 2);
    }

    void arrowsAndEnterPressTheFocusedKey()
    {
        GameFixture f({{"iru", "x", "animal", {}, {}}});
        f.choose(2);
        ConObj &game = f.aceptar();
        // Tab and then Escape leave the focus on the keys at the first key, the a key.
        keyFocus(game).handleKey(Qt::Key_Tab, {});    // onto the round buttons
        keyFocus(game).handleKey(Qt::Key_Escape, {}); // back to the keys
        QCOMPARE(currentName(game), QStringLiteral("Image10_%1").arg(keyFor("a")));
        // Three Lefts from a end on i, following where the keys lie, not their indexes.
        QTest::keyClick(&game, Qt::Key_Left);
        QTest::keyClick(&game, Qt::Key_Left);
        QTest::keyClick(&game, Qt::Key_Left);
        QCOMPARE(currentName(game), QStringLiteral("Image10_%1").arg(keyFor("i")));
        // Space presses the focused key like Return; Down from i then reaches r, as in the arrow
        // rows.
        QTest::keyClick(&game, Qt::Key_Space);
        QCOMPARE(f.text("Text5"), QStringLiteral("i.."));
        QTest::keyClick(&game, Qt::Key_Down);
        QTest::keyClick(&game, Qt::Key_Return);
        QCOMPARE(f.text("Text5"), QStringLiteral("ir."));
    }

    void tabReachesTheShownButtons()
    {
        GameFixture f({{"uta", "casa", "animal", {}, {}}});
        f.choose(2);
        ConObj &game = f.aceptar();
        QStringList order;
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(&game, Qt::Key_Tab);
            order << currentName(game);
        }
        const QString firstKey = QStringLiteral("Image10_%1").arg(keyFor("a"));
        // Tab cycles among the buttons and never lands on a key.
        QCOMPARE(order, (QStringList{"Image2", "Image5", "Image40", "Image2", "Image5"}));
        QTest::keyClick(&game, Qt::Key_Escape);
        QCOMPARE(currentName(game), firstKey);
        QTest::keyClick(&game, Qt::Key_Backtab);
        QCOMPARE(currentName(game), QStringLiteral("Image40"));

        // A lost word brings Respuesta into the order.
        QTest::keyClicks(&game, "xyw");
        QCOMPARE(currentName(game).left(8), QStringLiteral("Image10_"));
        order.clear();
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(&game, Qt::Key_Tab);
            order << currentName(game);
        }
        QCOMPARE(order, (QStringList{"Image2", "Image5", "Image7", "Image40", "Image2"}));
        // The fifth Tab ended on Image2, so two Backtabs pass Image40 and reach Image7; Return on
        // it shows the whole word.
        QTest::keyClick(&game, Qt::Key_Backtab);
        QTest::keyClick(&game, Qt::Key_Backtab);
        QCOMPARE(currentName(game), QStringLiteral("Image7"));
        QTest::keyClick(&game, Qt::Key_Return);
        QCOMPARE(f.text("Text5"), QStringLiteral("uta"));
    }

    void chartFromTheKeyboard()
    {
        GameFixture f({{"uta", "casa", "animal", {}, {}}});
        f.choose(2);
        ConObj &game = f.aceptar();
        QTest::keyClick(&game, Qt::Key_Tab);
        QTest::keyClick(&game, Qt::Key_Tab);
        QCOMPARE(currentName(game), QStringLiteral("Image5"));
        // Return on Image5 opens the chart, and from then on the arrows move among the Image75
        // areas.
        QTest::keyClick(&game, Qt::Key_Return);
        QVERIFY(f.shown("Frame2"));
        QTest::keyClick(&game, Qt::Key_Right);
        QCOMPARE(currentName(game).left(8), QStringLiteral("Image75_"));
        f.sound().played.clear();
        QTest::keyClick(&game, Qt::Key_Space);
        QCOMPARE(f.sound().played.size(), 1);
        // A grapheme typed while the chart is open only plays its chart sound; it is not a guess,
        // so the tries stay at 3.
        QTest::keyClicks(&game, "q'");
        QCOMPARE(soundsPlayed(f).last(), QStringLiteral("q'.wav"));
        QCOMPARE(f.text("Text4"), QStringLiteral("3")); // no guess made
        QTest::keyClick(&game, Qt::Key_Escape);
        QVERIFY(!f.shown("Frame2"));
        // Escape closes the chart and sends the focus back to the keys.
        QCOMPARE(currentName(game).left(8), QStringLiteral("Image10_"));
    }

    // Page Down (and Enter or Space on the completion panel) is "next":
    // Siguiente when usable, else Respuesta, else nothing; never a key.
    void pageDown_data()
    {
        QTest::addColumn<QString>("typed");    // what is typed before
        QTest::addColumn<bool>("panelClosed"); // the completion panel closed first
        QTest::addColumn<int>("key");          // the key then pressed
        QTest::addColumn<QString>("mask");     // the mask after it
        QTest::addColumn<QString>("tries");    // the tries after it
        QTest::addColumn<QString>("aymara");   // the word then played
        // Typing "uta" wins the word; Siguiente then loads "iru" with a fresh mask and 3 tries,
        // whether or not the panel was closed with Command1 first.
        QTest::newRow("Siguiente usable") << "uta" << true << int(Qt::Key_PageDown) << "..."
                                          << "3"
                                          << "iru";
        QTest::newRow("on the panel: Page Down") << "uta" << false << int(Qt::Key_PageDown) << "..."
                                                 << "3"
                                                 << "iru";
        QTest::newRow("on the panel: Enter") << "uta" << false << int(Qt::Key_Return) << "..."
                                             << "3"
                                             << "iru";
        QTest::newRow("on the panel: Space") << "uta" << false << int(Qt::Key_Space) << "..."
                                             << "3"
                                             << "iru";
        // "xyw" loses the word, so Page Down runs Respuesta: the mask shows "uta" and the tries
        // stay at 0.
        QTest::newRow("Respuesta usable") << "xyw" << true << int(Qt::Key_PageDown) << "uta"
                                          << "0"
                                          << "uta";
        QTest::newRow("neither: nothing") << "" << true << int(Qt::Key_PageDown) << "..."
                                          << "3"
                                          << "uta";
        QTest::newRow("neither, after a hit") << "u" << true << int(Qt::Key_PageDown) << "u.."
                                              << "3"
                                              << "uta";
    }
    void pageDown()
    {
        QFETCH(QString, typed);
        QFETCH(bool, panelClosed);
        QFETCH(int, key);
        QFETCH(QString, mask);
        QFETCH(QString, tries);
        QFETCH(QString, aymara);
        GameFixture f({{"uta", "casa", "animal", {}, {}}, {"iru", "espina", "animal", {}, {}}});
        f.choose(2);
        ConObj &game = f.aceptar();
        QTest::keyClicks(&game, typed);
        // Ending the hand's animation is what brings up the completion panel after a win; the
        // other rows run it too, and the test checks later that the panel is not shown.
        f.marchoso(1).fireAnimationEnd();
        if (panelClosed)
            runHandler([&] { game.Command1_Click(); });
        const int coversBefore = usedKeys(f);
        QTest::keyClick(&game, Qt::Key(key));
        QCOMPARE(game.palabra().toString(), aymara);
        QCOMPARE(f.text("Text5"), mask);
        QCOMPARE(f.text("Text4"), tries);
        QVERIFY(!f.shown("Picture1"));
        // No grapheme key was pressed: no key was greyed.
        QVERIFY(usedKeys(f) <= coversBefore);
        QCOMPARE(currentName(game).left(8), QStringLiteral("Image10_"));
    }

    // At the end of the category Siguiente is not usable: Page Down does
    // nothing, and costs no try.
    void pageDownAtTheEndOfTheCategory()
    {
        GameFixture f({{"uta", "casa", "animal", {}, {}}});
        f.choose(2);
        ConObj &game = f.aceptar();
        QTest::keyClicks(&game, "uta");
        f.marchoso(1).fireAnimationEnd();
        // There is only one record, so this Siguiente reaches the end, after which Siguiente is no
        // longer usable.
        QTest::keyClick(&game, Qt::Key_PageDown); // Siguiente: the end
        const QString tries = f.text("Text4");
        const qsizetype sounds = f.sound().played.size();
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(&game, Qt::Key_PageDown);
        QCOMPARE(f.text("Text4"), tries);
        QCOMPARE(f.sound().played.size(), sounds);
    }

    void escapeClosesTheCompletionPanel()
    {
        GameFixture f({{"uta", "casa", "animal", {}, {}}});
        f.choose(2);
        ConObj &game = f.aceptar();
        QTest::keyClicks(&game, "uta");
        // The animation-end handler is called directly here, which brings up Picture1 just as
        // fireAnimationEnd does elsewhere.
        runHandler([&] { game.Marchoso1_AnimationEnd(0); });
        QVERIFY(f.shown("Picture1"));
        QTest::keyClick(&game, Qt::Key_Escape);
        QVERIFY(!f.shown("Picture1"));
    }

    void ringOnlyWhileTheKeyboardIsUsed()
    {
        GameFixture f({{"uta", "casa", "animal", {}, {}}});
        f.choose(2);
        ConObj &game = f.aceptar();
        QVERIFY(!ringShown(game));
        QVERIFY(f.shown("Marchoso2"));
        QTest::keyClick(&game, Qt::Key_Tab);
        QVERIFY(ringShown(game));
        // Once the keyboard is used the Marchoso2 instructions are hidden, as they are for the
        // pointer.
        QVERIFY(!f.shown("Marchoso2")); // the instructions give way as to the pointer
        // Moving the pointer hides the ring again.
        QTest::mouseMove(&game, QPoint(5, 5));
        QVERIFY(!ringShown(game));
    }
};

QTEST_MAIN(TestKeyFocus)
#include "tst_key_focus.moc"
