// A word guessed key by key: the word is split into the keys that write it
// (wordKeys), and a key press reveals only the places where its grapheme is a
// whole key of the word. "p" finds nothing in "phisi", whose keys are ph, i,
// s, i; "l" finds nothing in "llama" (ll, a, m, a). The mask shows one place
// per key: a revealed key as its grapheme, a hidden one as one mask character,
// so the mask equals the word once every key is revealed.
#pragma once

#include "rules/grapheme_search.h"

#include <QList>
#include <QString>

namespace korivanta {

class KeyWiseWord {
public:
    explicit KeyWiseWord(const QString &word = QString());

    // How many keys write the word: the word's tries.
    int keyCount() const { return int(m_keys.size()); }
    // Reveals every place of the word written by keyboard key `key`; returns
    // how many places that key writes (0: a miss). A key already revealed is
    // found again.
    int reveal(int key);
    // One place per key: its grapheme when revealed, else `maskChar`.
    QString mask(QChar maskChar = QLatin1Char('.')) const;
    // The same, letter by letter: each letter of a hidden key is `maskChar`,
    // so it lines up with the word (for spelling the mask out).
    QString letterMask(QChar maskChar = QLatin1Char('.')) const;
    bool complete() const { return !m_revealed.contains(false); }

private:
    QString m_word;
    QList<WordKey> m_keys;
    QList<bool> m_revealed;
};

} // namespace korivanta
