// A word's own rules, as every way into the school's words applies them (the
// import, a pack, the editor): which rows are refused and with what Spanish
// message, how a teacher may name a category, how a typed word and a file
// name are compared.
#include "rules/word_rules.h"

#include <QTest>

using namespace korivanta;

// A data-driven Qt test: each *_data slot fills a table of named rows, and the slot of the same
// name runs once per row, fetching its columns by name and comparing them with what the rules
// functions return.
class TestWordRules : public QObject {
    Q_OBJECT

private slots:
    void checkWordRefusesWithItsMessage_data();
    void checkWordRefusesWithItsMessage();
    void categoryNamedByATeacher_data();
    void categoryNamedByATeacher();
    void wordAsTheKeyboardWritesIt_data();
    void wordAsTheKeyboardWritesIt();
    void pairKeysAreOnePerPair_data();
    void pairKeysAreOnePerPair();
    void fileNamesComparedAsTheGameDoes_data();
    void fileNamesComparedAsTheGameDoes();
};

void TestWordRules::checkWordRefusesWithItsMessage_data()
{
    QTest::addColumn<QString>("nomAy");
    QTest::addColumn<QString>("nomEsp");
    QTest::addColumn<QString>("categoria");
    // The whole Spanish text is compared for equality, so any change in the wording, punctuation
    // or the «» quotes in checkWord breaks these rows.
    QTest::addColumn<QString>("message"); // empty: the word is good

    // The category list exactly as the unknown-category message must quote it: in this order,
    // separated by ", ".
    const QString keys = QStringLiteral("naturaleza, persona, cuerpo, animal, ave, insecto, alimento, color, hogar");
    // clang-format off
    QTest::newRow("good")               << "wawa" << "bebé" << "persona" << QString();
    // An apostrophe inside the Aymara word is accepted, so a good row expects an empty message.
    QTest::newRow("long vowel, apostrophe") << "p'aqalli" << "pan" << "alimento" << QString();
    QTest::newRow("no aymara word")     << "" << "bebé" << "persona" << "falta la palabra aymara (nom_ay)";
    QTest::newRow("no spanish word")    << "wawa" << "" << "persona" << "falta la palabra en castellano (nom_esp) de «wawa»";
    // The expected message names the first character no key gives and offers the lowercase word as
    // a suggestion.
    QTest::newRow("capital letter")     << "Wawa" << "bebé" << "persona"
        << "la palabra «Wawa» no se puede escribir con el teclado: ninguna tecla da «W» (las teclas escriben en minúsculas); ¿quiso decir «wawa»?";
    QTest::newRow("acute accent")       << "wawá" << "bebé" << "persona"
        << "la palabra «wawá» no se puede escribir con el teclado: ninguna tecla da «á» (las teclas no llevan tilde); ¿quiso decir «wawa»?";
    // Unlike the capital and accent rows, no «¿quiso decir…?» suggestion is expected for a digit.
    QTest::newRow("a digit")            << "wawa2" << "bebé" << "persona"
        << "la palabra «wawa2» no se puede escribir con el teclado: ninguna tecla da «2»";
    QTest::newRow("unknown category")   << "wawa" << "bebé" << "gente" << "la palabra «wawa» tiene una categoría desconocida «gente» (las categorías son: " + keys + ")";
    // The literal is split so the hex escape ends after 1b; written as "\x1bbé", the following b
    // would be read as part of the escape. The expected message shows the invisible character as
    // U+FFFD and names its code point.
    QTest::newRow("control character")  << "wawa" << "be\x1b" "bé" << "persona"
        << "«be\uFFFDbé» tiene caracteres de control (U+001B), que no se ven: bórrelos";
    // A line break counts as a control character too, reported as U+000A.
    QTest::newRow("line break in word") << "wa\nwa" << "bebé" << "persona"
        << "«wa\uFFFDwa» tiene caracteres de control (U+000A), que no se ven: bórrelos";
    // clang-format on
}

void TestWordRules::checkWordRefusesWithItsMessage()
{
    QFETCH(QString, nomAy);
    QFETCH(QString, nomEsp);
    QFETCH(QString, categoria);
    QFETCH(QString, message);
    QCOMPARE(rules::checkWord(nomAy, nomEsp, categoria), message);
}

