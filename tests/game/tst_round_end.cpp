// The end of a round: the round's panel (for a learner, or for everyone with
// the teacher's switch), its groups and stars, "Practicar" over the learner's
// due words, "Otra vez", "Volver", Escape, and the keyboard taking no guess.
// Without a learner and with the switch off, the end is the board left empty.
#include "game/announcements.h"
#include "game/con_obj.h"
#include "game/grapheme_key.h"
#include "game/image_control.h"
#include "game/key_focus.h"
#include "game/round_panel.h"
#include "game/round_result.h"
#include "support/game_fixture.h"
#include "support/keys.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace korivanta;

namespace {

const QString kPraise = QStringLiteral("c:\\Trab_zumel\\sonido\\bien.wav");
constexpr int kAnimalCode = 4; // Option 2 of the menu

QList<WordRow> animals()
{
    return {{"anu", "perro", "animal", {}, {}},
            {"uta", "casa", "animal", {}, {}},
            {"phisi", "gato", "animal", {}, {}},
            {"ch'iwi", "sombra", "animal", {}, {}},
            {"uta", "casa", "hogar", {}, {}}};
}

struct Who {
    bool learner = false;
    bool endPanel = false;
    QList<classroom::PlayRecord> history;
};

ConObj &start(GameFixture &f, const Who &who)
{
    f.flow().setConObjCreatedHook([who](ConObj &game) {
        ClassroomSettings settings;
        settings.endPanel = who.endPanel;
        game.setClassroomSettings(settings);
        if (who.learner) {
            game.setLearner(classroom::Learner{QStringLiteral("L1"), QStringLiteral("Ana"), {}});
            game.setPlayHistory([history = who.history] { return history; });
        }
    });
    f.choose(2);
    return f.aceptar();
}

void press(ConObj &game, const QString &grapheme)
{
    emit game.keyButton(keyFor(grapheme))->clicked();
}

void next(ConObj &game)
{
    emit game.nextButton()->clicked();
}

// anu at the first try, uta after a miss, phisi by its answer, ch'iwi left
// with Siguiente; then Siguiente past the last word.
void playScriptedRound(GameFixture &f)
{
    ConObj &game = f.game();
    for (const char *g : {"a", "n", "u"})
        press(game, QString::fromLatin1(g));
    f.marchoso(1).fireAnimationEnd();
    next(game);
    for (const char *g : {"k", "u", "t", "a"})
        press(game, QString::fromLatin1(g));
    next(game);
    press(game, QStringLiteral("k"));
    emit game.answerButton()->clicked();
    next(game);
    QCOMPARE(game.currentWord(), QStringLiteral("ch'iwi"));
    next(game);
    QVERIFY(game.currentWord().isEmpty());
}

classroom::PlayRecord played(const QString &word, bool missed, int daysAgo, const QString &learner = "L1")
{
    classroom::PlayRecord r;
    r.id = classroom::newRecordId();
    r.learnerId = learner;
    r.word = word;
    r.categoria = kAnimalCode;
    r.presses = {{QStringLiteral("a"), !missed}};
    r.outcome = classroom::Outcome::Completed;
    r.playedAt = QDateTime::currentDateTimeUtc().addDays(-daysAgo);
    return r;
}

QStringList wordsUntilTheEnd(ConObj &game)
{
    QStringList words;
    while (!game.currentWord().isEmpty()) {
        words << game.currentWord();
        next(game);
    }
    return words;
}

} // namespace

