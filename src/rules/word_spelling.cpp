#include "rules/word_spelling.h"

#include "rules/grapheme_search.h"

#include <QStringList>
#include <QTextBoundaryFinder>

namespace korivanta {

namespace {

// The letters of `word` that no key's grapheme covers, each once, in the
// order they first appear; a letter comes with its combining accents.
QStringList lettersWithoutKey(const QString &word)
{
    const QList<bool> covered = keyboardCoverage(word);
    QStringList missing;
    QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, word);
    for (qsizetype start = 0, end = letters.toNextBoundary(); end > start;
         start = end, end = letters.toNextBoundary()) {
        bool whole = true;
        for (qsizetype i = start; i < end; ++i)
            whole = whole && covered[i];
        const QString letter = word.mid(start, end - start);
        if (!whole && !missing.contains(letter))
            missing.append(letter);
    }
    return missing;
}

// «a», «b» y «c»
QString quotedList(const QStringList &items)
{
    QStringList quoted;
    for (const QString &i : items)
        quoted << QStringLiteral("«%1»").arg(i == QLatin1String(" ") ? QStringLiteral("espacio") : i);
    if (quoted.size() < 2)
        return quoted.join(QString());
    return quoted.mid(0, quoted.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" y ") + quoted.last();
}

} // namespace

QString spellingProblem(const QString &word)
{
    const QStringList missing = lettersWithoutKey(word);
    if (missing.isEmpty())
        return {};
    QString problem = QStringLiteral("ninguna tecla da %1").arg(quotedList(missing));
    // The keys write small letters, and no accent but the diaeresis of the
    // long vowels: a word that needs only small letters or fewer accents is
    // meant that way ("Wari", "wawá").
    QStringList why;
    QString meant = word.toLower();
    if (meant != word)
        why << QStringLiteral("escriben en minúsculas");
    const QString lower = meant;
    for (const QString &letter : lettersWithoutKey(lower)) {
        QString plain;
        for (const QChar c : letter.normalized(QString::NormalizationForm_D))
            if (c.category() != QChar::Mark_NonSpacing)
                plain += c;
        if (!plain.isEmpty() && plain != letter)
            meant.replace(letter, plain);
    }
    if (meant != lower)
        why << QStringLiteral("no llevan tilde");
    if (!why.isEmpty() && lettersWithoutKey(meant).isEmpty())
        problem += QStringLiteral(" (las teclas %1); ¿quiso decir «%2»?").arg(why.join(QStringLiteral(" y ")), meant);
    return problem;
}

} // namespace korivanta
