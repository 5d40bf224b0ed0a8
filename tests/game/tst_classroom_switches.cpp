// The teacher's classroom switches in the game window's handlers: each switch
// off plays as the game always has, each switch on changes only what it is for.
#include "game/announcements.h"
#include "game/con_obj.h"
#include "game/grapheme_key.h"
#include "game/image_control.h"
#include "support/game_fixture.h"
#include "support/keys.h"
#include "ui/modulo1.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

using namespace korivanta;

namespace {

// A game over `rows` (category "animal", Option 2) whose window has the given
// switches from its creation.
ConObj &startWith(GameFixture &f, const ClassroomSettings &settings)
{
    // The hook is set before Aceptar so the window has the switches before it shows its first
    // word. The lambda keeps its own copy of the settings, so the caller's argument need not
    // outlive this call.
    f.flow().setConObjCreatedHook([settings](ConObj &game) { game.setClassroomSettings(settings); });
    f.choose(2);
    return f.aceptar();
}

// Builds one row per word: the word, the same word with "es_" in front, the category "animal", and
// two empty fields. The rows keep the order of the list, which the order tests rely on.
QList<WordRow> animals(const QStringList &words)
{
    QList<WordRow> rows;
    for (const QString &w : words)
        rows.append({w, QStringLiteral("es_") + w, "animal", {}, {}});
    return rows;
}

// Goes through the window's key handler for the key that keyFor gives for this grapheme, as a
// click on the on-screen keyboard would.
void press(ConObj &game, const QString &grapheme)
{
    runHandler([&] { game.Image10_Click(keyFor(grapheme)); });
}

// The words of the category in the order Siguiente brings them.
QStringList wordsInOrder(ConObj &game)
{
    // Gives the words in order. Siguiente is clicked whether or not the word was guessed.
    QStringList order;
    // The loop ends only when currentWord() is empty, which is how the end of the category shows
    // here. If Siguiente never cleared it, the loop would not stop.
    while (!game.currentWord().isEmpty()) {
        order << game.currentWord();
        runHandler([&] { game.Image6_Click(); });
    }
    return order;
}

} // namespace

// Each test starts a fresh fixture and window, so no switch or score carries from one row to the
// next.
class TestClassroomSwitches : public QObject {
    Q_OBJECT
private slots:
    void allOffByDefault()
    {
        // The default settings are all switches off and a count of zero. This is the baseline
        // every "off" row below compares against.
        QCOMPARE(ClassroomSettings{}, (ClassroomSettings{false, false, false, 0, false}));
        GameFixture f(animals({"anu"}));
        f.choose(2);
        // With no hook, the window that Aceptar makes carries exactly the default settings.
        QCOMPARE(f.aceptar().classroomSettings(), ClassroomSettings{});
    }

