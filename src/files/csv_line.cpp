/*
 * Turns fields into CSV text: csvLine quotes each field through csvField, joins the fields with
 * commas and ends the line with a line feed.
 */
#include "files/csv_line.h"

namespace korivanta::files {

QString csvField(const QString &text)
{
    // A space at either end also forces quoting, so " a" is written with quotes around it. A quote
    // inside a field is doubled: a"b becomes "a""b".
    const bool plain = !text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
                       !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')) && text.trimmed() == text;
    if (plain)
        return text;
    return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString csvLine(const QStringList &fields)
{
    QStringList quoted;
    for (const QString &f : fields)
        quoted << csvField(f);
    return quoted.join(QLatin1Char(',')) + QLatin1Char('\n');
}

} // namespace korivanta::files
