// The grid of the game's word pictures a learner's picture is chosen from
// (the package's words and the school's), so that a child who cannot read
// yet finds their own animal.
#pragma once

#include "wordstore/school_store.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <optional>

class QListWidget;

namespace korivanta::editor {

// One picture to choose: as the game names it, the word it shows, and the
// local file drawn.
struct PictureChoice {
    QString programPath;
    QString word;
    QString localFile;
};

// Every word's picture that this computer has, once each, in word order.
QList<PictureChoice> pictureChoices(const wordstore::SchoolStore &store);

class PicturePicker : public QDialog {
    Q_OBJECT
public:
    // `current`: the picture chosen when the grid opens (empty: the first).
    PicturePicker(const QList<PictureChoice> &choices, const QString &current, QWidget *parent = nullptr);
    QListWidget *grid() const { return m_grid; }
    // The picture chosen now, as the game names it (empty: none).
    QString chosen() const;

    // Opens the grid and returns the picture chosen, or nothing when cancelled.
    static std::optional<QString> choose(QWidget *parent, const QList<PictureChoice> &choices, const QString &current);

private:
    QListWidget *m_grid = nullptr;
};

} // namespace korivanta::editor
