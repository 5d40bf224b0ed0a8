// A learner's misses per grapheme family: only misses, only of that learner,
// each counted in the family of the grapheme pressed; the graphemes of no
// family count nowhere.
#include "classroom/grapheme_families.h"

#include "rules/keyboard_table.h"

#include <QTest>

#include <set>

using namespace korivanta;
using namespace korivanta::classroom;

namespace {

// Builds one record of `learner` holding the presses read from `presses`; an empty QString gives a
// record with no presses, as "none" and most other rows pass for learner L2.
PlayRecord withPresses(const QString &learner, const QString &presses)
{
    PlayRecord r;
    r.id = newRecordId();
    r.learnerId = learner;
    r.presses = *parsePresses(presses);
    return r;
}

} // namespace

class TestGraphemeFamilies : public QObject {
    Q_OBJECT

private slots:
    void familiesAreDisjoint();
    void missesPerFamily_data();
    void missesPerFamily();
};

// Each non-empty member may appear in only one family, and familyOf must map it back to that
// family's index; empty entries in members are skipped and not counted.
void TestGraphemeFamilies::familiesAreDisjoint()
{
    std::set<std::u16string_view> seen;
    for (int i = 0; i < int(kGraphemeFamilies.size()); ++i)
        for (std::u16string_view member : kGraphemeFamilies[i].members) {
            if (member.empty())
                continue;
            QVERIFY2(seen.insert(member).second, "a grapheme in two families");
            QCOMPARE(familyOf(QStringView(member)), i);
        }
    // Every stop with its aspirated and glottalized forms, j/x and three vowel pairs.
    QCOMPARE(seen.size(), std::size_t(5 * 3 + 2 + 3 * 2));
    // Graphemes that belong to no family give -1 rather than a family index.
    for (const char16_t *alone : {u"m", u"n", u"ñ", u"l", u"ll", u"r", u"s", u"w", u"y"})
        QCOMPARE(familyOf(QStringView(alone)), -1);
}

void TestGraphemeFamilies::missesPerFamily_data()
{
    QTest::addColumn<QStringList>("records"); // presses of learner L1's records
    QTest::addColumn<QString>("other");       // presses of learner L2
    QTest::addColumn<QList<int>>("misses");   // k ch p q t j a i u

    QTest::newRow("none") << QStringList{} << QString() << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("hits do not count") << QStringList{u"k+ ch+ p+ q+ t+ j+ a+ i+ u+"_qs} << QString()
                                       << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0};
    // k- and kh- are two misses in the k family, and the hit k'+ is not counted; ph- goes to p and
    // t'- goes to t, giving 2,0,1,0,1.
    QTest::newRow("aspiration and glottal mark")
        << QStringList{u"k- kh- k'+ ph- t'-"_qs} << QString() << QList<int>{2, 0, 1, 0, 1, 0, 0, 0, 0};
    // ch-, chh- and ch'- all fall in the ch family (3), and nothing goes to t; th+ is a hit and
    // would count nowhere anyway.
    QTest::newRow("ch is not c + h") << QStringList{u"ch- chh- ch'- th+"_qs} << QString()
                                     << QList<int>{0, 3, 0, 0, 0, 0, 0, 0, 0};
    // Each long vowel counts with its short one: a- ä- gives a=2, i- ï+ gives i=1 (the hit is
    // dropped), u- ü- gives u=2.
    QTest::newRow("long vowels") << QStringList{u"a- ä- i- ï+ u- ü-"_qs} << QString()
                                 << QList<int>{0, 0, 0, 0, 0, 0, 2, 1, 2};
    // The misses are summed over three records of L1: q-, qh- and q'- give q=3, and x-, j- and x-
    // give j=3.
    QTest::newRow("over several words") << QStringList{u"q- x-"_qs, u"qh- q'- j-"_qs, u"x-"_qs} << QString()
                                        << QList<int>{0, 0, 0, 3, 0, 3, 0, 0, 0};
    QTest::newRow("no family") << QStringList{u"m- n- ñ- l- ll- r- s- w- y-"_qs} << QString()
                               << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Only L1's k- counts; L2's three misses are left out.
    QTest::newRow("another learner's misses")
        << QStringList{u"k-"_qs} << u"k- kh- a-"_qs << QList<int>{1, 0, 0, 0, 0, 0, 0, 0, 0};
}

void TestGraphemeFamilies::missesPerFamily()
{
    QFETCH(QStringList, records);
    QFETCH(QString, other);
    QFETCH(QList<int>, misses);
    QList<PlayRecord> list;
    for (const QString &presses : records)
        list << withPresses(u"L1"_qs, presses);
    list << withPresses(u"L2"_qs, other);

    // counted is indexed by family index, so each expected column is looked up through familyOf of
    // that family's first grapheme; f >= 0 guards against a grapheme that has no family.
    const auto counted = missesByFamily(list, u"L1"_qs);
    const QList<QStringView> firsts{u"k", u"ch", u"p", u"q", u"t", u"j", u"a", u"i", u"u"};
    for (int i = 0; i < firsts.size(); ++i) {
        const int f = familyOf(firsts[i]);
        QVERIFY(f >= 0);
        QCOMPARE(counted[f], misses[i]);
    }
}

QTEST_GUILESS_MAIN(TestGraphemeFamilies)
#include "tst_grapheme_families.moc"
