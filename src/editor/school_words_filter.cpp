/*
 * Keeps the rows whose category matches and whose Aymara or Spanish text contains the search text,
 * ignoring case.
 */
#include "editor/school_words_filter.h"

#include "editor/school_words_model.h"

namespace korivanta::editor {

void SchoolWordsFilter::setCategory(const QString &key)
{
    // Setting the same value again skips invalidateFilter, so the rows are not filtered again for
    // nothing.
    if (key == m_category)
        return;
    m_category = key;
    invalidateFilter();
}

void SchoolWordsFilter::setSearch(const QString &text)
{
    if (text == m_search)
        return;
    m_search = text;
    invalidateFilter();
}

bool SchoolWordsFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QAbstractItemModel *words = sourceModel();
    const QModelIndex aymara = words->index(sourceRow, SchoolWordsModel::ColAymara, sourceParent);
    // The category comes from CategoryRole on the Aymara column and is compared exactly, case
    // included.
    if (!m_category.isEmpty() && aymara.data(SchoolWordsModel::CategoryRole).toString() != m_category)
        return false;
    if (m_search.isEmpty())
        return true;
    const QModelIndex spanish = words->index(sourceRow, SchoolWordsModel::ColSpanish, sourceParent);
    // A row is kept if either column contains the search text.
    return aymara.data().toString().contains(m_search, Qt::CaseInsensitive) ||
           spanish.data().toString().contains(m_search, Qt::CaseInsensitive);
}

} // namespace korivanta::editor