class TestRoundEnd : public QObject {
    Q_OBJECT
private slots:
    void starsOfARound_data()
    {
        QTest::addColumn<QList<int>>(
            "ends"); // per word: 0 first try, 1 after misses, 2 not completed, 3 answer then found
        QTest::addColumn<int>("stars");
        QTest::addRow("no word") << QList<int>{} << 0;
        QTest::addRow("all at the first try") << QList<int>{0, 0, 0} << 3;
        QTest::addRow("all found, one after misses") << QList<int>{0, 1, 0} << 2;
        QTest::addRow("one not found") << QList<int>{0, 0, 2} << 1;
        QTest::addRow("none found") << QList<int>{2, 2} << 0;
        QTest::addRow("found after its answer shown") << QList<int>{0, 3} << 1;
    }
    void starsOfARound()
    {
        QFETCH(QList<int>, ends);
        QFETCH(int, stars);
        RoundResult round;
        for (int end : ends) {
            round.begin(QStringLiteral("w"), QStringLiteral("p"));
            if (end == 3)
                round.answerShown();
            if (end != 2) {
                round.completed(end == 1);
                round.completed(false); // a second completion changes nothing
            }
        }
        QCOMPARE(round.stars(), stars);
        QCOMPARE(round.wordsThatEnded(WordEnd::FirstTry).size(), ends.count(0));
    }

    // Who gets the panel, and whether a key press at the end takes a guess
    // (a sound, a grey cover and a try), with the panel and once it is closed.
    void endOfTheCategory_data()
    {
        QTest::addColumn<bool>("learner");
        QTest::addColumn<bool>("endPanel");
        QTest::addColumn<bool>("panel");
        QTest::addColumn<bool>("guessAfterClosing");
        QTest::addRow("nobody, switch off: the empty board") << false << false << false << true;
        QTest::addRow("nobody, switch on") << false << true << true << false;
        QTest::addRow("learner, switch off") << true << false << true << true;
        QTest::addRow("learner, switch on") << true << true << true << false;
    }
    void endOfTheCategory()
    {
        QFETCH(bool, learner);
        QFETCH(bool, endPanel);
        QFETCH(bool, panel);
        QFETCH(bool, guessAfterClosing);
        GameFixture f(animals());
        ConObj &game = start(f, {learner, endPanel, {}});
        QSignalSpy ended(&game, &ConObj::roundEnded);
        QSignalSpy keys(&game, &ConObj::keyPressed);
        playScriptedRound(f);
        QCOMPARE(game.roundPanelShown(), panel);
        QCOMPARE(ended.size(), panel ? 1 : 0);
        QVERIFY(!game.nextButton()->isEnabled());
        if (!panel)
            QVERIFY(!game.roundPanel());

        // Whether a press of the key took a guess; every sign of one agrees.
        bool consistent = true;
        auto guessTaken = [&](const QString &grapheme) {
            f.sound().played.clear();
            keys.clear();
            const QString tries = f.text(QStringLiteral("Text4"));
            press(game, grapheme);
            const bool taken = !f.sound().played.isEmpty();
            consistent = consistent && !keys.isEmpty() == taken && game.keyUsed(keyFor(grapheme)) == taken &&
                         (f.text(QStringLiteral("Text4")) != tries) == taken;
            return taken;
        };
        if (panel) {
            QVERIFY(!guessTaken(QStringLiteral("m")));
            // Typed letters go nowhere either.
            f.sound().played.clear();
            game.keyFocus()->handleKey(Qt::Key_S, QStringLiteral("s"));
            QVERIFY(f.sound().played.isEmpty());
            QVERIFY(!game.keyUsed(keyFor(QStringLiteral("s"))));
            game.keyFocus()->handleKey(Qt::Key_Escape, QString());
            QVERIFY(!game.roundPanelShown());
            QVERIFY(game.currentWord().isEmpty());
            QVERIFY(!game.nextButton()->isEnabled());
        }
        QCOMPARE(guessTaken(QStringLiteral("p")), guessAfterClosing);
        QVERIFY(consistent);
    }

