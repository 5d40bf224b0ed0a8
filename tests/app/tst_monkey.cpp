// A bounded monkey: a fixed seed drives many random events against the real
// windows (clicks and pointer moves delivered through the window system, so
// stacking decides who gets them; ends of the hand animation; handlers called
// directly). After every event the game's invariants must hold.
#define QTEST_QPA_MOUSE_HANDLING
#include "game/data_control.h"
#include "menu/form1.h"
#include "support/game_fixture.h"
#include "ui/modulo1.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>

#include <cmath>

using namespace korivanta;

namespace {

// Counts Qt warnings, critical and fatal messages from the moment the handler is installed. The
// loop checks it after every event, so the first complaint fails the run at the event that caused
// it.
int s_qtComplaints = 0;
// Holds the handler that was installed before countComplaints. Messages are still passed on to it,
// and cleanupTestCase puts it back.
QtMessageHandler s_previousHandler = nullptr;

// Every warning counts, except the offscreen platform's notes on what it
// cannot do (a right click on a text box opens its context menu, which asks
// the platform to raise the popup and grab the keyboard).
void countComplaints(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The note is recognised only by its opening words. Any offscreen-platform message that begins
    // this way is let through, whatever feature it names.
    const bool platformNote = message.startsWith(QLatin1String("This plugin does not support"));
    if ((type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) && !platformNote)
        ++s_qtComplaints;
    // Passing the message on keeps it visible in the test output. That happens only when a handler
    // was installed before.
    if (s_previousHandler)
        s_previousHandler(type, context, message);
}

// Reads an unsigned number from the environment. An unset or unparsable value (for example "abc"
// or "-5") gives the fallback, so a run can use another seed or length without rebuilding.
unsigned envNumber(const char *name, unsigned fallback)
{
    bool ok = false;
    const unsigned v = qEnvironmentVariable(name).toUInt(&ok);
    return ok ? v : fallback;
}

// Every play of this sound is reported at the end as a completion.
const QString kPraise = QStringLiteral("c:\\Trab_zumel\\sonido\\bien.wav");

// Mixes complete rows with rows that lack a picture, a sound or both. One row points at
// "falta.bmp" and another at "ch'uxna.bmp", and neither file is written below. Non-ASCII letters
// also appear, so the handlers meet missing and odd media.
QList<WordRow> realWords()
{
    auto pic = [](const char *name) { return QStringLiteral("c:\\Trab_zumel\\dibujos\\%1.bmp").arg(name); };
    auto snd = [](const char *name) { return QStringLiteral("c:\\Trab_zumel\\sonido\\palabras\\%1.wav").arg(name); };
    return {
        {"inti", "sol", "naturaleza", pic("inti"), snd("inti")},
        {"qullu", "cerro", "naturaleza", pic("qullu"), snd("qullu")},
        {"chacha", "hombre", "persona", pic("chacha"), snd("chacha")},
        {"warmi", "mujer", "persona", "", ""},
        {"anu", "perro", "animal", pic("anu"), snd("anu")},
        {"wank'u", "conejo", "animal", pic("falta"), snd("wank'u")},
        {"k'uti", "pulga", "insecto", pic("k'uti"), {}},
        {"chhichhillankha", "mosca", "insecto", {}, snd("chhichhillankha")},
        {"ch'iyara", "negro", "color", pic("ch'iyara"), snd("ch'iyara")},
        {QStringLiteral("ch'ux\u00f1a"), "verde", "color", pic("ch'uxna"), snd("ch'uxna")},
        {"kunturi", QStringLiteral("c\u00f3ndor"), "ave", pic("kunturi"), snd("kunturi")},
    };
}

} // namespace

