/*
 * Keeps a word's pieces from wordKeys with one revealed flag per piece. reveal sets the flags, and
 * mask and letterMask render the pieces from them.
 */
#include "rules/key_wise_word.h"

namespace korivanta {

KeyWiseWord::KeyWiseWord(const QString &word) : m_word(word), m_keys(wordKeys(word)), m_revealed(m_keys.size(), false)
{
}

int KeyWiseWord::reveal(int key)
{
    int found = 0;
    for (qsizetype i = 0; i < m_keys.size(); ++i) {
        // A negative key never matches, not even the -1 pieces of characters no key writes, so
        // those pieces stay hidden and complete stays false.
        if (key >= 0 && m_keys[i].key == key) {
            m_revealed[i] = true;
            ++found;
        }
    }
    return found;
}

QString KeyWiseWord::mask(QChar maskChar) const
{
    QString shown;
    for (qsizetype i = 0; i < m_keys.size(); ++i)
        shown += m_revealed[i] ? QStringView(m_word).sliced(m_keys[i].start, m_keys[i].length).toString()
                               : QString(maskChar);
    return shown;
}

QString KeyWiseWord::letterMask(QChar maskChar) const
{
    QString shown;
    for (qsizetype i = 0; i < m_keys.size(); ++i)
        shown += m_revealed[i] ? QStringView(m_word).sliced(m_keys[i].start, m_keys[i].length).toString()
                               : QString(m_keys[i].length, maskChar);
    return shown;
}

} // namespace korivanta
