/*
 * Pure text functions behind the word rules: normalizing words and file names for comparison,
 * resolving a teacher's category text to a key, and validating a word. checkWord chains the checks
 * in this order: control characters, empty fields, spelling, then category. It returns the first
 * problem found as a Spanish message. The local helper folded is the loose comparison used only
 * for category texts.
 */
#include "rules/word_rules.h"

#include "rules/category_table.h"
#include "rules/media_files.h"

namespace korivanta::rules {

namespace {

// A text as a teacher's spelling of it is compared: without accents, case
// folded, its blanks trimmed and single.
QString folded(const QString &text)
{
    // Decomposition splits "ú" into "u" plus a non-spacing accent, which is dropped, so "Ñandú"
    // folds to "nandu".
    QString plain;
    for (const QChar c : text.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            plain += c;
    return plain.simplified().toCaseFolded();
}

} // namespace

QString pairKey(const QString &nomAy, const QString &categoria)
{
    // Without a separator, "ab" with "c" and "a" with "bc" would share a key.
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

QString categoryTitle(const QString &key)
{
    for (const Category &c : kCategories)
        if (c.title && c.key && QString::fromUtf16(c.key) == key)
            return QString::fromUtf16(c.title);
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
    // Both endings can apply: "aves" yields "aves", "av" and "ave"; "colores" yields "colores",
    // "color" and "colore".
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
        // Each distinct control character is listed once, in order of first appearance, as
        // uppercase hex padded to four digits.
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
    // Control characters are checked first, so the later messages never quote an unprintable text.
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
    // categoria must already be a key; a title or a plural is refused here.
    if (!keys.contains(categoria))
        return QStringLiteral("la palabra «%1» tiene una categoría desconocida «%2» (las categorías son: %3)")
            .arg(nomAy, categoria, keys.join(QStringLiteral(", ")));
    return {};
}

QString standardPicture(const QString &nomAy)
{
    // The word is appended unchanged, with no escaping.
    return QString::fromUtf16(kWordPictureFolder) + nomAy + QStringLiteral(".bmp");
}

QString standardSound(const QString &nomAy)
{
    return QString::fromUtf16(kWordSoundFolder) + nomAy + QStringLiteral(".wav");
}

} // namespace korivanta::rules
