// The game window's signals, which the spoken feedback follows: each event
// gives its signal once, in the order of the clicks, and only after the
// handler that the click runs has done its work.
#include "game/con_obj.h"
#include "game/grapheme_key.h"
#include "rules/keyboard_table.h"
#include "support/game_fixture.h"
#include "support/keys.h"

#include <QPushButton>
#include <QTest>

using namespace korivanta;

namespace {

// Records each signal with what the window shows as it comes: the handler's
// work must already be visible then.
class SignalLog : public QObject {
public:
    // Each connection logs the signal's name along with a check of what the window shows at that
    // moment. A key must already be marked used, Siguiente hidden for a new word, the completion
    // panel shown or gone, the mask equal to the lost word, and the chart open or closed.
    explicit SignalLog(ConObj &game) : m_game(game)
    {
        connect(&game, &ConObj::keyPressed, this, [this](int key) {
            // The key number indexes kKeyboard, whose UTF-16 grapheme names the key, so a press of
            // key "u" logs "keyPressed u" as in the expected rows.
            log(QStringLiteral("keyPressed %1").arg(QString::fromUtf16(kKeyboard[key].grapheme)), m_game.keyUsed(key));
        });
        connect(&game, &ConObj::wordShown, this,
                [this] { log(QStringLiteral("wordShown"), m_game.nextButton()->isHidden()); });
        connect(&game, &ConObj::wordCompleted, this,
                [this] { log(QStringLiteral("wordCompleted"), m_game.completionShown()); });
        connect(&game, &ConObj::wordLost, this,
                [this] { log(QStringLiteral("wordLost"), m_game.maskText() == m_game.currentWord()); });
        connect(&game, &ConObj::completionClosed, this,
                [this] { log(QStringLiteral("completionClosed"), !m_game.completionShown()); });
        connect(&game, &ConObj::chartOpened, this, [this] { log(QStringLiteral("chartOpened"), m_game.chartShown()); });
        connect(&game, &ConObj::chartClosed, this,
                [this] { log(QStringLiteral("chartClosed"), !m_game.chartShown()); });
    }

    // Every signal in the order it arrived, compared whole against the expected list, so a
    // repeated or missing signal fails.
    QStringList seen;
    // Must stay empty: any name here came while its check still saw the window unchanged.
    QStringList beforeHandler; // signals that came before their handler's work showed

private:
    // handlerDone is the check taken when the signal arrives, not later, so a handler that signals
    // first and updates afterwards is caught.
    void log(const QString &name, bool handlerDone)
    {
        seen << name;
        if (!handlerDone)
            beforeHandler << name;
    }

    // Held by reference, so the log must not outlive the game it watches; the test declares it
    // after the game for that reason.
    ConObj &m_game;
};

// Turns a step name into what the learner does; any name not listed is taken as a grapheme and
// goes through keyFor to its key button. "hand ends" fires the end of the animation on
// marchoso(1).
void click(ConObj &game, const QString &step, GameFixture &f)
{
    if (step == u"chart")
        emit game.chartButton()->clicked();
    else if (step == u"chart back")
        game.chartBackButton()->click();
    else if (step == u"next")
        emit game.nextButton()->clicked();
    else if (step == u"answer")
        emit game.answerButton()->clicked();
    else if (step == u"wali")
        game.completionButton()->click();
    else if (step == u"pointer on buttons")
        emit game.pointerArea()->mouseMoved(0, 0);
    else if (step == u"hand ends")
        f.marchoso(1).fireAnimationEnd();
    else
        emit game.keyButton(keyFor(step))->clicked();
}

} // namespace

class TestWindowSignals : public QObject {
    Q_OBJECT
private slots:
    // A miss and a hand ending mid-word add no signal of their own, and a second pointer move
    // after the panel has closed adds no second completionClosed.
    void oneSignalPerEventAfterItsHandler_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("a hit") << QStringList{"u"} << QStringList{"keyPressed u"};
        QTest::newRow("a miss") << QStringList{"k"} << QStringList{"keyPressed k"};
        QTest::newRow("chart opened and closed")
            << QStringList{"chart", "chart back"} << QStringList{"chartOpened", "chartClosed"};
        QTest::newRow("hand ends on part of the word") << QStringList{"u", "hand ends"} << QStringList{"keyPressed u"};
        QTest::newRow("word completed") << QStringList{"u", "t", "a", "hand ends"}
                                        << QStringList{"keyPressed u", "keyPressed t", "keyPressed a", "wordCompleted"};
        QTest::newRow("panel closed by wali")
            << QStringList{"u", "t", "a", "hand ends", "wali"}
            << QStringList{"keyPressed u", "keyPressed t", "keyPressed a", "wordCompleted", "completionClosed"};
        QTest::newRow("panel closed by the pointer, once")
            << QStringList{"u", "t", "a", "hand ends", "pointer on buttons", "pointer on buttons"}
            << QStringList{"keyPressed u", "keyPressed t", "keyPressed a", "wordCompleted", "completionClosed"};
        QTest::newRow("pointer with no panel") << QStringList{"pointer on buttons"} << QStringList{};
        QTest::newRow("next word") << QStringList{"u", "t", "a", "hand ends", "wali", "next"}
                                   << QStringList{"keyPressed u",  "keyPressed t",     "keyPressed a",
                                                  "wordCompleted", "completionClosed", "wordShown"};
        QTest::newRow("word lost") << QStringList{"k", "l", "m", "answer"}
                                   << QStringList{"keyPressed k", "keyPressed l", "keyPressed m", "wordLost"};
    }
    void oneSignalPerEventAfterItsHandler()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        // Two words, so that "next" after completing uta has a word to show.
        GameFixture f({{"uta", "casa", "animal", {}, {}}, {"qarwa", "llama", "animal", {}, {}}});
        f.choose(2);
        ConObj &game = f.aceptar();
        // Created after aceptar, so signals from opening the category are not in the log.
        SignalLog log(game);
        for (const QString &step : steps)
            click(game, step, f);
        QCOMPARE(log.seen, expected);
        QCOMPARE(log.beforeHandler, QStringList{});
    }

    // Each key says which key it is, whatever its place among the window's
    // children.
    void keysKnowTheirNumbers()
    {
        GameFixture f({{"uta", "casa", "animal", {}, {}}});
        f.choose(2);
        ConObj &game = f.aceptar();
        // For every keyboard entry, the button must report its own index, be named Image10_
        // followed by that index, and the cover of the entry's overlay must report that overlay.
        for (int i = 0; i < int(kKeyboard.size()); ++i) {
            QCOMPARE(game.keyButton(i)->key(), i);
            QCOMPARE(game.keyButton(i)->objectName(), QStringLiteral("Image10_%1").arg(i));
            QCOMPARE(game.keyCover(kKeyboard[i].overlay)->overlay(), kKeyboard[i].overlay);
        }
    }
};

QTEST_MAIN(TestWindowSignals)
#include "tst_window_signals.moc"
