#include "classroom/leitner.h"

#include <QHash>

#include <algorithm>
#include <tuple>

namespace korivanta::classroom {

namespace {

// Records of the same moment are taken in the order of their ids, so that the
// schedule does not depend on the order the records were read in.
bool playedBefore(const PlayRecord &a, const PlayRecord &b)
{
    return std::tie(a.playedAt, a.id) < std::tie(b.playedAt, b.id);
}

const PlayRecord &latest(const QList<PlayRecord> &plays)
{
    return *std::max_element(plays.cbegin(), plays.cend(), playedBefore);
}

} // namespace

bool playedWell(const PlayRecord &record)
{
    return record.outcome == Outcome::Completed && !hasMiss(record);
}

QDate playDay(const PlayRecord &record)
{
    return record.playedAt.toLocalTime().date();
}

WordSchedule afterPlay(const WordSchedule &current, bool well, QDate day)
{
    const int box = well ? std::min(current.box + 1, kLastBox) : kFirstBox;
    return {box, day.addDays(kIntervalDays[box - 1])};
}

WordSchedule scheduleOf(QList<PlayRecord> plays)
{
    std::sort(plays.begin(), plays.end(), playedBefore);
    WordSchedule schedule;
    for (const PlayRecord &play : plays)
        schedule = afterPlay(schedule, playedWell(play), playDay(play));
    return schedule;
}

QList<DueWord> dueWords(const QList<PlayRecord> &records, const QString &learnerId, QDate today,
                        std::optional<int> categoria)
{
    // A word keeps one schedule in whichever category it was played; it
    // belongs to a category it was ever played in.
    QHash<QString, QList<PlayRecord>> byWord;
    for (const PlayRecord &r : records)
        if (r.learnerId == learnerId)
            byWord[r.word].append(r);

    QList<DueWord> due;
    for (auto it = byWord.cbegin(); it != byWord.cend(); ++it) {
        const QList<PlayRecord> &plays = it.value();
        if (categoria &&
            std::none_of(plays.cbegin(), plays.cend(), [&](const PlayRecord &r) { return r.categoria == *categoria; }))
            continue;
        const WordSchedule schedule = scheduleOf(plays);
        if (schedule.due <= today)
            due.append({it.key(), categoria.value_or(latest(plays).categoria), schedule});
    }
    std::sort(due.begin(), due.end(), [](const DueWord &a, const DueWord &b) {
        return std::tie(a.schedule.box, a.schedule.due, a.word) < std::tie(b.schedule.box, b.schedule.due, b.word);
    });
    return due;
}

} // namespace korivanta::classroom
