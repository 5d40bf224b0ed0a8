// One word played by one learner: who played it, on which computer and when,
// the graphemes pressed in order (each a hit or a miss), how the word ended
// and how long it took. The classroom's progress is made of these rows alone;
// they are only ever added, merged and deleted, never changed.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace korivanta::classroom {

// How a played word ended.
enum class Outcome {
    Completed,   // every grapheme found
    Lost,        // the misses ran out
    AnswerShown, // the learner asked for the answer
};

// The stored text of an outcome: "completada", "perdida", "respuesta".
QString outcomeText(Outcome outcome);
// The outcome of a stored text, or nothing for any other text.
std::optional<Outcome> outcomeFromText(QStringView text);

// One grapheme pressed: a hit (it is in the word) or a miss.
struct Press {
    QString grapheme; // as the keyboard enters it: "k", "ph", "ch'", "ä"
    bool hit = false;
    friend bool operator==(const Press &, const Press &) = default;
};

// The presses as stored: each grapheme followed by "+" (hit) or "-" (miss),
// separated by single spaces, "k+ a- ph+"; no presses give "".
QString formatPresses(const QList<Press> &presses);
// The presses of a stored text, or nothing when a piece is not a keyboard
// grapheme followed by "+" or "-", or the spaces are not single.
std::optional<QList<Press>> parsePresses(QStringView text);

struct PlayRecord {
    QString id; // unique over every computer (newRecordId)
    QString learnerId;
    QString learnerName;
    QString word; // nom_ay
    int categoria = 0;
    QList<Press> presses;
    Outcome outcome = Outcome::Completed;
    qint64 milliseconds = 0; // from the word shown to its end
    QDateTime playedAt;      // UTC
    QString computer;
    friend bool operator==(const PlayRecord &, const PlayRecord &) = default;
};

// A new unique record id: a random UUID without braces.
QString newRecordId();

// Whether any press of the record was a miss.
bool hasMiss(const PlayRecord &record);

// The date-time as stored: UTC, ISO 8601 with milliseconds
// ("2026-03-02T14:05:09.120Z").
QString playedAtText(const QDateTime &playedAt);
// The date-time of a stored text (invalid when it is not one).
QDateTime playedAtFromText(const QString &text);

} // namespace korivanta::classroom