    // Per press: the hit or miss sign, the mask box and the tries box.
    void reviewByKeys_data()
    {
        // The rows hold the state after each press. "startMask" and the starting tries are checked
        // before any key is pressed.
        QTest::addColumn<bool>("byKeys");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("startMask");
        QTest::addColumn<QStringList>("pressed");
        QTest::addColumn<QList<bool>>("hits");
        QTest::addColumn<QStringList>("masks");
        QTest::addColumn<QStringList>("tries");
        QTest::addColumn<QString>("score");
        QTest::addColumn<bool>("completed");
        // With the switch off, the word is matched letter by letter. "p" uncovers the first letter
        // of "phisi" as a hit, leaves the 5 tries as they were, and scores 75.
        QTest::addRow("off: p finds the p of ph") << false << "phisi"
                                                  << "....." << QStringList{"p"} << QList<bool>{true}
                                                  << QStringList{"p...."} << QStringList{"5"} << "75" << false;
        // With the switch on, the mask starts with one dot per key of the word (ph, i, s, i: 4),
        // and the tries start at 4. "p" is not a key of the word, so it is a miss: 4 becomes 3.
        // "ph", "i" and "s" then complete it with a score of 250.
        QTest::addRow("on: phisi key by key")
            << true << "phisi"
            << "...." << QStringList{"p", "ph", "i", "s"} << QList<bool>{false, true, true, true}
            << QStringList{"....", "ph...", "phi.i", "phisi"} << QStringList{"3", "3", "3", "3"} << "250" << true;
        QTest::addRow("off: ch finds the ch of chh") << false << "chhichhi"
                                                     << "........" << QStringList{"ch"} << QList<bool>{true}
                                                     << QStringList{"ch..ch.."} << QStringList{"8"} << "100" << false;
        // "chhichhi" has 4 keys (chh, i, chh, i). A miss on "ch" takes it from 4 to 3 tries, and
        // "chh" uncovers both of its places at once.
        QTest::addRow("on: chhichhi key by key")
            << true << "chhichhi"
            << "...." << QStringList{"ch", "chh", "i"} << QList<bool>{false, true, true}
            << QStringList{"....", "chh.chh.", "chhichhi"} << QStringList{"3", "3", "3"} << "200" << true;
        QTest::addRow("off: k finds the k of k'") << false << "k'ank'a"
                                                  << "......." << QStringList{"k"} << QList<bool>{true}
                                                  << QStringList{"k...k.."} << QStringList{"7"} << "100" << false;
        // "k'ank'a" has 5 keys (k', a, n, k', a), so the tries start at 5. The miss on "k" leaves
        // 4.
        QTest::addRow("on: k'ank'a key by key")
            << true << "k'ank'a"
            << "....." << QStringList{"k", "k'", "a", "n"} << QList<bool>{false, true, true, true}
            << QStringList{".....", "k'..k'.", "k'a.k'a", "k'ank'a"} << QStringList{"4", "4", "4", "4"} << "275"
            << true;
        QTest::addRow("off: l finds both l of ll") << false << "llama"
                                                   << "....." << QStringList{"l"} << QList<bool>{true}
                                                   << QStringList{"ll..."} << QStringList{"5"} << "100" << false;
        QTest::addRow("on: llama key by key")
            << true << "llama"
            << "...." << QStringList{"l", "ll", "a", "m"} << QList<bool>{false, true, true, true}
            << QStringList{"....", "ll...", "lla.a", "llama"} << QStringList{"3", "3", "3", "3"} << "250" << true;
        QTest::addRow("on: the tries are the keys and run out")
            << true << "phisi"
            << "...." << QStringList{"p", "t", "k", "q"} << QList<bool>{false, false, false, false}
            << QStringList{"....", "....", "....", "...."} << QStringList{"3", "2", "1", "0"} << "0" << false;
    }
    void reviewByKeys()
    {
        QFETCH(bool, byKeys);
        QFETCH(QString, word);
        QFETCH(QString, startMask);
        QFETCH(QStringList, pressed);
        QFETCH(QList<bool>, hits);
        QFETCH(QStringList, masks);
        QFETCH(QStringList, tries);
        QFETCH(QString, score);
        QFETCH(bool, completed);
        GameFixture f(animals({word}));
        ClassroomSettings settings;
        settings.reviewByKeys = byKeys;
        ConObj &game = startWith(f, settings);
        QCOMPARE(f.text("Text5"), startMask);
        QCOMPARE(f.text("Text4"), QString::number(startMask.size()));
        // Each row's lists are indexed by press, so hits, masks and tries must have as many
        // entries as pressed.
        for (qsizetype i = 0; i < pressed.size(); ++i) {
            // The sign left by the press before would otherwise still show, and the
            // Image73/Image74 checks would not be about this press alone.
            runHandler([&] { game.Image10_MouseMove(0); }); // takes the last sign away
            // Clearing the sounds first makes the count below exactly the sounds of this one
            // press.
            f.sound().played.clear();
            press(game, pressed[i]);
            QCOMPARE(f.sound().played.size(), 1); // every press is spoken
            QCOMPARE(f.shown("Image73"), hits[i]);
            QCOMPARE(f.shown("Image74"), !hits[i]);
            QCOMPARE(f.text("Text5"), masks[i]);
            // The mask is checked both in the box and through mascara(), so the text shown and the
            // game's state must agree.
            QCOMPARE(game.mascara(), masks[i]);
            QCOMPARE(f.text("Text4"), tries[i]);
        }
        QCOMPARE(f.text("Text3"), score);
        // Respuesta shows exactly when the last tries value is "0". Hits with tries left never
        // bring it up.
        QCOMPARE(f.shown("Image7"), tries.last() == QLatin1String("0"));
        // Picture1 and Siguiente come only once the animation end fires, and only if the word was
        // completed.
        f.marchoso(1).fireAnimationEnd();
        QCOMPARE(f.shown("Picture1"), completed);
        QCOMPARE(f.shown("Image6"), completed);
    }

