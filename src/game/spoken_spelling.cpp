/*
 * Turns a word into spoken text by the keys that type it. wordKeys splits the word into pieces,
 * each either with a key number or with none. A keyed piece is named by its spoken grapheme, and
 * an unkeyed one by its character. The mask version names each piece whole, as "oculta", or by its
 * uncovered characters alone, depending on how much the mask shows.
 */
#include "game/spoken_spelling.h"

#include "game/accessibility.h"
#include "game/announcements.h"
#include "rules/grapheme_search.h"
#include "rules/keyboard_table.h"

#include <QStringList>

namespace korivanta {

namespace {

QString spokenCharacter(QChar c)
{
    // An apostrophe gets a spoken name; any other character is said as it is.
    if (c == u'\'')
        return QStringLiteral("apóstrofo");
    return QString(c);
}

QString spokenPiece(QStringView word, const WordKey &piece)
{
    if (piece.key >= 0)
        return spokenGrapheme(piece.key);
    // A piece with no key (key below 0) is named by its first character.
    return spokenCharacter(word.at(piece.start));
}

} // namespace

QString spelledByKeys(QStringView word)
{
    QStringList names;
    for (const WordKey &piece : wordKeys(word))
        names << spokenPiece(word, piece);
    return names.join(QStringLiteral(", "));
}

QString spelledMask(QStringView word, QStringView mask)
{
    QStringList names;
    for (const WordKey &piece : wordKeys(word)) {
        QString shown;
        for (qsizetype i = piece.start; i < piece.start + piece.length; ++i)
            if (i < mask.size() && mask.at(i) == word.at(i))
                shown += word.at(i);
        if (shown.size() == piece.length)
            names << spokenPiece(word, piece);
        else if (shown.isEmpty())
            names << QStringLiteral("oculta");
        else
            names << spelledByKeys(shown);
    }
    return names.join(QStringLiteral(", "));
}

int keyCount(QStringView word)
{
    return int(wordKeys(word).size());
}

QString keyCountText(int keys)
{
    // Raises the number's first letter to capitals and makes the noun agree: 1 takes "tecla", and
    // 3 takes "teclas".
    QString n = Announcements::number(keys);
    n[0] = n.at(0).toUpper();
    return n + (keys == 1 ? QStringLiteral(" tecla") : QStringLiteral(" teclas"));
}

QString keyKindDescription(int key)
{
    // A key out of the table's range, a key that is not Simple, or one with a tooltip gets an
    // empty description.
    if (key < 0 || key >= int(kKeyboard.size()))
        return QString();
    const KeyRow &k = kKeyboard[key];
    if (k.keyClass != KeyClass::Simple || k.tooltip)
        return QString();
    const QString g = QString::fromUtf16(k.grapheme);
    // A grapheme that grows under decomposition carries a combining mark. Of those, only ñ is
    // described (as a consonant); the rest get nothing. Plain a, i and u are vowels, and any other
    // simple key is a consonant.
    if (g.normalized(QString::NormalizationForm_D).size() > g.size())
        return g == QStringLiteral("ñ") ? QStringLiteral("consonante simple") : QString(); // ä, ï, ü: "larga"
    static const QString vowels = QStringLiteral("aiu");
    return vowels.contains(g) ? QStringLiteral("vocal") : QStringLiteral("consonante simple");
}

} // namespace korivanta