    // A whole category at the first try (25 words) fits above the buttons,
    // and the panel leaves Siguiente's button uncovered.
    void longRoundFitsThePanel()
    {
        GameFixture f(animals());
        ConObj &game = start(f, {false, true, {}});
        playScriptedRound(f);
        RoundPanel &panel = *game.roundPanel();
        RoundResult round;
        QStringList words;
        for (int i = 0; i < 25; ++i) {
            words << QStringLiteral("wawa%1").arg(i);
            round.begin(words.last(), QStringLiteral("palabra %1").arg(i));
            round.completed(false);
        }
        panel.showRound(round, true);
        QCOMPARE(panel.groupText(WordEnd::FirstTry), words.join(QStringLiteral(", ")));
        auto *group = panel.findChild<QLabel *>(QStringLiteral("RoundGroup0"));
        QVERIFY(group);
        panel.layout()->activate();
        QVERIFY2(group->heightForWidth(group->width()) <= group->height(),
                 qPrintable(QStringLiteral("%1 > %2").arg(group->heightForWidth(group->width())).arg(group->height())));
        QVERIFY(!panel.geometry().intersects(game.nextButton()->geometry()));
    }

    void panelShowsTheRound()
    {
        GameFixture f(animals());
        ConObj &game = start(f, {false, true, {}});
        auto *announcements = game.findChild<Announcements *>(QStringLiteral("announcements"));
        QVERIFY(announcements);
        playScriptedRound(f);
        // The praise for anu's completion, then once for the end.
        QCOMPARE(f.sound().played.count(kPraise), 2);
        QCOMPARE(f.sound().played.last(), kPraise);
        const RoundPanel &panel = *game.roundPanel();
        QCOMPARE(panel.groupText(WordEnd::FirstTry), QStringLiteral("anu (perro)"));
        QCOMPARE(panel.groupText(WordEnd::WithMisses), QStringLiteral("uta (casa)"));
        QCOMPARE(panel.groupText(WordEnd::NotCompleted), QStringLiteral("phisi (gato)\nch'iwi (sombra)"));
        QCOMPARE(panel.stars(), 1);
        QVERIFY(!panel.practiceButton()->isVisibleTo(&game)); // nobody to practise
        QCOMPARE(announcements->said().last(), panel.sentence());
        QVERIFY(panel.sentence().contains(QStringLiteral("A la primera: perro")));
        QVERIFY(panel.sentence().contains(QStringLiteral("Sin completar: gato, sombra")));
        QVERIFY(panel.geometry().intersects(game.keyButton(keyFor(QStringLiteral("a")))->geometry()));
    }

    // Practicar plays exactly the learner's due words, in the schedule's
    // order, and ends again on the panel.
    void practiceOffersTheDueWords()
    {
        GameFixture f(animals());
        const QList<classroom::PlayRecord> history{
            played(QStringLiteral("uta"), true, 1),        // missed yesterday: due
            played(QStringLiteral("ch'iwi"), true, 2),     // missed before: due first
            played(QStringLiteral("anu"), false, 0),       // well today: due in a day
            played(QStringLiteral("phisi"), true, 1, "L2") // another learner's
        };
        ConObj &game = start(f, {true, false, history});
        QCOMPARE(wordsUntilTheEnd(game).size(), 4);
        RoundPanel *panel = game.roundPanel();
        QVERIFY(panel && game.roundPanelShown());
        QVERIFY(panel->practiceButton()->isVisibleTo(&game));
        QCOMPARE(panel->buttons().first(), panel->practiceButton());

        QSignalSpy shown(&game, &ConObj::wordShown);
        panel->practiceButton()->click();
        QCOMPARE(shown.size(), 1);
        QVERIFY(!game.roundPanelShown());
        QCOMPARE(game.scoreText(), QStringLiteral("0"));
        QCOMPARE(game.currentWord(), QStringLiteral("ch'iwi"));
        QCOMPARE(f.text(QStringLiteral("Text4")), QStringLiteral("6"));
        // Played like a category: a miss costs a try.
        press(game, QStringLiteral("p"));
        QCOMPARE(f.text(QStringLiteral("Text4")), QStringLiteral("5"));
        QCOMPARE(wordsUntilTheEnd(game), (QStringList{"ch'iwi", "uta"}));
        QVERIFY(game.roundPanelShown());
        QCOMPARE(game.round().words().size(), 2);
        // "Otra vez" after practice plays the practice words again.
        game.roundPanel()->againButton()->click();
        QCOMPARE(wordsUntilTheEnd(game), (QStringList{"ch'iwi", "uta"}));
    }

