// The practice schedule of a learner's words, in Leitner boxes: a word
// completed without a miss moves up one box and comes back after its box's
// interval; a miss, a lost word or an answer shown sends it back to box 1,
// due again the same day. The "Practicar" round plays the words that are due,
// the least known (lowest box) first.
//
// Pure functions of the play records (play_record.h); a record's day is its
// date on this computer's clock.
#pragma once

#include "classroom/play_record.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace korivanta::classroom {

inline constexpr int kFirstBox = 1;
inline constexpr int kLastBox = 5;
// Days until a word in box b is due again: kIntervalDays[b - 1].
inline constexpr std::array<int, kLastBox> kIntervalDays{0, 1, 3, 7, 14};

struct WordSchedule {
    int box = kFirstBox;
    QDate due;
    friend bool operator==(const WordSchedule &, const WordSchedule &) = default;
};

// Whether a play moves its word up: completed, without a miss.
bool playedWell(const PlayRecord &record);
// The day of a record, on this computer's clock.
QDate playDay(const PlayRecord &record);

// The schedule after one play on `day`, from `current`.
WordSchedule afterPlay(const WordSchedule &current, bool well, QDate day);
// The schedule of a word from every record of one learner and that word, in
// any order (they are taken by date-time, then id). No records: box 1, due
// date invalid.
WordSchedule scheduleOf(QList<PlayRecord> plays);

struct DueWord {
    QString word; // nom_ay
    int categoria = 0;
    WordSchedule schedule;
    friend bool operator==(const DueWord &, const DueWord &) = default;
};

// The words a learner has played that are due on `today` or before (of one
// category only, when given), by box, then due date, then word.
QList<DueWord> dueWords(const QList<PlayRecord> &records, const QString &learnerId, QDate today,
                        std::optional<int> categoria = std::nullopt);

} // namespace korivanta::classroom
