// The grapheme panel: opened by Grafemario, closed by its Volver and at every
// activation; each of its 32 areas plays its grapheme.
#include "support/game_fixture.h"

#include <QTest>

using namespace korivanta;

// The areas are clicked through Image75_Click with an index from 0 to 31, and each test reads back
// only what the fixture records: the sound paths asked for, which controls are shown and the text
// in the boxes.
class TestGraphemePanel : public QObject {
    Q_OBJECT
private slots:
    void areasPlayTheirGrapheme_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("file");
        // The list order is the area order, so row i expects files[i]; moving or adding one entry
        // shifts every later row's expected file, and the size of this list sets how many rows
        // there are.
        const QStringList files = {"p",
                                   "t",
                                   "ch",
                                   "k",
                                   "q",
                                   "ph",
                                   "th",
                                   "chh",
                                   "kh",
                                   "qh",
                                   "p'",
                                   "t'",
                                   "ch'",
                                   "k'",
                                   "q'",
                                   "s",
                                   "j",
                                   "x",
                                   "l",
                                   "ll",
                                   "m",
                                   "n",
                                   QStringLiteral("\u00F1"),
                                   "r",
                                   "w",
                                   "y",
                                   "i",
                                   "u",
                                   "a",
                                   QStringLiteral("\u00E4"),
                                   QStringLiteral("\u00EF"),
                                   QStringLiteral("\u00FC")};
        for (int i = 0; i < files.size(); ++i)
            QTest::addRow("%d %s", i, qUtf8Printable(files[i])) << i << files[i] + QStringLiteral(".wav");
    }
    void areasPlayTheirGrapheme()
    {
        QFETCH(int, index);
        QFETCH(QString, file);
        GameFixture f({{"anu", "perro", "animal", {}, {}}});
        ConObj &game = f.aceptar();
        // The sounds played while the game was opened are cleared, so the comparison below sees
        // only the two clicks.
        f.sound().played.clear();
        // Clicking the same area twice checks that it plays on every click and not just on the
        // first, which is why the expected list holds the path twice.
        runHandler([&] { game.Image75_Click(index); });
        runHandler([&] { game.Image75_Click(index); });
        // The folder is compared as an exact string with a capital G here, while key presses in
        // the guess tests expect a lower-case grafemario folder.
        const QString path = QStringLiteral("c:\\Trab_zumel\\Grafemario\\") + file;
        QCOMPARE(f.sound().played, (QStringList{path, path}));
    }

    void indexOutsideTheChartDoesNothing()
    {
        GameFixture f({{"anu", "perro", "animal", {}, {}}});
        ConObj &game = f.aceptar();
        f.sound().played.clear();
        // -1 and 32 lie just outside the valid range 0 to 31 on each side, and 32767 is the
        // largest 16-bit value; none of them may ask for any sound.
        for (int index : {-1, 32, 32767})
            runHandler([&] { game.Image75_Click(index); });
        QVERIFY(f.sound().played.isEmpty());
    }

    void opensClosesAndStartsClosed()
    {
        GameFixture f({{"anu", "perro", "animal", {}, {}}});
        ConObj &game = f.aceptar();
        QVERIFY(!f.shown("Frame2"));
        // A second Grafemario click leaves the panel shown, so the button only opens the panel and
        // does not toggle it.
        runHandler([&] { game.Image5_Click(); });
        runHandler([&] { game.Image5_Click(); });
        QVERIFY(f.shown("Frame2"));
        const QString mask = f.text("Text5");
        runHandler([&] { game.Command38_Click(); });
        QVERIFY(!f.shown("Frame2"));
        // Closing the panel with Command38 must leave the word's mask in Text5 as it was.
        QCOMPARE(f.text("Text5"), mask);
        runHandler([&] { game.Image5_Click(); });
        // Leaving through Image40 while the panel is still open, then accepting again, must bring
        // the game back with the panel hidden.
        runHandler([&] { game.Image40_Click(); }); // leave with the panel open
        f.aceptar();
        QVERIFY(!f.shown("Frame2"));
    }
};

QTEST_MAIN(TestGraphemePanel)
#include "tst_grapheme_panel.moc"
