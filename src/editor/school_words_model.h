// The words the editor lists: the school's, and the package's when asked for
// (read only, greyed). One row a word, three columns (Aymara, Castellano,
// Categoría); the Aymara column's decoration is the word's picture as a
// thumbnail in the frame's shape, decoded only when a view paints it.
#pragma once

#include "wordstore/school_store.h"

#include <QAbstractTableModel>

#include <functional>
#include <memory>

namespace korivanta::editor {

class ThumbnailCache;

class SchoolWordsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColAymara, ColSpanish, ColCategory, ColumnCount };
    enum Role {
        IdRole = Qt::UserRole,           // the school word's id (qint64); 0 for a package word
        CategoryRole = Qt::UserRole + 1, // the category's key
    };

    // `localFile` turns a word's picture as the game names it into the file
    // on this computer (SchoolStore::localFile).
    explicit SchoolWordsModel(std::function<QString(const QString &)> localFile, QObject *parent = nullptr);
    ~SchoolWordsModel() override;

    // Shows these words: the package's first, then the school's.
    void setWords(const QList<wordstore::Word> &package, const QList<wordstore::SchoolWord> &school);

    // The word of a row, as the store keeps it, and its school id (0: the package's).
    wordstore::Word word(int row) const;
    qint64 id(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // How many pictures have been decoded since the model was made (tests).
    int thumbnailsDecoded() const;

private:
    struct Row {
        qint64 id = 0; // 0: a package word
        wordstore::Word word;
        QString picture; // the picture's file on this computer
    };
    std::function<QString(const QString &)> m_localFile;
    QList<Row> m_rows;
    std::shared_ptr<ThumbnailCache> m_thumbnails;
};

// "animal (Animales)", or "cuerpo (sin botón)" for a category without a
// button in the menu.
QString categoryText(const QString &key);

} // namespace korivanta::editor
