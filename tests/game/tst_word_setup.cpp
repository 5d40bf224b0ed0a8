// Setting up each word: mask, tries, picture, sound reference, overlays and
// the next-word hotspot, at a record and at the end of the record set.
#include "game/data_control.h"
#include "game/image_control.h"
#include "support/game_fixture.h"
#include "support/keys.h"
#include "ui/modulo1.h"

#include <QTest>

using namespace korivanta;

namespace {

const QString kPicA = QStringLiteral("c:\\Trab_zumel\\dibujos\\a.bmp");
const QString kPicB = QStringLiteral("c:\\Trab_zumel\\dibujos\\b.bmp");

// Samples pixel (1, 1) of the Image4 picture; a null pixmap gives an invalid QColor, which the
// tests read as an empty frame.
QColor pictureColour(GameFixture &f)
{
    const QPixmap p = f.control<ImageControl>(QStringLiteral("Image4"))->picture();
    return p.isNull() ? QColor() : p.toImage().pixelColor(1, 1);
}

// Looks at the 32 overlays Image41_0 to Image41_31 and reports whether any one is visible.
bool anyOverlayShown(GameFixture &f)
{
    for (int k = 0; k < 32; ++k)
        if (f.shown(QStringLiteral("Image41_%1").arg(k)))
            return true;
    return false;
}

} // namespace

