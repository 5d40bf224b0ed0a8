#include "rules/word_rules.h"

#include "game/category_queries.h"
#include "game/grapheme_search.h"
#include "media/media_files.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace korivanta::rules {

namespace {

QString keyOf(const CategoryQuery &c)
{
    static const QRegularExpression key(QStringLiteral("categoria='([^']+)'"));
    return key.match(QString::fromUtf16(c.query)).captured(1);
}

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

// A text as a teacher's spelling of it is compared: without accents, case
// folded, its blanks trimmed and single.
QString folded(const QString &text)
{
    QString plain;
    for (const QChar c : text.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            plain += c;
    return plain.simplified().toCaseFolded();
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

QString pairKey(const QString &nomAy, const QString &categoria)
{
    return nomAy + QChar(0x1f) + categoria;
}

QString comparableName(const QString &name)
{
    return name.normalized(QString::NormalizationForm_C).toCaseFolded();
}

QString keyboardWord(const QString &word)
{
    // Word processors and Aymara texts write the apostrophe of p', t', ch',
    // k', q' as ’ (U+2019) or ʼ (U+02BC); the keyboard enters the plain '.
    return word.trimmed()
        .normalized(QString::NormalizationForm_C)
        .replace(QChar(0x2019), QLatin1Char('\''))
        .replace(QChar(0x02BC), QLatin1Char('\''));
}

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

QStringList categoryKeys()
{
    QStringList keys;
    for (const CategoryQuery &c : kCategoryQueries) {
        const QString key = keyOf(c);
        if (!key.isEmpty())
            keys.append(key);
    }
    return keys;
}

QString categoryTitle(const QString &key)
{
    for (const CategoryQuery &c : kCategoryQueries)
        if (c.boardTitle && keyOf(c) == key)
            return QString::fromUtf16(c.boardTitle);
    return {};
}

QString categoryKeyFor(const QString &text)
{
    const QString wanted = folded(text);
    if (wanted.isEmpty())
        return {};
    // The text as written and its singular when it is a plural ("aves",
    // "colores"): one of them is a key or a menu label.
    QStringList forms{wanted};
    if (wanted.endsWith(QLatin1String("es")))
        forms << wanted.chopped(2);
    if (wanted.endsWith(QLatin1Char('s')))
        forms << wanted.chopped(1);
    for (const QString &key : categoryKeys()) {
        const QString title = folded(categoryTitle(key));
        for (const QString &form : forms)
            if (form == key || (!title.isEmpty() && form == title))
                return key;
    }
    return {};
}

QString controlCharacterProblem(const QString &text)
{
    QStringList found;
    for (const QChar c : text) {
        const QString code = QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
        if (c.category() == QChar::Other_Control && !found.contains(code))
            found << code;
    }
    if (found.isEmpty())
        return {};
    return QStringLiteral("«%1» tiene caracteres de control (%2), que no se ven: bórrelos")
        .arg(printable(text), found.join(QStringLiteral(", ")));
}

QString printable(QString text)
{
    for (QChar &c : text)
        if (c.category() == QChar::Other_Control)
            c = QChar(0xFFFD);
    return text;
}

QString checkWord(const QString &nomAy, const QString &nomEsp, const QString &categoria)
{
    for (const QString &text : {nomAy, nomEsp, categoria})
        if (const QString control = controlCharacterProblem(text); !control.isEmpty())
            return control;
    if (nomAy.isEmpty())
        return QStringLiteral("falta la palabra aymara (nom_ay)");
    if (nomEsp.isEmpty())
        return QStringLiteral("falta la palabra en castellano (nom_esp) de «%1»").arg(nomAy);
    const QString spelling = spellingProblem(nomAy);
    if (!spelling.isEmpty())
        return QStringLiteral("la palabra «%1» no se puede escribir con el teclado: %2").arg(nomAy, spelling);
    const QStringList keys = categoryKeys();
    if (!keys.contains(categoria))
        return QStringLiteral("la palabra «%1» tiene una categoría desconocida «%2» (las categorías son: %3)")
            .arg(nomAy, categoria, keys.join(QStringLiteral(", ")));
    return {};
}

QString standardPicture(const QString &nomAy)
{
    return QString::fromUtf16(kWordPictureFolder) + nomAy + QStringLiteral(".bmp");
}

QString standardSound(const QString &nomAy)
{
    return QString::fromUtf16(kWordSoundFolder) + nomAy + QStringLiteral(".wav");
}

} // namespace korivanta::rules