    void practiceOnlyWithDueWords()
    {
        GameFixture f(animals());
        ConObj &game = start(f, {true, false, {played(QStringLiteral("anu"), false, 0)}});
        wordsUntilTheEnd(game);
        QVERIFY(game.roundPanelShown());
        QVERIFY(!game.roundPanel()->practiceButton()->isVisibleTo(&game));
        QVERIFY(game.dueWordsToday().isEmpty());
    }

    void otraVezRestartsTheCategory()
    {
        GameFixture f(animals());
        ConObj &game = start(f, {false, true, {}});
        for (const char *g : {"a", "n", "u"})
            press(game, QString::fromLatin1(g));
        QVERIFY(game.scoreText() != QStringLiteral("0"));
        wordsUntilTheEnd(game);
        game.roundPanel()->againButton()->click();
        QVERIFY(!game.roundPanelShown());
        QCOMPARE(game.currentWord(), QStringLiteral("anu"));
        QCOMPARE(game.scoreText(), QStringLiteral("0"));
        QVERIFY(game.nextButton()->isEnabled());
        QCOMPARE(game.round().words().size(), 1);
        // The keys take guesses again.
        f.sound().played.clear();
        press(game, QStringLiteral("a"));
        QCOMPARE(f.sound().played.size(), 1);
        QCOMPARE(wordsUntilTheEnd(game), (QStringList{"anu", "uta", "phisi", "ch'iwi"}));
    }

    void volverGoesBackToTheMenu()
    {
        GameFixture f(animals());
        ConObj &game = start(f, {false, true, {}});
        wordsUntilTheEnd(game);
        game.roundPanel()->backButton()->click();
        QVERIFY(game.isHidden());
        QVERIFY(f.form1().isVisible());
        QCOMPARE(game.scoreText(), QStringLiteral("0"));
        // The next category starts without the panel.
        f.choose(2);
        ConObj &again = f.aceptar();
        QVERIFY(!again.roundPanelShown());
        QCOMPARE(again.currentWord(), QStringLiteral("anu"));
    }

    // The panel's buttons by the keyboard: Tab and the arrows go among them
    // only, Enter presses, each has its accessible name.
    void keyboardReachesTheButtons()
    {
        GameFixture f(animals());
        ConObj &game = start(f, {false, true, {}});
        wordsUntilTheEnd(game);
        RoundPanel *panel = game.roundPanel();
        QVERIFY(game.roundPanelShown());
        QCOMPARE(game.keyFocus()->current(), panel->againButton());
        QStringList names;
        for (QPushButton *b : panel->buttons())
            names << b->accessibleName();
        QCOMPARE(names, (QStringList{"Otra vez", "Volver", "wali"}));
        game.keyFocus()->handleKey(Qt::Key_Tab, QString());
        QCOMPARE(game.keyFocus()->current(), panel->backButton());
        game.keyFocus()->handleKey(Qt::Key_Right, QString());
        QCOMPARE(game.keyFocus()->current(), panel->closeButton());
        game.keyFocus()->handleKey(Qt::Key_Tab, QString());
        QCOMPARE(game.keyFocus()->current(), panel->againButton());
        game.keyFocus()->handleKey(Qt::Key_Return, QString());
        QVERIFY(!game.roundPanelShown());
        QCOMPARE(game.currentWord(), QStringLiteral("anu"));
    }
};

QTEST_MAIN(TestRoundEnd)
#include "tst_round_end.moc"
