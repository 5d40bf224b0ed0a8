/*
 * Builds the paged SQL statements of a WordSelect, as well as a whole-table select whose table
 * name is double-quoted with embedded quotes doubled.
 */
#include "rules/word_select.h"

namespace korivanta {

namespace {

QString page(const WordSelect &select, QLatin1StringView rows)
{
    // The parentheses keep an OR in the condition inside: "a OR b" becomes "(a OR b) AND rowid >
    // ?".
    const QString where = select.condition.isEmpty() ? QString() : QStringLiteral("(%1) AND ").arg(select.condition);
    return QStringLiteral("SELECT rowid, * FROM %1 WHERE %2%3 ORDER BY rowid LIMIT ?").arg(select.from, where, rows);
}

} // namespace

QString WordSelect::firstPage() const
{
    return page(*this, QLatin1StringView("1"));
}

QString WordSelect::nextPage() const
{
    return page(*this, QLatin1StringView("rowid > ?"));
}

WordSelect wholeTable(const QString &table)
{
    QString quoted = table;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    quoted = QLatin1Char('"') + quoted + QLatin1Char('"');
    return WordSelect{quoted, table, QString(), QStringLiteral("SELECT * FROM %1").arg(quoted)};
}

} // namespace korivanta