    // What a screen reader hears follows the search the keyboard makes.
    void announcementsFollowTheReview_data()
    {
        QTest::addColumn<bool>("byKeys");
        QTest::addColumn<QStringList>("said");
        // Off: "p" is a hit on "phisi" and scores 75, then "ph" scores again to 150.
        QTest::addRow("off") << false
                             << QStringList{"Bien: p, una vez. p, oculta, oculta, oculta. Puntos: 75.",
                                            "Bien: p aspirada, una vez. p aspirada, oculta, oculta, oculta. Puntos: "
                                            "150."};
        // On: "p" is a miss that costs one of the four lives, and "ph" is the first hit, so the
        // score is only 75.
        QTest::addRow("on") << true
                            << QStringList{"No está p. Quedan tres vidas.",
                                           "Bien: p aspirada, una vez. p aspirada, oculta, oculta, oculta. Puntos: "
                                           "75."};
    }
    void announcementsFollowTheReview()
    {
        QFETCH(bool, byKeys);
        QFETCH(QStringList, said);
        GameFixture f(animals({"phisi"}));
        ClassroomSettings settings;
        settings.reviewByKeys = byKeys;
        ConObj &game = startWith(f, settings);
        Announcements &heard = *game.findChild<Announcements *>();
        // The click signal of the key button is emitted, not the handler called, so the test
        // follows the path a real click takes to the announcements.
        emit game.keyButton(keyFor("p"))->clicked();
        QCOMPARE(heard.said().last(), said[0]);
        emit game.keyButton(keyFor("ph"))->clicked();
        QCOMPARE(heard.said().last(), said[1]);
        // Both ways end with "ph" shown, so only the announcements and the score differ between
        // the rows.
        QCOMPARE(game.maskLetters(), QStringLiteral("ph..."));
    }

    // After the answer shows up, Respuesta gives the word; it goes away with Siguiente.
    void answerAfterMisses_data()
    {
        QTest::addColumn<int>("misses");
        QTest::addColumn<QStringList>("pressed");
        QTest::addColumn<QList<bool>>("answerShown"); // after each press
        // Off: "uma" has 3 tries, and Respuesta appears only when "p", the third miss, uses up the
        // last one.
        QTest::addRow("off: only when the tries run out")
            << 0 << QStringList{"x", "k", "p"} << QList<bool>{false, false, true};
        QTest::addRow("after 2 misses") << 2 << QStringList{"x", "k"} << QList<bool>{false, true};
        // "a" and "m" are hits in "uma". Respuesta waits for the second miss, "k", the fourth
        // press.
        QTest::addRow("hits do not count")
            << 2 << QStringList{"a", "x", "m", "k"} << QList<bool>{false, false, false, true};
        QTest::addRow("after 1 miss") << 1 << QStringList{"a", "x"} << QList<bool>{false, true};
        // A count of 5 is never reached on a 3-try word, so the tries running out decides, as when
        // the switch is off.
        QTest::addRow("more than the tries: when they run out")
            << 5 << QStringList{"x", "k", "p"} << QList<bool>{false, false, true};
    }
    void answerAfterMisses()
    {
        QFETCH(int, misses);
        QFETCH(QStringList, pressed);
        QFETCH(QList<bool>, answerShown);
        GameFixture f(animals({"uma", "anu"}));
        ClassroomSettings settings;
        settings.answerAfterMisses = misses;
        ConObj &game = startWith(f, settings);
        for (qsizetype i = 0; i < pressed.size(); ++i) {
            press(game, pressed[i]);
            QCOMPARE(f.shown("Image7"), answerShown[i]);
        }
        // The tries are read before Respuesta so the test can show that giving the answer costs no
        // try.
        const QString tries = f.text("Text4");
        runHandler([&] { game.Image7_Click(); });
        QCOMPARE(f.text("Text5"), QStringLiteral("uma"));
        QCOMPARE(f.text("Text4"), tries);
        QVERIFY(f.shown("Image6"));
    }

    // The misses are counted for each word anew.
    void answerAfterMissesCountsPerWord()
    {
        // Two words, so Siguiente has a next word to bring and the count can be seen to start
        // over.
        GameFixture f(animals({"uma", "anu"}));
        ClassroomSettings settings;
        settings.answerAfterMisses = 2;
        ConObj &game = startWith(f, settings);
        press(game, "x");
        // Siguiente is clicked after one miss on "uma". If that miss carried over, the first miss
        // on "anu" would already bring Respuesta.
        runHandler([&] { game.Image6_Click(); });
        QCOMPARE(game.currentWord(), QStringLiteral("anu"));
        press(game, "x");
        QVERIFY(!f.shown("Image7"));
        press(game, "k");
        QVERIFY(f.shown("Image7"));
    }

