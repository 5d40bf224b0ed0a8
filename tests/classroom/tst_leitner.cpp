// The practice schedule: a word completed without a miss climbs one box (up
// to the fifth) and comes back after that box's days; a miss, a lost word or
// the answer shown sends it back to the first box, due the same day. The
// practice round takes a learner's due words, the least known first.
#include "classroom/leitner.h"

#include <QTest>

#include <algorithm>

using namespace korivanta::classroom;

namespace {

const QDate kDay0(2026, 5, 4);

// One play of `word` `days` after kDay0, at noon on this computer's clock.
// How it went: "bien" (completed, no miss), "fallo" (completed with a miss),
// "perdida", "respuesta".
PlayRecord play(const QString &learner, const QString &word, int categoria, int days, const QString &how)
{
    PlayRecord r;
    r.id = newRecordId();
    r.learnerId = learner;
    r.word = word;
    r.categoria = categoria;
    r.playedAt = QDateTime(kDay0.addDays(days), QTime(12, 0)).toUTC();
    r.presses = *parsePresses(how == u"fallo" ? QStringLiteral("u+ k- t+ a+") : QStringLiteral("u+ t+ a+"));
    r.outcome = how == u"perdida" ? Outcome::Lost : how == u"respuesta" ? Outcome::AnswerShown : Outcome::Completed;
    return r;
}

// Plays written "<days>:<how>" separated by spaces, all of one word.
QList<PlayRecord> plays(const QString &script)
{
    QList<PlayRecord> list;
    for (const QString &step : script.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList parts = step.split(u':');
        list << play(QStringLiteral("L1"), QStringLiteral("uta"), 1, parts[0].toInt(), parts[1]);
        // Plays of the same day follow each other a minute apart.
        list.last().playedAt = list.last().playedAt.addSecs(60 * list.size());
    }
    return list;
}

} // namespace

class TestLeitner : public QObject {
    Q_OBJECT

private slots:
    void schedule_data();
    void schedule();
    void dueWordsOfALearner_data();
    void dueWordsOfALearner();
};

void TestLeitner::schedule_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("dueDays"); // after kDay0

    QTest::newRow("first well") << QStringLiteral("0:bien") << 2 << 1;
    QTest::newRow("first missed") << QStringLiteral("0:fallo") << 1 << 0;
    QTest::newRow("two well") << QStringLiteral("0:bien 1:bien") << 3 << 4;
    QTest::newRow("up to the last box") << QStringLiteral("0:bien 1:bien 4:bien 11:bien") << 5 << 25;
    QTest::newRow("the last box is the top")
        << QStringLiteral("0:bien 1:bien 4:bien 11:bien 25:bien 39:bien") << 5 << 53;
    QTest::newRow("a miss from the top") << QStringLiteral("0:bien 1:bien 4:bien 11:bien 25:fallo") << 1 << 25;
    QTest::newRow("lost") << QStringLiteral("0:bien 1:bien 5:perdida") << 1 << 5;
    QTest::newRow("answer shown") << QStringLiteral("0:bien 2:respuesta") << 1 << 2;
    QTest::newRow("climbs again after a fall") << QStringLiteral("0:bien 2:respuesta 2:bien 3:bien") << 3 << 6;
}

void TestLeitner::schedule()
{
    QFETCH(QString, script);
    QFETCH(int, box);
    QFETCH(int, dueDays);
    const WordSchedule expected{box, kDay0.addDays(dueDays)};
    QList<PlayRecord> records = plays(script);
    QCOMPARE(scheduleOf(records), expected);
    // The records' order in the file does not matter: their dates do.
    std::reverse(records.begin(), records.end());
    QCOMPARE(scheduleOf(records), expected);
}

void TestLeitner::dueWordsOfALearner_data()
{
    QTest::addColumn<int>("categoria"); // -1: every category
    QTest::addColumn<QStringList>("words");
    QTest::newRow("every category") << -1 << QStringList{u"uta"_qs, u"khuchi"_qs, u"jallu"_qs, u"qala"_qs};
    QTest::newRow("category 1") << 1 << QStringList{u"uta"_qs, u"khuchi"_qs, u"qala"_qs};
    QTest::newRow("category 2") << 2 << QStringList{u"jallu"_qs, u"qala"_qs};
    QTest::newRow("category not played") << 7 << QStringList{};
}

void TestLeitner::dueWordsOfALearner()
{
    QFETCH(int, categoria);
    QFETCH(QStringList, words);
    const QString learner = QStringLiteral("L1");
    const QList<PlayRecord> records{
        // Box 1, due today.
        play(learner, u"uta"_qs, 1, 10, u"perdida"_qs),
        // Box 2, due today.
        play(learner, u"jallu"_qs, 2, 9, u"bien"_qs),
        // Box 2, due long ago.
        play(learner, u"khuchi"_qs, 1, 0, u"bien"_qs),
        // Box 2, not due before tomorrow.
        play(learner, u"wawa"_qs, 1, 10, u"bien"_qs),
        // Played in two categories: one schedule, box 3 due today, in both.
        play(learner, u"qala"_qs, 1, 6, u"bien"_qs),
        play(learner, u"qala"_qs, 2, 7, u"bien"_qs),
        // Another learner's words and plays count for that learner only.
        play(u"L2"_qs, u"tanta"_qs, 1, 0, u"perdida"_qs),
        play(u"L2"_qs, u"wawa"_qs, 1, 10, u"perdida"_qs),
    };
    const QList<DueWord> due =
        dueWords(records, learner, kDay0.addDays(10), categoria < 0 ? std::nullopt : std::optional<int>(categoria));
    QStringList dueNames;
    for (const DueWord &d : due)
        dueNames << d.word;
    QCOMPARE(dueNames, words);
    if (categoria < 0) {
        QCOMPARE(due[0].schedule, (WordSchedule{1, kDay0.addDays(10)}));
        QCOMPARE(due[1].schedule, (WordSchedule{2, kDay0.addDays(1)}));
        QCOMPARE(due[3].schedule, (WordSchedule{3, kDay0.addDays(10)}));
        QCOMPARE(due[3].categoria, 2); // where it was played last
    }
}

QTEST_GUILESS_MAIN(TestLeitner)
#include "tst_leitner.moc"
