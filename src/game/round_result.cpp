/*
 * Keeps the round's words in the order they were set up, each starting as not completed. Only the
 * last word can be marked completed, and not after its answer was shown. stars reads every word.
 */
#include "game/round_result.h"

#include <algorithm>

namespace korivanta {

void RoundResult::begin(const QString &aymara, const QString &spanish)
{
    m_words.append({aymara, spanish, WordEnd::NotCompleted});
    // Each new word clears the given-away flag, so a shown answer only holds for its own word.
    m_givenAway = false;
}

void RoundResult::completed(bool afterMisses)
{
    // With no word yet, with a shown answer, or with an end already set, nothing changes. A second
    // completion therefore cannot turn WithMisses into FirstTry.
    if (m_words.isEmpty() || m_givenAway || m_words.last().end != WordEnd::NotCompleted)
        return;
    m_words.last().end = afterMisses ? WordEnd::WithMisses : WordEnd::FirstTry;
}

void RoundResult::answerShown()
{
    m_givenAway = true;
}

QList<RoundWord> RoundResult::wordsThatEnded(WordEnd end) const
{
    QList<RoundWord> found;
    std::copy_if(m_words.begin(), m_words.end(), std::back_inserter(found),
                 [end](const RoundWord &w) { return w.end == end; });
    return found;
}

int RoundResult::stars() const
{
    if (m_words.isEmpty())
        return 0;
    auto all = [this](auto keep) { return std::all_of(m_words.begin(), m_words.end(), keep); };
    if (all([](const RoundWord &w) { return w.end == WordEnd::FirstTry; }))
        return kMostStars;
    if (all([](const RoundWord &w) { return w.end != WordEnd::NotCompleted; }))
        return 2;
    // Reached only when some word is not completed. For example, FirstTry plus NotCompleted gives
    // 1, and all NotCompleted gives 0.
    const bool any =
        std::any_of(m_words.begin(), m_words.end(), [](const RoundWord &w) { return w.end != WordEnd::NotCompleted; });
    return any ? 1 : 0;
}

} // namespace korivanta
