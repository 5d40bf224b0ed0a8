// The words of one round (a category played from its first word, or a
// practice round) and how each ended: found with no miss, found after
// misses, or not found (lost, answer shown, or left with Siguiente). The
// stars of the round follow from these alone.
#pragma once

#include <QList>
#include <QString>

namespace korivanta {

enum class WordEnd {
    FirstTry,     // completed without a miss
    WithMisses,   // completed after one miss or more
    NotCompleted, // lost, answer shown, or skipped
};

struct RoundWord {
    QString aymara;
    QString spanish;
    WordEnd end = WordEnd::NotCompleted;
    friend bool operator==(const RoundWord &, const RoundWord &) = default;
};

inline constexpr int kMostStars = 3;

class RoundResult {
public:
    void clear() { m_words.clear(); }
    // A new word on the board: not completed until it is.
    void begin(const QString &aymara, const QString &spanish);
    // The word on the board was completed. Once its answer was shown (or it
    // was already completed) it keeps how it ended.
    void completed(bool afterMisses);
    // The word on the board was given away: it stays not completed.
    void answerShown();

    const QList<RoundWord> &words() const { return m_words; }
    QList<RoundWord> wordsThatEnded(WordEnd end) const;
    // 3 when every word was completed at the first try, 2 when every word was
    // completed, 1 when at least one was, 0 otherwise (or with no word).
    int stars() const;

private:
    QList<RoundWord> m_words;
    bool m_givenAway = false; // the answer of the current word was shown
};

} // namespace korivanta
