// The filter of the editor's list: the words of one category (or all), whose
// Aymara or Spanish text holds the search text, in any case.
#pragma once

#include <QSortFilterProxyModel>

namespace korivanta::editor {

class SchoolWordsFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // An empty category keeps every category; an empty search every word.
    void setCategory(const QString &key);
    void setSearch(const QString &text);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString m_category;
    QString m_search;
};

} // namespace korivanta::editor
