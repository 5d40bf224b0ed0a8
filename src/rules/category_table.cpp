/*
 * Builds the word queries from kCategories and looks categories up there by key or by the stored
 * code.
 */
#include "rules/category_table.h"

namespace korivanta {

WordSelect categorySelect(const QString &key)
{
    const QString table = QString::fromUtf16(kWordTable);
    // An empty key gives no condition and no where clause, so the query selects every word.
    const QString condition = key.isEmpty() ? QString() : QStringLiteral("categoria='%1'").arg(key);
    const QString where = condition.isEmpty() ? QString() : QStringLiteral("where ") + condition;
    return WordSelect{table, table, condition, QStringLiteral("SELECT * from %1 %2;").arg(table, where)};
}

WordSelect categorySelect(const Category &category)
{
    // A null key, as in code 0's row, maps to the empty key, which selects every word.
    return categorySelect(category.key ? QString::fromUtf16(category.key) : QString());
}

QStringList categoryKeys()
{
    QStringList keys;
    for (const Category &c : kCategories)
        if (c.key)
            keys.append(QString::fromUtf16(c.key));
    return keys;
}

std::optional<Category> categoryFor(const Variant &categoriaActual)
{
    for (const Category &c : kCategories)
        if (categoriaActual == c.code)
            return c;
    return std::nullopt;
}

} // namespace korivanta
