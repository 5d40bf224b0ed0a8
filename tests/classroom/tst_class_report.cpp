// The class report: each word's state from the practice schedule (learned
// from the third box on), the counts of how plays ended, the misses per
// grapheme family, the order of learners and words, and the CSV export.
#include "classroom/class_report.h"
#include "support/play_record_fixture.h"

#include <QTest>

using namespace korivanta::classroom;

// Registers WordState as a metatype so that addColumn<WordState> and QFETCH can carry it in the
// data rows below.
Q_DECLARE_METATYPE(WordState)

namespace {

// Each space-separated token of a script reads learner:word:outcome, e.g. "A:uta:fallo" is one
// play of uta by learner A that ended with a miss.
QList<PlayRecord> plays(const QString &script)
{
    return korivanta::test::scriptedPlays(script);
}

} // namespace

class TestClassReport : public QObject {
    Q_OBJECT

private slots:
    void wordState_data();
    void wordState();
    void counts_data();
    void counts();
    void familyMissesPerLearner();
    void learnersAndWordsInOrder();
    void csvHasAHeaderAndOneLinePerLearner();
};

// The rows follow the schedule's boxes: every play ending in bien moves the word up a box and
// learned starts at box 3, so two wells are needed; fallo, perdida and respuesta all leave it at
// Practising.
void TestClassReport::wordState_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<WordState>("state");
    QTest::newRow("never played") << "A:otra:bien" << WordState::NotSeen;
    QTest::newRow("played by another learner only") << "B:uta:bien B:uta:bien" << WordState::NotSeen;
    QTest::newRow("once well: box 2") << "A:uta:bien" << WordState::Practising;
    QTest::newRow("twice well: box 3, learned") << "A:uta:bien A:uta:bien" << WordState::Learned;
    QTest::newRow("a miss sends it back") << "A:uta:bien A:uta:bien A:uta:fallo" << WordState::Practising;
    QTest::newRow("learned again after a miss") << "A:uta:fallo A:uta:bien A:uta:bien" << WordState::Learned;
    QTest::newRow("lost") << "A:uta:perdida" << WordState::Practising;
    QTest::newRow("answer shown after learning") << "A:uta:bien A:uta:bien A:uta:respuesta" << WordState::Practising;
}

void TestClassReport::wordState()
{
    QFETCH(QString, script);
    QFETCH(WordState, state);
    // Learner A is on the class list and "uta" is the given word list, so A has a state for uta
    // even in rows where A never plays it.
    const ClassReport report =
        buildClassReport(plays(script), {{QStringLiteral("A"), QStringLiteral("Ana"), {}}}, {QStringLiteral("uta")});
    const LearnerReport *a = report.learner(QStringLiteral("A"));
    QVERIFY(a);
    // The given word comes first even when the script plays only "otra", which the report adds
    // after it.
    QCOMPARE(report.words.front(), QStringLiteral("uta"));
    QCOMPARE(a->words.size(), report.words.size());
    QCOMPARE(a->words.front(), state);
}

void TestClassReport::counts_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<PlayCounts>("counts");
    // B's plays count nothing for A, so A's counts stay at their defaults.
    QTest::newRow("nothing") << "B:uta:bien" << PlayCounts{};
    // Three distinct words over four plays; the respuesta play counts as a play but in none of the
    // three outcome counts.
    QTest::newRow("each outcome once")
        << "A:uta:bien A:uma:fallo A:jaqi:perdida A:uta:respuesta"
        << PlayCounts{.words = 3, .plays = 4, .completedFirstTry = 1, .withMistakes = 1, .lost = 1};
    // B's perdida is left out; A's two wells both count as completed first try although they are
    // the same word.
    QTest::newRow("the same word again")
        << "A:uta:bien A:uta:bien A:uta:fallo B:uta:perdida"
        << PlayCounts{.words = 1, .plays = 3, .completedFirstTry = 2, .withMistakes = 1, .lost = 0};
}

void TestClassReport::counts()
{
    QFETCH(QString, script);
    QFETCH(PlayCounts, counts);
    const ClassReport report = buildClassReport(plays(script), {{QStringLiteral("A"), QStringLiteral("Ana"), {}}});
    QCOMPARE(report.learner(QStringLiteral("A"))->counts, counts);
}

