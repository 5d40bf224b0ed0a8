// Prints how long the game's handlers take: one key press, one word set-up,
// one Siguiente, and "Aceptar" to the game window with its first word, on the
// real windows with recording players (run it with QT_QPA_PLATFORM=offscreen).
// A key press is also timed as the key's click, with a learner's play
// recorded and without, and so is the writing of one played word, which
// happens after the handler that ended the word.
#include "game/data_control.h"
#include "game/grapheme_key.h"
#include "game/image_control.h"
#include "game/play_recorder.h"
#include "menu/quien_juega.h"
#include "support/game_fixture.h"
#include "support/keys.h"
#include "ui/fonts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace korivanta;

namespace {

struct Figures {
    double median, p10, p90;
};

Figures summarise(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    auto at = [&](double q) { return v[size_t(q * double(v.size() - 1))]; };
    return {at(0.5), at(0.1), at(0.9)};
}

void print(const char *what, const Figures &f, const char *unit = "us")
{
    std::printf("%-44s median %9.2f %s  (p10 %.2f, p90 %.2f)\n", what, f.median, unit, f.p10, f.p90);
}

template <class F> std::vector<double> timeEach(int n, F &&f)
{
    std::vector<double> t;
    t.reserve(size_t(n));
    QElapsedTimer timer;
    for (int i = 0; i < n; ++i) {
        timer.start();
        f(i);
        t.push_back(double(timer.nsecsElapsed()) / 1000.0);
    }
    return t;
}

QList<WordRow> manyWords(int n)
{
    QList<WordRow> rows;
    const char *words[] = {"qarwa", "anu", "phisi", "ch'uspi", "k'isimira", "jamp'atu"};
    for (int i = 0; i < n; ++i)
        rows.append({QString::fromLatin1(words[i % 6]), "x", "animal", {}, {}});
    return rows;
}

// Clicks keys on a game of many words, `n` times, and prints how long each
// click takes; each word that ends is followed by the next one (untimed). With
// a learner chosen, the ended words are written as they would be, after the
// click, and that writing is timed too.
void timeKeyClicks(int n, bool recording)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    ScreenFlow::ClassReader readClass;
    if (recording) {
        readClass = [] {
            classroom::Classroom c;
            c.learners = {{QStringLiteral("L1"), QStringLiteral("Ana"), {}}};
            return c;
        };
    }
    GameFixture f(manyWords(n + 10), GameFixture::Players::Recording, readClass);
    if (recording)
        f.flow().quienJuega()->buttons().first()->click();
    f.choose(2);
    ConObj &game = f.aceptar();
    PlayRecorder *recorder = f.flow().recorder();
    const int keys[] = {keyFor("a"), keyFor("x"), keyFor("ch'"), keyFor("q")};
    std::vector<double> clicks, writes;
    QElapsedTimer timer;
    for (int i = 0; i < n; ++i) {
        const int key = keys[i % 4];
        if (game.keyUsed(key) || game.wordComplete())
            runHandler([&] { game.Image6_Click(); });
        timer.start();
        emit game.keyButton(key)->clicked();
        clicks.push_back(double(timer.nsecsElapsed()) / 1000.0);
        if (recorder && recorder->waiting() > 0) {
            timer.start();
            recorder->flush();
            writes.push_back(double(timer.nsecsElapsed()) / 1000.0);
        }
    }
    if (recording) {
        print("key click, a learner's play recorded", summarise(clicks));
        if (!writes.empty())
            print("writing one played word (after the click)", summarise(writes));
    } else {
        print("key click, nothing recorded", summarise(clicks));
    }
    qunsetenv("XDG_DATA_HOME");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    installFontSubstitutes();
    const int n = 10000;

    {
        std::vector<double> times;
        for (int run = 0; run < 20; ++run) {
            GameFixture f(manyWords(10));
            f.choose(2);
            QElapsedTimer t;
            t.start();
            f.aceptar();
            times.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        print("Aceptar to first word (first showing)", summarise(times), "ms");
    }

    GameFixture f(manyWords(n + 10));
    f.choose(2);
    ConObj &game = f.aceptar();
    {
        std::vector<double> times;
        for (int run = 0; run < 20; ++run) {
            runHandler([&] { game.Image40_Click(); });
            QElapsedTimer t;
            t.start();
            f.aceptar();
            times.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        print("Aceptar to first word (later showing)", summarise(times), "ms");
    }

    const int keys[] = {keyFor("a"), keyFor("x"), keyFor("ch'"), keyFor("q")};
    print("Image10_Click (one key press)",
          summarise(timeEach(n, [&](int i) { runHandler([&] { game.Image10_Click(keys[i % 4]); }); })));
    print("Data1_Reposition (one word set-up)",
          summarise(timeEach(n, [&](int) { runHandler([&] { game.Data1_Reposition(); }); })));
    print("Image6_Click (Siguiente, MoveNext + set-up)",
          summarise(timeEach(n, [&](int) { runHandler([&] { game.Image6_Click(); }); })));
    // Each in a game of its own, after the figures above.
    timeKeyClicks(n, false);
    timeKeyClicks(n, true);
    return 0;
}
