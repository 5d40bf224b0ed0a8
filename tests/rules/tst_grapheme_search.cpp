/*
 * Checks two word rules. graphemeOccurrences lists every index where a grapheme's characters
 * appear in a word: case-sensitive, overlapping matches included, and with no regard to a longer
 * letter group around the match. spellableWithKeyboard tells whether each letter of a word is one
 * the keyboard accepts, taking the characters exactly as given.
 */
#include "rules/grapheme_search.h"

#include <QTest>

using namespace korivanta;

class TestGraphemeSearch : public QObject {
    Q_OBJECT
private slots:
    void occurrences_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("grapheme");
        QTest::addColumn<QList<qsizetype>>("found");
        QTest::addRow("single") << "inti"
                                << "n" << QList<qsizetype>{1};
        QTest::addRow("twice") << "wawa"
                               << "a" << QList<qsizetype>{1, 3};
        // "lll" holds "ll" at index 1 and again at 2; both are reported.
        QTest::addRow("overlapping ll in lll") << "alllu"
                                               << "ll" << QList<qsizetype>{1, 2};
        // "t" is found at 0 even though it starts "th": the search is over characters, not keys.
        QTest::addRow("t inside th") << "thaya"
                                     << "t" << QList<qsizetype>{0};
        QTest::addRow("th not where only t stands") << "tata"
                                                    << "th" << QList<qsizetype>{};
        // The "ä" at index 1 is a different character from "a", so only the final "a", at index 4,
        // matches.
        QTest::addRow("a does not find ä") << QStringLiteral("j\u00E4lla") << "a" << QList<qsizetype>{4};
        QTest::addRow("n does not find ñ") << QStringLiteral("\u00F1ik'uta") << "n" << QList<qsizetype>{};
        QTest::addRow("case-sensitive") << "Inti"
                                        << "i" << QList<qsizetype>{3};
        QTest::addRow("ch' at its place") << "ch'uqi"
                                          << "ch'" << QList<qsizetype>{0};
        QTest::addRow("empty word") << ""
                                    << "a" << QList<qsizetype>{};
    }
    void occurrences()
    {
        QFETCH(QString, word);
        QFETCH(QString, grapheme);
        QFETCH(QList<qsizetype>, found);
        QCOMPARE(graphemeOccurrences(word, grapheme), found);
    }

    void spellable_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("spellable");
        QTest::addRow("plain") << "inti" << true;
        QTest::addRow("glottal") << "ch'uxña" << true;
        QTest::addRow("long vowel") << QStringLiteral("j\u00E4") << true;
        QTest::addRow("upper case") << "Inti" << false;
        QTest::addRow("space") << "uma uma" << false;
        QTest::addRow("letter outside the alphabet") << "oveja" << false;
        // A lone h is refused, while the ch in "ch'uxña" passes.
        QTest::addRow("lone h") << "hana" << false;
        // An "a" followed by a combining diaeresis is refused even though the precomposed "ä"
        // passes, because the characters are checked as they stand.
        QTest::addRow("decomposed diaeresis") << QStringLiteral("ja\u0308") << false;
    }
    void spellable()
    {
        QFETCH(QString, word);
        QFETCH(bool, spellable);
        QCOMPARE(spellableWithKeyboard(word), spellable);
    }
};

QTEST_GUILESS_MAIN(TestGraphemeSearch)
#include "tst_grapheme_search.moc"