class TestMonkey : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { s_previousHandler = qInstallMessageHandler(countComplaints); }
    void cleanupTestCase() { qInstallMessageHandler(s_previousHandler); }

    void randomEventsKeepTheGameWhole()
    {
        // The default seed makes every run repeat the same events. Each failure message names the
        // seed, so a failing run can be replayed.
        const quint32 seed = envNumber("KORIVANTA_MONKEY_SEED", 20240613);
        const int events = int(envNumber("KORIVANTA_MONKEY_EVENTS", 100000));
        QRandomGenerator random(seed);

        GameFixture f(realWords());
        const Qt::GlobalColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan};
        int c = 0;
        // Writes 60 by 45 pictures for seven words, cycling through five colours: the sixth,
        // ch'iyara, is red again like inti.
        for (const char *name : {"inti", "qullu", "chacha", "anu", "k'uti", "ch'iyara", "kunturi"})
            writePicture(f.driveC() + QStringLiteral("/Trab_zumel/dibujos/%1.bmp").arg(name), 60, 45, colours[c++ % 5]);
        // Taken before any event, so the end of the test can check that nothing in the random run
        // wrote to the database.
        const QByteArray databaseBefore = fileBytes(f.databasePath());

        // Every set-up of a word passes here: the tries of the new word are
        // the mark that they may only go down from.
        double wordTries = 0;
        int setups = 0;
        // Installed before any game window exists, so every ConObj made gets its reposition
        // wrapped. The wrapper runs the game's own Data1_Reposition first and only then reads
        // vidas. Reading it earlier would take the old word's tries as the new ceiling.
        f.flow().setConObjCreatedHook([&](ConObj &game) {
            game.data1().setRepositionHandler([&] {
                game.Data1_Reposition();
                wordTries = Modulo1::vidas.toDouble();
                ++setups;
            });
        });

        // The geometry of Salir is read once. Clicking it would end the program and cut the run
        // short, so randomPoint never picks a point inside it.
        const QRect salir = f.form1().findChild<QPushButton *>(QStringLiteral("Command2"))->geometry();
        int clicks = 0, soundsFromClicks = 0, moves = 0, animationEnds = 0, handlerCalls = 0, showings = 0;
        QElapsedTimer clock;
        clock.start();

        // Events go to the game window while it exists and is visible, and to the menu otherwise.
        auto shownWindow = [&]() -> QWidget * {
            ConObj *game = f.flow().conObj();
            return game && game->isVisible() ? static_cast<QWidget *>(game) : &f.form1();
        };
        // A point of the shown window: anywhere, or inside one of its shown
        // controls; never on "Salir".
        auto randomPoint = [&](QWidget *window) {
            for (;;) {
                QPoint p(random.bounded(window->width()), random.bounded(window->height()));
                // Half of the points are moved into a child picked at random. Small controls are
                // then hit far more often than uniform points over the window would hit them.
                if (random.bounded(2)) {
                    const QList<QWidget *> children = window->findChildren<QWidget *>();
                    // value() gives null for an index out of range rather than failing; the null
                    // check below skips that case.
                    QWidget *child = children.value(random.bounded(int(children.size())));
                    // A popup (a text box's context menu) is a window of its own:
                    // its points are not the window's.
                    if (child && !child->isWindow() && child->isVisibleTo(window) && child->width() > 0 &&
                        child->height() > 0)
                        p = child->mapTo(window,
                                         QPoint(random.bounded(child->width()), random.bounded(child->height())));
                }
                // Salir's rectangle is in the menu's coordinates, so it is compared only when the
                // menu is the window.
                if (!(window == &f.form1() && salir.contains(p)))
                    return p;
            }
        };
        // Calls handlers directly, whether or not their control is shown or enabled, to reach
        // states that clicks alone do not reach.
        auto directCall = [&](QWidget *window) {
            if (window == &f.form1()) {
                // One menu call in four is Aceptar; the others choose an option from 1 to 5.
                if (random.bounded(4) == 0)
                    runHandler([&] { f.form1().Command1_Click(); });
                else
                    runHandler([&] { f.form1().optionClick(1 + random.bounded(5)); });
                return;
            }
            // Not null: the window is the game only when shownWindow found the game window.
            ConObj &game = *f.flow().conObj();
            const int index = random.bounded(-1, 33); // one past each end as well
            // Fourteen cases. Cases 0 to 3 make Image10_Click four times as likely as any single
            // other handler.
            switch (random.bounded(14)) {
            case 0:
            case 1:
            case 2:
            case 3: runHandler([&] { game.Image10_Click(index); }); break;
            case 4: runHandler([&] { game.Image2_Click(); }); break;
            case 5: runHandler([&] { game.Image6_Click(); }); break;
            case 6: runHandler([&] { game.Image7_Click(); }); break;
            case 7: runHandler([&] { game.Image5_Click(); }); break;
            case 8: runHandler([&] { game.Command38_Click(); }); break;
            case 9: runHandler([&] { game.Image75_Click(index); }); break;
            case 10: runHandler([&] { game.Command1_Click(); }); break;
            case 11: runHandler([&] { game.Image10_MouseMove(index); }); break;
            case 12:
                runHandler([&] { game.Form_MouseMove(float(random.bounded(12000)), float(random.bounded(9000))); });
                break;
            case 13:
                // Volver is only a tenth of case 13, so the game window mostly stays up for the
                // other events.
                if (random.bounded(10) == 0)
                    runHandler([&] { game.Image40_Click(); });
                else
                    runHandler([&] { game.Marchoso1_AnimationEnd(0); });
                break;
            }
        };

        for (int n = 1; n <= events; ++n) {
            QWidget *window = shownWindow();
            const bool gameWasShown = window != &f.form1();
            // 0 to 49 is a click (50%) and 50 to 74 a pointer move (25%). 75 to 84 ends the
            // animation (10%) only while a game window exists; otherwise those rolls fall through
            // to a direct call.
            const int roll = random.bounded(100);
            if (roll < 50) {
                // One click in ten is a right click.
                const Qt::MouseButton button = random.bounded(10) ? Qt::LeftButton : Qt::RightButton;
                // The count before the click lets the difference afterwards be credited to that
                // click.
                const qsizetype heard = f.sound().played.size();
                QTest::mouseClick(window, button, {}, randomPoint(window));
                ++clicks;
                soundsFromClicks += int(f.sound().played.size() - heard);
            } else if (roll < 75) {
                QTest::mouseMove(window, randomPoint(window));
                ++moves;
            } else if (roll < 85 && f.flow().conObj()) {
                // Counted only when the call reports that an animation end was delivered.
                if (f.marchoso(1).fireAnimationEnd())
                    ++animationEnds;
            } else {
                directCall(window);
                ++handlerCalls;
            }

            // The invariants.
            const auto fail = [&](const char *what) {
                // QFAIL returns only from this lambda. Each check therefore returns right after
                // calling fail, which stops the test.
                QFAIL(qPrintable(QStringLiteral("event %1 of seed %2: %3").arg(n).arg(seed).arg(what)));
            };
            if (!f.errors.isEmpty())
                return fail(qPrintable(f.errors.join('\n')));
            if (s_qtComplaints)
                return fail("a Qt warning");
            ConObj *game = f.flow().conObj();
            // Equal visibility means both windows or neither are shown, and either is a failure.
            if (f.form1().isVisible() == (game && game->isVisible()))
                return fail("not exactly one window shown");
            // Counts each change from the menu to a visible game window.
            if (game && !gameWasShown && game->isVisible())
                ++showings;
            const Variant &palabra = game ? game->palabra() : Variant();
            if (palabra.kind() == Variant::Kind::Text && game->mascara().size() != palabra.toString().size())
                return fail("the mask and the word differ in length");
            const double score = Modulo1::puntaje.toDouble();
            // A finite, non-negative multiple of 25 passes. For example, 75 passes, while 80 or
            // -25 fails.
            if (!std::isfinite(score) || std::fmod(score, 25.0) != 0.0 || score < 0)
                return fail("the score is not a whole multiple of 25");
            const double tries = Modulo1::vidas.toDouble();
            // The ceiling is reset by the reposition wrapper at each new word and lowered to the
            // current value after every event. Any rise within a word is therefore caught at the
            // event that made it.
            if (tries > wordTries || tries < 0)
                return fail("the tries rose within a word");
            wordTries = tries;
        }
        const qint64 ms = clock.elapsed();
        // Counts every play of the praise sound, not only the plays that followed a click.
        const int completions = int(f.sound().played.count(kPraise));
        qInfo("monkey: seed %u, %d events in %lld ms: %d clicks, %d pointer moves, %d animation ends, "
              "%d direct handler calls; %d sounds played by clicks, %d words set up, %d showings of the game, "
              "%d completions",
              seed, events, ms, clicks, moves, animationEnds, handlerCalls, soundsFromClicks, setups, showings,
              completions);

        QVERIFY(f.errors.isEmpty());
        QCOMPARE(s_qtComplaints, 0);
        // The whole random run must leave the database file byte for byte as it was.
        QCOMPARE(fileBytes(f.databasePath()), databaseBefore);
        // The run did reach the game and its words, not only the menu.
        QVERIFY(showings > 0);
        QVERIFY(setups > 3);
    }
};

QTEST_MAIN(TestMonkey)
#include "tst_monkey.moc"
