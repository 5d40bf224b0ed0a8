// A word guessed key by key: a key finds only the places where its grapheme is
// a whole key of the word, and the mask has one place per key.
#include "rules/key_wise_word.h"
#include "rules/typed_graphemes.h"

#include <QTest>

using namespace korivanta;

// Each row presses keys in turn on one KeyWiseWord. After every press it checks how many key
// places were revealed and what the mask shows.
class TestKeyWiseWord : public QObject {
    Q_OBJECT
private slots:
    void presses_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("keys");
        QTest::addColumn<QStringList>("pressed");
        QTest::addColumn<QList<int>>("found");  // per press
        QTest::addColumn<QStringList>("masks"); // after each press
        // "phisi" splits as ph, i, s, i, which is four keys. "p" finds nothing, "ph" finds one
        // place, and "i" finds two.
        QTest::addRow("p is not the p of ph")
            << "phisi" << 4 << QStringList{"p", "ph", "i", "s"} << QList<int>{0, 1, 2, 1}
            << QStringList{"....", "ph...", "phi.i", "phisi"};
        QTest::addRow("ch is not inside chh")
            << "chhichhi" << 4 << QStringList{"ch", "c", "chh", "i"} << QList<int>{0, 0, 2, 2}
            << QStringList{"....", "....", "chh.chh.", "chhichhi"};
        QTest::addRow("k is not inside k'")
            << "k'ank'a" << 5 << QStringList{"k", "a", "k'", "n"} << QList<int>{0, 2, 2, 1}
            << QStringList{".....", ".a..a", "k'a.k'a", "k'ank'a"};
        QTest::addRow("l is not inside ll") << "llama" << 4 << QStringList{"l", "ll", "a", "m"}
                                            << QList<int>{0, 1, 2, 1} << QStringList{"....", "ll...", "lla.a", "llama"};
        // "alllu" splits as a, ll, l, u, so "ll" and then "l" each reveal one place.
        QTest::addRow("three l: ll then l")
            << "alllu" << 4 << QStringList{"ll", "l"} << QList<int>{1, 1} << QStringList{".ll..", ".lll."};
        // "I" has no key, so it stays a dot, the last mask differs from the word, and complete()
        // is false.
        QTest::addRow("a character no key writes stays masked")
            << "Inti" << 4 << QStringList{"i", "n", "t"} << QList<int>{1, 1, 1} << QStringList{"...i", ".n.i", ".nti"};
        // An empty word has no keys and an empty mask. Since that last mask equals the word, it
        // counts as complete.
        QTest::addRow("empty word: every key misses")
            << "" << 0 << QStringList{"a"} << QList<int>{0} << QStringList{""};
    }
    void presses()
    {
        QFETCH(QString, word);
        QFETCH(int, keys);
        QFETCH(QStringList, pressed);
        QFETCH(QList<int>, found);
        QFETCH(QStringList, masks);
        KeyWiseWord w(word);
        QCOMPARE(w.keyCount(), keys);
        // Before any press, the mask holds one dot per key, not per letter: "phisi" starts as four
        // dots.
        QCOMPARE(w.mask(), QString(keys, QLatin1Char('.')));
        for (qsizetype i = 0; i < pressed.size(); ++i) {
            const int key = keyOfGrapheme(pressed[i]); // -1 for a letter no key enters alone
            QCOMPARE(w.reveal(key), found[i]);
            QCOMPARE(w.mask(), masks[i]);
        }
        // A word is complete exactly when its last mask shows every letter, that is, when the mask
        // equals the word.
        QCOMPARE(w.complete(), masks.last() == word);
    }

    void maskCharacterIsTheCallers()
    {
        KeyWiseWord w(QStringLiteral("ch'uqi"));
        // "ch'uqi" has four keys: ch', u, q and i.
        QCOMPARE(w.mask(QLatin1Char('_')), QStringLiteral("____"));
        w.reveal(keyOfGrapheme(u"ch'"));
        QCOMPARE(w.mask(QLatin1Char('_')), QStringLiteral("ch'___"));
    }

    // Letter by letter: a hidden key masks each of its letters.
    void letterMaskLinesUpWithTheWord()
    {
        KeyWiseWord w(QStringLiteral("chhichhi"));
        QCOMPARE(w.letterMask(), QStringLiteral("........"));
        w.reveal(keyOfGrapheme(u"i"));
        // letterMask writes a dot for each letter of a hidden "chh", eight characters in all,
        // while mask writes one character per key.
        QCOMPARE(w.letterMask(), QStringLiteral("...i...i"));
        QCOMPARE(w.mask(), QStringLiteral(".i.i"));
    }
};

QTEST_APPLESS_MAIN(TestKeyWiseWord)
#include "tst_key_wise_word.moc"
