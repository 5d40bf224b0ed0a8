/*
 * Builds the bound query for a practice round. Each chosen word becomes one row of an inline
 * VALUES list holding its place, its word and its category key. The select joins that list to the
 * words table and keeps one table row per place, in the list's order.
 */
#include "game/practice_words.h"

#include "rules/category_table.h"

#include <QStringList>

namespace korivanta {

namespace {

// The categoria a category code stands for; a null value (any category) for
// a code without a key.
QVariant categoryKey(int code)
{
    // The first entry that has this code and a non-null key gives the category. A code whose
    // entries all lack a key, or a code with no entry, falls through to the null value.
    for (const Category &c : kCategories)
        if (c.code == code && c.key)
            return QString::fromUtf16(c.key);
    // A null QString variant binds as SQL NULL, which the query's IS NULL test takes as any
    // category.
    return QVariant(QMetaType::fromType<QString>());
}

} // namespace

BoundQuery practiceWordsQuery(const QList<classroom::DueWord> &words)
{
    BoundQuery query;
    QStringList rows;
    int place = 0;
    for (const classroom::DueWord &w : words) {
        rows << QStringLiteral("(?, ?, ?)");
        // Each word adds one "(?, ?, ?)" row and three values in that same order, so placeholders
        // and values stay aligned. The place numbers 0, 1, 2… fix the output order.
        query.values << place++ << w.word << categoryKey(w.categoria);
    }
    const QString table = QString::fromUtf16(kWordTable);
    // GROUP BY wanted.place keeps one table row when a word with a null category matches several
    // rows. A word that matches nothing drops out of the result.
    query.text = QStringLiteral("WITH wanted(place, word, category) AS (VALUES %1) "
                                "SELECT %2.* FROM wanted JOIN %2 ON %2.nom_ay = wanted.word "
                                "AND (wanted.category IS NULL OR %2.categoria = wanted.category) "
                                "GROUP BY wanted.place ORDER BY wanted.place;")
                     .arg(rows.join(QStringLiteral(", ")), table);
    return query;
}

} // namespace korivanta