    // A key clicked after the word is complete: a miss ("k") or a hit on the
    // complete word ("ch" inside "chh").
    void keyboardStillAfterCompletion_data()
    {
        QTest::addColumn<bool>("still");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("tries");
        QTest::addColumn<QString>("score");
        // Off: after "chhichhi" is complete, with 8 tries and 200 points, "k" still counts as a
        // miss (8 to 7).
        QTest::addRow("off: a miss costs a try") << false << "k"
                                                 << "7"
                                                 << "200";
        // Off: "ch" still counts as a hit on the complete word and adds 100 (200 to 300).
        QTest::addRow("off: a hit scores again") << false << "ch"
                                                 << "8"
                                                 << "300";
        QTest::addRow("on: a miss is no guess") << true << "k"
                                                << "8"
                                                << "200";
        QTest::addRow("on: a hit is no guess") << true << "ch"
                                               << "8"
                                               << "200";
    }
    void keyboardStillAfterCompletion()
    {
        QFETCH(bool, still);
        QFETCH(QString, key);
        QFETCH(QString, tries);
        QFETCH(QString, score);
        GameFixture f(animals({"chhichhi", "anu"}));
        ClassroomSettings settings;
        settings.keyboardStillAfterCompletion = still;
        ConObj &game = startWith(f, settings);
        // "chh" and "i" together uncover all 8 letters, since each key fills every place it
        // matches.
        press(game, "chh");
        press(game, "i");
        QCOMPARE(f.text("Text5"), QStringLiteral("chhichhi"));
        // The spy is made only after the word is complete, so it counts the one late click alone.
        QSignalSpy pressed(&game, &ConObj::keyPressed);
        f.sound().played.clear();
        const int k = keyFor(key);
        emit game.keyButton(k)->clicked();
        QCOMPARE(f.text("Text4"), tries);
        QCOMPARE(f.text("Text3"), score);
        QCOMPARE(f.sound().played.size(), still ? 0 : 1);
        // With the switch on, the late key is not marked used, makes no sound and emits no
        // keyPressed.
        QCOMPARE(game.keyUsed(k), !still);
        QCOMPARE(pressed.size(), still ? 0 : 1);

        // The next word takes guesses again.
        runHandler([&] { game.Image6_Click(); });
        QCOMPARE(game.currentWord(), QStringLiteral("anu"));
        f.sound().played.clear();
        press(game, "x");
        QCOMPARE(f.sound().played.size(), 1);
        // "anu" starts with 3 tries. A miss taking one shows the still keyboard was only for the
        // word that was complete.
        QCOMPARE(f.text("Text4"), QStringLiteral("2"));
    }

    // The keys stay still only once the word is whole, not after a hit.
    void keyboardStillOnlyOnAWholeWord()
    {
        GameFixture f(animals({"anu"}));
        ClassroomSettings settings;
        settings.keyboardStillAfterCompletion = true;
        ConObj &game = startWith(f, settings);
        // "a" is a hit but "anu" is not whole, so the following miss must still cost a try (3 to
        // 2).
        press(game, "a");
        press(game, "x");
        QCOMPARE(f.text("Text4"), QStringLiteral("2"));
    }

    void shuffledOrder_data()
    {
        QTest::addColumn<bool>("shuffled");
        QTest::addColumn<quint32>("seed");
        // The seed is passed to the window's shuffle generator, so each row gives the same order
        // every run.
        QTest::addRow("off: as stored") << false << 1u;
        QTest::addRow("on, seed 1") << true << 1u;
        QTest::addRow("on, seed 7") << true << 7u;
    }
    void shuffledOrder()
    {
        QFETCH(bool, shuffled);
        QFETCH(quint32, seed);
        const QStringList stored{"anu", "uma", "phisi", "llama", "wawa", "inti", "k'ank'a", "chhichhi"};
        GameFixture f(animals(stored));
        ClassroomSettings settings;
        settings.shuffledOrder = shuffled;
        // Captured by reference: settings and seed are locals of this test and outlive the
        // window's use of them.
        f.flow().setConObjCreatedHook([&](ConObj &game) {
            game.setClassroomSettings(settings);
            game.setShuffleGenerator(QRandomGenerator(seed));
        });
        f.choose(2);
        ConObj &game = f.aceptar();
        const QStringList first = wordsInOrder(game);
        // The count check comes before the sorted comparison, so a word shown twice with another
        // missing fails here.
        QCOMPARE(QStringList(first).size(), stored.size());
        QStringList sorted = first;
        sorted.sort();
        QStringList all = stored;
        all.sort();
        QCOMPARE(sorted, all); // each word once
        // The test expects the orders from seeds 1 and 7 to differ from the stored order. Off must
        // give the stored order exactly.
        QCOMPARE(first == stored, !shuffled);

        // A new round (Volver, then the category again) is a new order.
        runHandler([&] { game.Image40_Click(); });
        f.choose(2);
        f.aceptar();
        // The same window is played again. Its generator goes on from where the first round left
        // it, so with the switch on the order differs from the first round.
        const QStringList second = wordsInOrder(game);
        sorted = second;
        sorted.sort();
        QCOMPARE(sorted, all);
        QCOMPARE(second == first, !shuffled);
    }

