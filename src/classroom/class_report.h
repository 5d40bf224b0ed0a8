// The teacher's view of the class's progress ("Avance de la clase"): for each
// learner, the state of each word (not seen, practising, learned), how their
// plays ended and their misses per grapheme family. Built from play records
// alone, so that the same report comes out of the records of one computer or
// of a whole lab merged together.
#pragma once

#include "classroom/classroom.h"
#include "classroom/grapheme_families.h"
#include "classroom/play_record.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace korivanta::classroom {

// A word is learned once its practice schedule (leitner.h) has reached this
// box: it was completed without a miss at least twice in a row since its last
// miss, lost word or answer shown. A word played but not learned is being
// practised; a word never played is not seen.
inline constexpr int kLearnedBox = 3;

enum class WordState {
    NotSeen,
    Practising,
    Learned,
};

// The state as the teacher reads it: "sin ver", "practicando", "aprendida".
QString wordStateText(WordState state);

// How a learner's plays ended. A play counts once in `plays` and in at most
// one of the other three.
struct PlayCounts {
    int words = 0;             // different words played
    int plays = 0;             // words played, each time counted
    int completedFirstTry = 0; // completed without a miss
    int withMistakes = 0;      // completed after one miss or more
    int lost = 0;              // the misses ran out
    friend bool operator==(const PlayCounts &, const PlayCounts &) = default;
};

struct LearnerReport {
    QString learnerId;
    QString name;           // from the class list, else from the latest record
    QList<WordState> words; // one per ClassReport::words
    PlayCounts counts;
    std::array<int, kGraphemeFamilies.size()> familyMisses{}; // as kGraphemeFamilies
    // The words of one state, in the report's word order.
    QStringList wordsIn(WordState state, const QStringList &reportWords) const;
};

struct ClassReport {
    QStringList words; // the columns
    QList<LearnerReport> learners;
    // The learner of this id, or null.
    const LearnerReport *learner(const QString &learnerId) const;
};

// The report of `records`. Learners come in the order of `classList`, then
// learners found only in the records, by name then id; learners of the class
// list without a record are shown too (every word not seen). The words are
// `words` (the teacher's chosen columns, in that order) followed by any other
// word played, in alphabetical order.
ClassReport buildClassReport(const QList<PlayRecord> &records, const QList<Learner> &classList = {},
                             const QStringList &words = {});

// The report as CSV (UTF-8, comma separated, fields quoted when needed): a
// header line, then one line per learner: name, the counts, the misses per
// family, then the state of each word.
QByteArray classReportCsv(const ClassReport &report);

} // namespace korivanta::classroom
