/*
 * Inserts "@2x" before the extension of the last path part, or at its end when that part has no
 * dot.
 */
#include "rules/sharp_name.h"

namespace korivanta {

QString sharpName(const QString &file)
{
    const qsizetype slash = file.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    // Only a dot after the last slash counts: for "a.d/b" the dot (1) precedes the slash (3),
    // giving "a.d/b@2x".
    const qsizetype at = dot > slash ? dot : file.size();
    return file.left(at) + QStringLiteral("@2x") + file.mid(at);
}

} // namespace korivanta