void TestClassReport::familyMissesPerLearner()
{
    // A misses "k" twice; B loses a word missing a, i, kh, p', j, x and q.
    const ClassReport report = buildClassReport(plays("A:uta:fallo A:uma:fallo B:uta:perdida A:uta:bien"));
    std::array<int, kGraphemeFamilies.size()> a{}, b{};
    a[familyOf(u"k")] = 2;
    for (const char16_t *g : {u"a", u"i", u"kh", u"p'", u"j", u"q"})
        b[familyOf(g)] = 1;
    // j and x share a family, so B's misses of j and x add up to 2 in one slot.
    b[familyOf(u"x")] = 2; // j and x are one family
    QCOMPARE(report.learner(QStringLiteral("A"))->familyMisses, a);
    QCOMPARE(report.learner(QStringLiteral("B"))->familyMisses, b);
}

void TestClassReport::learnersAndWordsInOrder()
{
    // The class list's order, with its names (the records' name is older),
    // then learners found only in the records by name; a listed learner
    // without plays is there with every word not seen.
    QList<PlayRecord> records = plays("Z:uta:bien C:wila:bien A:jaqi:bien Y:uma:fallo");
    // Learner Y, who is not on the class list, gets the name Bruno; Z gets Carla. Bruno is then
    // listed before Carla, although Z comes first in the records.
    records[3].learnerName = QStringLiteral("Bruno");
    records[0].learnerName = QStringLiteral("Carla");
    const QList<Learner> classList{{QStringLiteral("C"), QStringLiteral("Cecilia"), {}},
                                   {QStringLiteral("N"), QStringLiteral("Nadie"), {}},
                                   {QStringLiteral("A"), QStringLiteral("Ana"), {}}};
    const ClassReport report = buildClassReport(records, classList, {QStringLiteral("wila"), QStringLiteral("uta")});

    QStringList names;
    for (const LearnerReport &l : report.learners)
        names << l.name;
    // Cecilia replaces the records' name for C, and Nadie is present with no plays at all.
    QCOMPARE(names, (QStringList{"Cecilia", "Nadie", "Ana", "Bruno", "Carla"}));
    // The given words come first in their given order, then the words found only in the records.
    QCOMPARE(report.words, (QStringList{"wila", "uta", "jaqi", "uma"}));
    const LearnerReport *nadie = report.learner(QStringLiteral("N"));
    QCOMPARE(nadie->wordsIn(WordState::NotSeen, report.words), report.words);
    // C has one play of wila ending in bien, which puts it in box 2, so wila is Practising.
    QCOMPARE(report.learner(QStringLiteral("C"))->wordsIn(WordState::Practising, report.words), QStringList{"wila"});
}

void TestClassReport::csvHasAHeaderAndOneLinePerLearner()
{
    QList<PlayRecord> records = plays("A:uta:bien A:uta:bien B:uta:fallo");
    for (PlayRecord &r : records)
        if (r.learnerId == u"B")
            r.learnerName = QStringLiteral("Bea \"la, de\" Ruiz");
    const QStringList lines =
        QString::fromUtf8(classReportCsv(buildClassReport(records))).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].startsWith(QStringLiteral("alumno,palabras,jugadas,completadas_sin_error,")));
    QVERIFY(lines[0].contains(QStringLiteral("errores k / kh / k'")));
    QVERIFY(lines[0].endsWith(QStringLiteral(",uta")));
    // For A the line holds 1 word, 2 plays, 2 completed without error, 0 with mistakes and 0 lost.
    QVERIFY(lines[1].startsWith(QStringLiteral("A,1,2,2,0,0,")));
    QVERIFY(lines[1].endsWith(QStringLiteral(",aprendida")));
    QVERIFY(lines[2].startsWith(QStringLiteral("\"Bea \"\"la, de\"\" Ruiz\",1,1,0,1,0,1,")));
    QVERIFY(lines[2].endsWith(QStringLiteral(",practicando")));
}

QTEST_GUILESS_MAIN(TestClassReport)
#include "tst_class_report.moc"
