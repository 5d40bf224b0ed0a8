/*
 * Builds the class progress report from play records alone. buildClassReport fixes the word
 * columns and the learner order, groups each learner's records and reduces them with stateOf and
 * countsOf; classReportCsv then writes the report out one line per learner. Each LearnerReport
 * holds one state per report word, so the CSV's columns line up with its header.
 */
#include "classroom/class_report.h"

#include "classroom/leitner.h"
#include "files/csv_line.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <tuple>

namespace korivanta::classroom {

namespace {

WordState stateOf(const QList<PlayRecord> &plays)
{
    // An empty list is never scheduled: a word without plays is not seen.
    if (plays.isEmpty())
        return WordState::NotSeen;
    return scheduleOf(plays).box >= kLearnedBox ? WordState::Learned : WordState::Practising;
}

// A play counts once in plays, and a Lost or Completed outcome also counts in one other total. For
// example, sol completed cleanly, sol lost and mar completed after a miss give words 2, plays 3,
// and one each of completedFirstTry, withMistakes and lost.
PlayCounts countsOf(const QList<PlayRecord> &plays)
{
    PlayCounts counts;
    QSet<QString> words;
    for (const PlayRecord &r : plays) {
        words.insert(r.word);
        ++counts.plays;
        if (r.outcome == Outcome::Lost)
            ++counts.lost;
        else if (r.outcome == Outcome::Completed)
            ++(hasMiss(r) ? counts.withMistakes : counts.completedFirstTry);
    }
    counts.words = int(words.size());
    return counts;
}

} // namespace

QString wordStateText(WordState state)
{
    switch (state) {
    case WordState::NotSeen: return QStringLiteral("sin ver");
    case WordState::Practising: return QStringLiteral("practicando");
    case WordState::Learned: return QStringLiteral("aprendida");
    }
    return {};
}

QStringList LearnerReport::wordsIn(WordState state, const QStringList &reportWords) const
{
    QStringList found;
    // Stops at the shorter list, so words beyond the end of either are not returned.
    for (qsizetype i = 0; i < words.size() && i < reportWords.size(); ++i)
        if (words[i] == state)
            found << reportWords[i];
    return found;
}

const LearnerReport *ClassReport::learner(const QString &learnerId) const
{
    // The returned pointer points into learners and holds only while that list is unchanged.
    for (const LearnerReport &l : learners)
        if (l.learnerId == learnerId)
            return &l;
    return nullptr;
}

ClassReport buildClassReport(const QList<PlayRecord> &records, const QList<Learner> &classList,
                             const QStringList &words)
{
    ClassReport report;

    // The columns: the chosen words, then the others played, alphabetically.
    report.words = words;
    // Keeps the first of any repeated word, so the teacher's order stands.
    report.words.removeDuplicates();
    QStringList others;
    for (const PlayRecord &r : records)
        if (!report.words.contains(r.word) && !others.contains(r.word))
            others << r.word;
    std::sort(others.begin(), others.end());
    report.words << others;

    // Each learner's plays, and the name of their latest play.
    QHash<QString, QList<PlayRecord>> byLearner;
    QHash<QString, const PlayRecord *> latest;
    for (const PlayRecord &r : records) {
        byLearner[r.learnerId].append(r);
        const PlayRecord *&l = latest[r.learnerId];
        // The latest is chosen by play time, with the record id breaking ties; the pointers are
        // into records, which outlives this function's use of them.
        if (!l || std::tie(l->playedAt, l->id) < std::tie(r.playedAt, r.id))
            l = &r;
    }

    QList<std::pair<QString, QString>> order; // id, name
    QSet<QString> listed;
    // A learner listed twice keeps the place and name of their first entry.
    for (const Learner &l : classList)
        if (!listed.contains(l.id)) {
            listed.insert(l.id);
            order.append({l.id, l.name});
        }
    QList<std::pair<QString, QString>> unlisted;
    for (auto it = latest.cbegin(); it != latest.cend(); ++it)
        if (!listed.contains(it.key()))
            unlisted.append({it.key(), it.value()->learnerName});
    std::sort(unlisted.begin(), unlisted.end(),
              [](const auto &a, const auto &b) { return std::tie(a.second, a.first) < std::tie(b.second, b.first); });
    order << unlisted;

    for (const auto &[id, learnerName] : order) {
        LearnerReport l;
        l.learnerId = id;
        l.name = learnerName;
        // A class-list learner with no record gets an empty list here, so every word is not seen
        // and every count is zero.
        const QList<PlayRecord> plays = byLearner.value(id);
        QHash<QString, QList<PlayRecord>> byWord;
        for (const PlayRecord &r : plays)
            byWord[r.word].append(r);
        for (const QString &word : report.words)
            l.words.append(stateOf(byWord.value(word)));
        l.counts = countsOf(plays);
        l.familyMisses = missesByFamily(plays, id);
        report.learners.append(std::move(l));
    }
    return report;
}

QByteArray classReportCsv(const ClassReport &report)
{
    QStringList header{QStringLiteral("alumno"),
                       QStringLiteral("palabras"),
                       QStringLiteral("jugadas"),
                       QStringLiteral("completadas_sin_error"),
                       QStringLiteral("completadas_con_errores"),
                       QStringLiteral("perdidas")};
    // One column per grapheme family, in kGraphemeFamilies order, matching each learner's
    // familyMisses array.
    for (const GraphemeFamily &family : kGraphemeFamilies)
        header << QStringLiteral("errores %1").arg(QString::fromUtf16(family.name.data(), family.name.size()));
    header << report.words;

    QString text;
    const auto line = [&text](const QStringList &fields) { text += files::csvLine(fields); };
    line(header);
    for (const LearnerReport &l : report.learners) {
        QStringList fields{l.name,
                           QString::number(l.counts.words),
                           QString::number(l.counts.plays),
                           QString::number(l.counts.completedFirstTry),
                           QString::number(l.counts.withMistakes),
                           QString::number(l.counts.lost)};
        for (int misses : l.familyMisses)
            fields << QString::number(misses);
        for (WordState state : l.words)
            fields << wordStateText(state);
        line(fields);
    }
    // The text is built as a QString and encoded to UTF-8 once at the end.
    return text.toUtf8();
}

} // namespace korivanta::classroom