    // Siguiente and Respuesta: greyed over the window's picture while idle.
    void greyButtons_data()
    {
        QTest::addColumn<bool>("grey");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("nextGreyed");
        QTest::addColumn<bool>("answerGreyed");
        QTest::addRow("off, new word") << false << "new" << false << false;
        QTest::addRow("on, new word: both idle") << true << "new" << true << true;
        QTest::addRow("on, word complete: Siguiente usable") << true << "complete" << false << true;
        QTest::addRow("on, tries out: Respuesta usable") << true << "lost" << true << false;
        QTest::addRow("on, category ended: Siguiente shown but disabled") << true << "ended" << true << false;
        QTest::addRow("off, category ended") << false << "ended" << false << false;
    }
    void greyButtons()
    {
        QFETCH(bool, grey);
        QFETCH(QString, state);
        QFETCH(bool, nextGreyed);
        QFETCH(bool, answerGreyed);
        GameFixture f(animals({"anu"}));
        // The window starts with all switches off. Grey is switched on only after the state is set
        // up, on the live window.
        ConObj &game = startWith(f, {});
        if (state == QLatin1String("complete")) {
            for (const char *g : {"a", "n", "u"})
                press(game, g);
            f.marchoso(1).fireAnimationEnd();
            // Command1 is clicked so the pixels at Siguiente's place are the button's own.
            runHandler([&] { game.Command1_Click(); }); // the panel lies over Siguiente
        } else if (state != QLatin1String("new")) {
            // "anu" has 3 tries, so three misses use them all up and bring up Respuesta.
            for (const char *g : {"x", "k", "p"})
                press(game, g);
        }
        // With only one word, the second Siguiente is at the end of the category. The last miss
        // and Respuesta then leave Siguiente shown but disabled, and Respuesta still usable.
        if (state == QLatin1String("ended")) {
            runHandler([&] { game.Image7_Click(); }); // shows Siguiente
            runHandler([&] { game.Image6_Click(); }); // to the end
            runHandler([&] { game.Image7_Click(); });
            runHandler([&] { game.Image6_Click(); }); // at the end: disabled
            press(game, "x");                         // Respuesta back
            runHandler([&] { game.Image7_Click(); }); // Siguiente shown, disabled
            QVERIFY(f.shown("Image6") && !game.nextButton()->isEnabled());
        }
        // Grabbed before and after the switch change, so any pixel difference comes only from the
        // grey setting.
        const QImage plain = game.grab().toImage();
        ClassroomSettings settings;
        settings.greyButtons = grey;
        game.setClassroomSettings(settings);
        const QImage drawn = game.grab().toImage();
        for (auto [button, greyed] : {std::pair{game.nextButton(), nextGreyed}, {game.answerButton(), answerGreyed}}) {
            const QRect r = button->geometry();
            // The centre pixel changes exactly when that button is expected greyed, and stays as
            // it was when the button is usable.
            QCOMPARE(drawn.pixel(r.center()) != plain.pixel(r.center()), greyed);
            // The pixel just outside the button's top-left corner must not change, so the grey
            // stays within the button's rectangle.
            QCOMPARE(drawn.pixel(r.topLeft() - QPoint(1, 1)), plain.pixel(r.topLeft() - QPoint(1, 1)));
        }
        // Off draws exactly what the window drew before the switches.
        if (!grey)
            QCOMPARE(drawn, plain);
    }
};

QTEST_MAIN(TestClassroomSwitches)
#include "tst_classroom_switches.moc"
