// What assistive technology finds in the game window, and the sentences it is
// given as the game goes on.
#include "game/accessibility.h"
#include "game/announcements.h"
#include "game/image_control.h"
#include "game/spoken_spelling.h"
#include "rules/chart_table.h"
#include "rules/keyboard_table.h"
#include "support/game_fixture.h"
#include "support/keys.h"
#include "ui/modulo1.h"

#include <QAccessible>
#include <QTest>

using namespace korivanta;

namespace {

// Every lookup in these tests goes through Qt's accessible interface for the widget, so roles,
// names, descriptions and actions are read the way a screen reader reads them, not from widget
// properties.
QAccessibleInterface *iface(QWidget *w)
{
    return QAccessible::queryAccessibleInterface(w);
}

// Every accessible object under `root`, depth first.
QList<QAccessibleInterface *> tree(QAccessibleInterface *root)
{
    // The root comes first and each child's subtree follows before the next child, so the list is
    // depth-first preorder and findByName returns the earliest match in that order.
    QList<QAccessibleInterface *> all{root};
    for (int i = 0; i < root->childCount(); ++i)
        all << tree(root->child(i));
    return all;
}

// Returns the first object whose role and name both match, or nullptr; callers check it with
// QVERIFY before using it, so a missing control fails the test instead of crashing it.
QAccessibleInterface *findByName(QWidget *window, QAccessible::Role role, const QString &name)
{
    for (QAccessibleInterface *i : tree(iface(window)))
        if (i->role() == role && i->text(QAccessible::Name) == name)
            return i;
    return nullptr;
}

// Names are gathered from every object, empty ones included, so a test can search the whole tree
// for text that must never appear, such as the hidden answer.
QStringList namesInTree(QWidget *window)
{
    QStringList names;
    for (QAccessibleInterface *i : tree(iface(window)))
        names << i->text(QAccessible::Name);
    return names;
}

// Dereferences findChild without a check: the game window must already hold an Announcements child
// when this is called.
Announcements &announcements(ConObj &game)
{
    return *game.findChild<Announcements *>();
}

} // namespace

