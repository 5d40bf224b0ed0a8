/*
 * Searches words for the keyboard's graphemes in two ways. graphemeOccurrences finds every
 * occurrence, overlapping ones included, and keyboardCoverage uses it to mark the covered
 * characters. wordKeys instead splits a word from the left into the longest matching key
 * graphemes.
 */
#include "rules/grapheme_search.h"

#include "rules/keyboard_table.h"

namespace korivanta {

QList<qsizetype> graphemeOccurrences(const QString &word, const QString &grapheme)
{
    QList<qsizetype> found;
    // An empty grapheme finds nothing here.
    if (grapheme.isEmpty())
        return found;
    for (qsizetype pos = word.indexOf(grapheme, 0, Qt::CaseSensitive); pos >= 0;
         pos = word.indexOf(grapheme, pos + 1, Qt::CaseSensitive))
        found.append(pos);
    return found;
}

QList<bool> keyboardCoverage(const QString &word)
{
    QList<bool> covered(word.size(), false);
    for (const KeyRow &key : kKeyboard) {
        const QString g = QString::fromUtf16(key.grapheme);
        for (qsizetype pos : graphemeOccurrences(word, g))
            for (qsizetype i = pos; i < pos + g.size(); ++i)
                covered[i] = true;
    }
    return covered;
}

QList<WordKey> wordKeys(QStringView word)
{
    QList<WordKey> pieces;
    for (qsizetype at = 0; at < word.size();) {
        WordKey piece{at, 1, -1};
        for (int key = 0; key < int(kKeyboard.size()); ++key) {
            const QStringView grapheme(kKeyboard[key].grapheme);
            // A key replaces the current choice only when its grapheme is longer. For "ch'i", "ch"
            // is taken first and then "ch'" replaces it, whatever the table order. With no match
            // the piece keeps length 1 and key -1, so at always advances.
            if (grapheme.size() > (piece.key < 0 ? 0 : piece.length) && word.sliced(at).startsWith(grapheme)) {
                piece.key = key;
                piece.length = grapheme.size();
            }
        }
        pieces.append(piece);
        at += piece.length;
    }
    return pieces;
}

bool spellableWithKeyboard(const QString &word)
{
    // A word is spellable when no character is left uncovered; an empty word counts as spellable.
    return !keyboardCoverage(word).contains(false);
}

} // namespace korivanta