class TestWordSetup : public QObject {
    Q_OBJECT
private slots:
    // The mask is one dot per QChar of the word, and the tries start at that same count: "ch'uqi"
    // is c, h, ', u, q, i, so six dots and "6"; an empty word gives an empty mask and "0".
    void setupPerRecord_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("tries");
        QTest::addRow("plain") << "inti"
                               << "...."
                               << "4";
        QTest::addRow("ch' counts three") << "ch'uqi"
                                          << "......"
                                          << "6";
        QTest::addRow("precomposed letters count one") << QStringLiteral("\u00F1ik'uta") << "......."
                                                       << "7";
        QTest::addRow("long vowel") << QStringLiteral("j\u00E4") << ".."
                                    << "2";
        QTest::addRow("empty word") << ""
                                    << ""
                                    << "0";
    }
    void setupPerRecord()
    {
        QFETCH(QString, word);
        QFETCH(QString, mask);
        QFETCH(QString, tries);
        // Fields run as word, a second text, category, picture path and sound path, the same order
        // as in the other tests; choose(2) picks the "animal" category.
        GameFixture f({{word, "x", "animal", {}, "c:\\Trab_zumel\\sonido\\palabras\\w.wav"}});
        f.choose(2);
        ConObj &game = f.aceptar();
        QCOMPARE(game.mascara(), mask);
        QCOMPARE(f.text("Text5"), mask);
        QCOMPARE(f.text("Text4"), tries);
        // The tries must be stored as a Long, not only shown as text in Text4.
        QCOMPARE(Modulo1::vidas.kind(), Variant::Kind::Long);
        QCOMPARE(Modulo1::sonidoPalabra.toString(), QStringLiteral("c:\\Trab_zumel\\sonido\\palabras\\w.wav"));
        QCOMPARE(f.text("Label12"), word);
    }

    void pictureLoadedKeptOrCleared()
    {
        GameFixture f({
            {"inti", "sol", "animal", kPicA, {}},
            {"anu", "perro", "animal", "", {}},                                         // keeps the last picture
            {"uma", "agua", "animal", kPicB, {}},                                       // a new one
            {"uta", "casa", "animal", "c:\\Trab_zumel\\dibujos\\falta.bmp", {}},        // missing file
            {"kayu", "pie", "animal", "c:\\Trab_zumel\\dibujos\\no_es_dibujo.bmp", {}}, // not a picture
        });
        // falta.bmp is never written, so the fourth word's picture is missing on disk.
        writePicture(f.driveC() + QStringLiteral("/Trab_zumel/dibujos/a.bmp"), 20, 10, Qt::red);
        writePicture(f.driveC() + QStringLiteral("/Trab_zumel/dibujos/b.bmp"), 20, 10, Qt::blue);
        QFile junk(f.driveC() + QStringLiteral("/Trab_zumel/dibujos/no_es_dibujo.bmp"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        // The file starts with "BM" like a real bitmap but cannot be decoded as one.
        junk.write("BM not really a bitmap");
        junk.close();

        f.choose(2);
        ConObj &game = f.aceptar();
        QCOMPARE(pictureColour(f), QColor(Qt::red));
        runHandler([&] { game.Image6_Click(); });
        // The second word has an empty picture field, so the red picture stays in the frame.
        QCOMPARE(pictureColour(f), QColor(Qt::red));
        runHandler([&] { game.Image6_Click(); });
        QCOMPARE(pictureColour(f), QColor(Qt::blue));
        // A picture that cannot be read leaves the frame empty, and the rest
        // of the set-up still happens.
        Modulo1::sonidoPalabra = QStringLiteral("stale");
        // The sound reference is set to a stale value first, so the check below proves the set-up
        // overwrote it with the record's empty sound field.
        runHandler([&] { game.Image6_Click(); });
        QVERIFY(f.errors.isEmpty());
        QVERIFY(!pictureColour(f).isValid());
        // "uta" has three letters, so the tries count is 3 even though its picture failed to load.
        QCOMPARE(f.text("Text4"), QStringLiteral("3"));
        QCOMPARE(Modulo1::sonidoPalabra.toString(), QString());
        runHandler([&] { game.Image6_Click(); });
        QVERIFY(f.errors.isEmpty());
        QVERIFY(!pictureColour(f).isValid());
        QCOMPARE(f.text("Text4"), QStringLiteral("4"));
    }

    void newWordClearsTheKeyboard()
    {
        GameFixture f({{"inti", "sol", "animal", {}, {}}, {"uma", "agua", "animal", {}, {}}});
        f.choose(2);
        ConObj &game = f.aceptar();
        // "x" is a wrong guess and "i" a right one, so keys get overlays either way.
        runHandler([&] { game.Image10_Click(keyFor("x")); });
        runHandler([&] { game.Image10_Click(keyFor("i")); });
        QVERIFY(anyOverlayShown(f));
        runHandler([&] { game.Image6_Click(); });
        QVERIFY(!anyOverlayShown(f));
        QVERIFY(!f.shown("Image6"));
        // "uma" starts with three tries, and no overlay carries over from the previous word.
        QCOMPARE(f.text("Text4"), QStringLiteral("3"));
        QVERIFY(Modulo1::puntaje == 100); // the score is kept: "i" twice in "inti"
    }

    void endOfRecordSet()
    {
        GameFixture f({{"inti", "sol", "animal", kPicA, "c:\\s.wav"}});
        writePicture(f.driveC() + QStringLiteral("/Trab_zumel/dibujos/a.bmp"), 20, 10, Qt::red);
        f.choose(2);
        ConObj &game = f.aceptar();
        // "inti" starts with four tries, so after this wrong guess Text4 reads 3.
        runHandler([&] { game.Image10_Click(keyFor("x")); }); // one try used
        runHandler([&] { game.Image6_Click(); });             // past the last word
        QVERIFY(game.data1().recordset().eof());
        QCOMPARE(game.mascara(), QString());
        QCOMPARE(Modulo1::sonidoPalabra.toString(), QString());
        QCOMPARE(pictureColour(f), QColor(Qt::red));    // picture kept
        QCOMPARE(f.text("Text4"), QStringLiteral("3")); // tries kept
        QVERIFY(!anyOverlayShown(f));
        // With no next record, the next-word hotspot is both disabled and hidden, while the
        // picture and tries of the last word stay in place.
        QVERIFY(!f.control(QStringLiteral("Image6"))->isEnabled());
        QVERIFY(!f.shown("Image6"));
    }

    // After a category has run out, the next category's "Siguiente" works.
    void siguienteWorksAgainInTheNextCategory()
    {
        GameFixture f({{"inti", "sol", "naturaleza", {}, {}},
                       {"anu", "perro", "animal", {}, {}},
                       {"phisi", "gato", "animal", {}, {}}});
        f.choose(1);
        ConObj &game = f.aceptar();
        // Naturaleza holds a single word, so one click runs past its end and disables Image6.
        runHandler([&] { game.Image6_Click(); }); // to the end of Naturaleza
        QVERIFY(!f.control(QStringLiteral("Image6"))->isEnabled());
        runHandler([&] { game.Image40_Click(); });
        f.choose(2);
        f.aceptar();
        // Choosing the next category enables Image6 again.
        QVERIFY(f.control(QStringLiteral("Image6"))->isEnabled());
        runHandler([&] { game.Image6_Click(); });
        // Choosing the category starts at "anu", so one click must land on "phisi".
        QCOMPARE(game.palabra().toString(), QStringLiteral("phisi"));
    }

    void emptyCategoryStartsAtItsEnd()
    {
        GameFixture f({{"inti", "sol", "naturaleza", {}, {}}});
        // No record belongs to this category, so the record set is at its end straight after
        // choosing it.
        f.choose(5); // Personas: no words
        ConObj &game = f.aceptar();
        QVERIFY(game.data1().recordset().eof());
        QCOMPARE(f.text("Label3"), QStringLiteral("Personas"));
        QVERIFY(!f.control(QStringLiteral("Image6"))->isEnabled());
        // No word is set up, so the mask stays empty.
        QCOMPARE(f.text("Text5"), QString());
    }
};

// QTEST_MAIN builds the main() that runs every private slot, and the .moc include is needed
// because Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestWordSetup)
#include "tst_word_setup.moc"