// A Qt Test class: each private slot is one test, and a slot ending in _data supplies the rows
// that the slot of the same name runs once each.
class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    // Rows map a grapheme to its spoken name: a trailing apostrophe is read as "glotalizada", the
    // h of an aspirated key as "aspirada" and a vowel with diaeresis as "larga", while plain keys
    // and ñ are read as written.
    void spokenNames_data()
    {
        QTest::addColumn<QString>("grapheme");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("plain") << "a"
                               << "a";
        QTest::newRow("digraph") << "ch"
                                 << "ch";
        QTest::newRow("glottalized") << "p'"
                                     << "p glotalizada";
        QTest::newRow("aspirated") << "chh"
                                   << "ch aspirada";
        QTest::newRow("long vowel") << u"ä"_qs << u"ä larga"_qs;
        QTest::newRow("n with tilde") << u"ñ"_qs << u"ñ"_qs;
    }
    void spokenNames()
    {
        QFETCH(QString, grapheme);
        QFETCH(QString, spoken);
        // The name comes from the key that writes the grapheme, found through keyFor, not from the
        // grapheme's characters.
        QCOMPARE(spokenGrapheme(keyFor(grapheme)), spoken);
    }

    // A word is spelled by the keys that write it, the longest grapheme
    // first, never character by character.
    void spelledByKeys_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("spelled");
        QTest::addColumn<QString>("count");
        // Columns: the word, its spelling key by key, and the key count in words. For example
        // "ch'iyara" is ch', i, y, a, r, a: six keys, because the apostrophe belongs to the ch'
        // key and is not spelled on its own.
        QTest::newRow("glottalised digraph") << "ch'iyara"
                                             << "ch glotalizada, i, y, a, r, a"
                                             << "Seis teclas";
        QTest::newRow("ll is one key") << "kulli"
                                       << "k, u, ll, i"
                                       << "Cuatro teclas";
        QTest::newRow("ll, p and ch") << "allpachu"
                                      << "a, ll, p, a, ch, u"
                                      << "Seis teclas";
        QTest::newRow("aspirated before plain") << "chhulla"
                                                << "ch aspirada, u, ll, a"
                                                << "Cuatro teclas";
        QTest::newRow("long vowels") << u"jamp'ät'ï"_qs << u"j, a, m, p glotalizada, ä larga, t glotalizada, ï larga"_qs
                                     << "Siete teclas";
        // A leading apostrophe is still counted and is named by its character, so two characters
        // give "apóstrofo, e" and "Dos teclas".
        QTest::newRow("a character no key writes") << "'e" << u"apóstrofo, e"_qs << "Dos teclas";
        QTest::newRow("one key") << "q'"
                                 << "q glotalizada"
                                 << "Una tecla";
    }
    void spelledByKeys()
    {
        QFETCH(QString, word);
        QFETCH(QString, spelled);
        QFETCH(QString, count);
        QCOMPARE(korivanta::spelledByKeys(word), spelled);
        // The count sentence must agree with the spelling above; both are derived from the same
        // word.
        QCOMPARE(keyCountText(keyCount(word)), count);
    }

    // The mask key by key: a key partly shown ("p" found inside "ph") is
    // read by what shows of it.
    void maskByKeys_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("spelled");
        QTest::newRow("nothing shown") << "ch'iyara"
                                       << "........"
                                       << "oculta, oculta, oculta, oculta, oculta, oculta";
        // With the whole ch' shown, its slot reads as the glottalised key; the word's eight
        // characters make six keys, so there are six entries.
        QTest::newRow("the glottalised key") << "ch'iyara"
                                             << "ch'....."
                                             << "ch glotalizada, oculta, oculta, oculta, oculta, oculta";
        // Only "ch" shows of the ch' key, so the slot is read by what shows ("ch") and not by the
        // key it belongs to.
        QTest::newRow("ch inside ch'") << "ch'iyara"
                                       << "ch......"
                                       << "ch, oculta, oculta, oculta, oculta, oculta";
        QTest::newRow("p inside ph") << "phala"
                                     << "p...."
                                     << "p, oculta, oculta, oculta";
        QTest::newRow("ll and a") << "kulli"
                                  << "..ll."
                                  << "oculta, oculta, ll, oculta";
    }
    void maskByKeys()
    {
        QFETCH(QString, word);
        QFETCH(QString, mask);
        QFETCH(QString, spelled);
        QCOMPARE(spelledMask(word, mask), spelled);
    }

    void countText_data()
    {
        QTest::addColumn<int>("keys");
        QTest::addColumn<QString>("text");
        // Counts are written as singular "Una tecla" for one and as words up to twenty; from 21
        // on, digits are used, so 22 gives "22 teclas".
        QTest::newRow("one") << 1 << "Una tecla";
        QTest::newRow("six") << 6 << "Seis teclas";
        QTest::newRow("twenty") << 20 << "Veinte teclas";
        QTest::newRow("digits from 21") << 22 << "22 teclas";
    }
    void countText()
    {
        QFETCH(int, keys);
        QFETCH(QString, text);
        QCOMPARE(keyCountText(keys), text);
    }

    // A key's description says what its name does not, never the tooltip
    // that repeats the name.
    void keyDescriptions_data()
    {
        QTest::addColumn<QString>("grapheme");
        QTest::addColumn<QString>("description");
        // An empty description is expected when the spoken name already states the quality, so
        // nothing is said twice.
        QTest::newRow("glottalised: the name says it") << "p'" << QString();
        QTest::newRow("aspirated: the name says it") << "th" << QString();
        QTest::newRow("long vowel: the name says it") << u"ä"_qs << QString();
        QTest::newRow("plain consonant") << "p"
                                         << "consonante simple";
        QTest::newRow("digraph consonant") << "ch"
                                           << "consonante simple";
        QTest::newRow("n with tilde") << u"ñ"_qs << "consonante simple";
        QTest::newRow("vowel") << "a"
                               << "vocal";
    }
    void keyDescriptions()
    {
        QFETCH(QString, grapheme);
        QFETCH(QString, description);
        // One word in the list; choose(2) followed by aceptar opens the game window, where each
        // key is the control named Image10_ plus its keyFor value.
        GameFixture f({{"qarwa", "llama", "animal", {}, {}}});
        f.choose(2);
        f.aceptar();
        QAccessibleInterface *key = iface(f.control(QStringLiteral("Image10_%1").arg(keyFor(grapheme))));
        QCOMPARE(key->text(QAccessible::Description), description);
        QVERIFY(!key->text(QAccessible::Name).isEmpty());
        // No quotation mark may appear, which keeps tooltip text that quotes the name out of the
        // description.
        QVERIFY(!key->text(QAccessible::Description).contains(u'"'));
    }

    void usedKeyDescription()
    {
        GameFixture f({{"qarwa", "llama", "animal", {}, {}}});
        f.choose(2);
        ConObj &game = f.aceptar();
        // Typing "a" presses the a key; after that its description gains ", usada".
        QTest::keyClicks(&game, "a");
        QCOMPARE(iface(f.control(QStringLiteral("Image10_%1").arg(keyFor("a"))))->text(QAccessible::Description),
                 QStringLiteral("vocal, usada"));
    }

    void windowsAreWindowsWithTheirTitles()
    {
        GameFixture f({{"qarwa", "llama", "animal", {}, {}}});
        QCOMPARE(iface(&f.form1())->role(), QAccessible::Window);
        QCOMPARE(iface(&f.form1())->text(QAccessible::Name), f.form1().windowTitle());
        f.choose(2);
        ConObj &game = f.aceptar();
        QCOMPARE(iface(&game)->role(), QAccessible::Window);
        QCOMPARE(iface(&game)->text(QAccessible::Name), QStringLiteral("Conocer Objetos"));
    }

    void keysAreButtonsThatPress()
    {
        GameFixture f({{"qarwa", "llama", "animal", {}, {}}});
        f.choose(2);
        ConObj &game = f.aceptar();
        QAccessibleInterface *key = findByName(&game, QAccessible::Button, QStringLiteral("q glotalizada"));
        QVERIFY(key);
        QAccessibleInterface *a = findByName(&game, QAccessible::Button, QStringLiteral("a"));
        QVERIFY(a);
        QVERIFY(!a->state().disabled);
        // Press is the only action offered, so assistive technology activates a key the same way a
        // click does.
        QCOMPARE(a->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Both a's of "qarwa" show at once: one press reveals every occurrence.
        QCOMPARE(f.text("Text5"), QStringLiteral(".a..a"));
        // The second press below must leave the score at 100, that is 50 for the hit plus 25 for
        // each of the two occurrences, counted only once.
        QVERIFY(a->state().disabled); // greyed: a second press does nothing
        a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(f.text("Text3"), QStringLiteral("100"));
    }

    void roundButtonsAndHiddenBoxes()
    {
        GameFixture f({{"qarwa", "llama", "animal", {}, {}}});
        f.choose(2);
        ConObj &game = f.aceptar();
        for (const char *name : {"Sonido", "Grafemario", "Volver", "Siguiente", "Respuesta"})
            QVERIFY2(findByName(&game, QAccessible::Button, QString::fromLatin1(name)), name);
        // Respuesta is present in the tree but invisible while the word is still being played.
        QVERIFY(findByName(&game, QAccessible::Button, QStringLiteral("Respuesta"))->state().invisible);
        // The visible texts, and not the answer.
        const QStringList names = namesInTree(&game);
        QVERIFY(names.contains(QStringLiteral("llama")));
        // The names are joined with '|' so that one search covers the whole tree and a failure
        // prints everything that was found.
        QVERIFY2(!names.join(u'|').contains(QStringLiteral("qarwa")), qPrintable(names.join(u'|')));
        QAccessibleInterface *picture = iface(f.control(QStringLiteral("Image4")));
        // The picture is a graphic whose description is the clue shown to the player, never the
        // word being guessed.
        QCOMPARE(picture->role(), QAccessible::Graphic);
        QCOMPARE(picture->text(QAccessible::Description), QStringLiteral("llama"));
        // Grafemario through its action opens the chart, whose letters are buttons.
        QAccessibleInterface *chart = findByName(&game, QAccessible::Button, QStringLiteral("Grafemario"));
        chart->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(f.shown("Frame2"));
        QVERIFY(findByName(&game, QAccessible::Button, QStringLiteral("t aspirada")));
    }

    // A word of several-character keys, as a screen reader hears it played:
    // counted and spelled by keys, no sentence empty; the chart's
    // explanation comes once as it opens and stays as its description.
    void sentencesSpellByKeys()
    {
        GameFixture f({{"ch'iyara", "negro", "color", {}, {}}});
        f.choose(3); // Colores
        ConObj &game = f.aceptar();
        // QTRY_COMPARE waits for the event loop, because the first sentence does not exist yet
        // when aceptar returns.
        QTRY_COMPARE(announcements(game).said().value(0), QStringLiteral("Nueva palabra: negro. Seis teclas."));
        QTest::keyClicks(&game, "ch'");
        // The sentence for a hit is checked only after the animation has ended; ch' scores 50 plus
        // 25 for its single occurrence, which gives 75.
        f.marchoso(1).fireAnimationEnd();
        QCOMPARE(announcements(game).said().last(),
                 QStringLiteral("Bien: ch glotalizada, una vez. ch glotalizada, oculta, oculta, oculta, oculta, "
                                "oculta. Puntos: 75."));
        QTest::keyClicks(&game, "a");
        // The two a's add 50 plus 2×25, so the score goes from 75 to 175.
        QCOMPARE(announcements(game).said().last(),
                 QStringLiteral("Bien: a, dos veces. ch glotalizada, oculta, oculta, a, oculta, a. Puntos: 175."));
        emit f.control<ImageControl>(QStringLiteral("Image5"))->clicked();
        // Clicking Image5 announces the chart's explanation once, and Image3 keeps the same text
        // as its description afterwards.
        QCOMPARE(announcements(game).said().last(), QString::fromUtf16(kChartExplanation));
        QCOMPARE(iface(f.control(QStringLiteral("Image3")))->text(QAccessible::Description),
                 QString::fromUtf16(kChartExplanation));
        for (const QString &sentence : announcements(game).said())
            QVERIFY(!sentence.trimmed().isEmpty());
        // Every sentence object carries its sentence from the start, and an
        // older one is still there to be asked for its name (a screen reader
        // may be several sentences behind).
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList names;
        for (QWidget *w : game.findChildren<QWidget *>(QStringLiteral("Anuncios"))) {
            QVERIFY(!iface(w)->text(QAccessible::Name).isEmpty());
            names << iface(w)->text(QAccessible::Name);
        }
        QVERIFY2(names.contains(QStringLiteral("Nueva palabra: negro. Seis teclas.")), qPrintable(names.join(u'|')));
        // Leaving the window takes the last sentence away: shown again, the
        // window does not repeat it.
        QVERIFY(!game.findChildren<QWidget *>(QStringLiteral("Anuncios")).isEmpty());
        // Clicking Image40 hides the game window, and every sentence object must be hidden along
        // with it so that nothing is repeated when the window is shown again.
        emit f.control<ImageControl>(QStringLiteral("Image40"))->clicked();
        QVERIFY(game.isHidden());
        for (QWidget *w : game.findChildren<QWidget *>(QStringLiteral("Anuncios")))
            QVERIFY2(w->isHidden(), qPrintable(w->accessibleName()));
    }

    void sentencesFollowTheGame()
    {
        GameFixture f({{"qarwa", "llama", "animal", {}, {}}, {"uta", "casa", "animal", {}, {}}});
        f.choose(2);
        ConObj &game = f.aceptar();
        QTRY_COMPARE(announcements(game).said().value(0), QStringLiteral("Nueva palabra: llama. Cinco teclas."));
        // "qarwa" has five letters and so five lives: the hit on a is followed by a miss on x,
        // which leaves four.
        QTest::keyClicks(&game, "ax");
        f.marchoso(1).fireAnimationEnd();
        QTest::keyClicks(&game, "qrw");
        f.marchoso(1).fireAnimationEnd();
        const QStringList said = announcements(game).said();
        // Each hit adds 50 plus 25 for its single occurrence: 100, then 175, 250 and 325. The miss
        // on x costs a life and no points.
        QCOMPARE(said.mid(1),
                 (QStringList{
                     "Bien: a, dos veces. oculta, a, oculta, oculta, a. Puntos: 100.",
                     "No está x. Quedan cuatro vidas.",
                     "Bien: q, una vez. q, a, oculta, oculta, a. Puntos: 175.",
                     "Bien: r, una vez. q, a, r, oculta, a. Puntos: 250.",
                     "Bien: w, una vez. q, a, r, w, a. Puntos: 325.",
                     u"¡Felicidades! La palabra llama en aymara se escribe: q, a, r, w, a. Pulsa Siguiente."_qs,
                 }));
        // The button's handler runs first, and then PageDown acts as Siguiente to load the next
        // word.
        runHandler([&] { game.Command1_Click(); });
        QTest::keyClick(&game, Qt::Key_PageDown); // Siguiente
        QCOMPARE(announcements(game).said().last(), QStringLiteral("Nueva palabra: casa. Tres teclas."));
        // "uta" gives three lives; i, j and k all miss, so none are left.
        QTest::keyClicks(&game, "ijk");
        // A lone k stays pending until the next key shows whether kh or k' is meant, so Return is
        // needed to complete the miss.
        QTest::keyClick(&game, Qt::Key_Return); // k waits for a possible kh or k'
        QCOMPARE(announcements(game).said().last(), QStringLiteral("No está k. No quedan vidas. Pulsa Respuesta."));
        // Image7 gives the answer spelled by keys; Image6 then finds no word left in the category
        // and announces its end.
        emit f.control<ImageControl>(QStringLiteral("Image7"))->clicked();
        QCOMPARE(announcements(game).said().last(), QStringLiteral("Respuesta: u, t, a."));
        emit f.control<ImageControl>(QStringLiteral("Image6"))->clicked();
        QCOMPARE(announcements(game).said().last(), QStringLiteral("Fin de la categoría. Pulsa Volver."));
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