void TestWordRules::categoryNamedByATeacher_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key"); // empty: names none

    // categoryKeyFor turns a teacher's text into a category key, ignoring blanks, case, a plural
    // ending and accents; anything that names no key gives an empty string.
    QTest::newRow("the key") << "animal"
                             << "animal";
    QTest::newRow("menu label, plural") << "Animales"
                                        << "animal";
    QTest::newRow("capitals") << "INSECTO"
                              << "insecto";
    // Dropping only the final s would leave "colore", so the -es ending must come off to reach
    // "color".
    QTest::newRow("plural in -es") << "Colores"
                                   << "color";
    QTest::newRow("plural in -s") << "aves"
                                  << "ave";
    QTest::newRow("label with accent dropped") << "Personas"
                                               << "persona";
    QTest::newRow("blanks around") << "  naturaleza "
                                   << "naturaleza";
    // An accent the key lacks is ignored as well: "Hógar" names "hogar".
    QTest::newRow("accent added") << "Hógar"
                                  << "hogar";
    QTest::newRow("unknown") << "gente" << QString();
    QTest::newRow("empty") << "" << QString();
}

void TestWordRules::categoryNamedByATeacher()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QCOMPARE(rules::categoryKeyFor(text), key);
}

void TestWordRules::wordAsTheKeyboardWritesIt_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("word");

    // Leading and trailing whitespace, including a tab, is removed.
    QTest::newRow("blanks") << " wawa\t"
                            << "wawa";
    // Both the right single quote (U+2019) and the modifier apostrophe (U+02BC) must become the
    // ASCII apostrophe the keyboard types.
    QTest::newRow("right single quote") << QStringLiteral("p\u2019aqalli") << "p'aqalli";
    QTest::newRow("modifier apostrophe") << QStringLiteral("p\u02BCaqalli") << "p'aqalli";
    // An a followed by a combining diaeresis (U+0308) must come back as the single precomposed ä
    // (U+00E4).
    QTest::newRow("decomposed diaeresis") << QStringLiteral("uta\u0308") << QStringLiteral("ut\u00E4");
    QTest::newRow("as it is") << "qullqi"
                              << "qullqi";
}

void TestWordRules::wordAsTheKeyboardWritesIt()
{
    QFETCH(QString, typed);
    QFETCH(QString, word);
    QCOMPARE(rules::keyboardWord(typed), word);
}

void TestWordRules::pairKeysAreOnePerPair_data()
{
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");
    QTest::addColumn<bool>("same");

    QTest::newRow("same pair") << QStringList{"wawa", "persona"} << QStringList{"wawa", "persona"} << true;
    QTest::newRow("same word, other category")
        << QStringList{"wawa", "persona"} << QStringList{"wawa", "animal"} << false;
    // A plain concatenation would make these one.
    QTest::newRow("letters moved across") << QStringList{"wawap", "ersona"} << QStringList{"wawa", "persona"} << false;
}

void TestWordRules::pairKeysAreOnePerPair()
{
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    QFETCH(bool, same);
    // Each list holds a word and then its category; only the equality of the two keys is checked,
    // not their form.
    QCOMPARE(rules::pairKey(first[0], first[1]) == rules::pairKey(second[0], second[1]), same);
}

void TestWordRules::fileNamesComparedAsTheGameDoes_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");

    QTest::newRow("case") << "Wawa.WAV"
                          << "wawa.wav" << true;
    // A precomposed ñ (U+00F1) and n plus combining tilde (U+0303), with the extension in other
    // case, must compare equal.
    QTest::newRow("decomposed on a Mac") << QStringLiteral("ni\u00F1o.png") << QStringLiteral("Nin\u0303o.PNG") << true;
    QTest::newRow("other name") << "wawa.wav"
                                << "wawa-2.wav" << false;
}

void TestWordRules::fileNamesComparedAsTheGameDoes()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QCOMPARE(rules::comparableName(a) == rules::comparableName(b), same);
}

// Runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestWordRules)
#include "tst_word_rules.moc"
