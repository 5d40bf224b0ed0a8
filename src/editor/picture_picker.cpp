/*
 * Gathers the pictures of the package's and the school's words and shows them as a grid of
 * thumbnails to pick one from. pictureChoices builds the list. The PicturePicker dialog keeps each
 * item's program path in Qt::UserRole, and chosen reads it back. choose runs the dialog modally
 * and returns that path, or nothing. Aceptar is enabled only when the grid holds at least one
 * picture.
 */
#include "editor/picture_picker.h"

#include "wordstore/word_picture.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace korivanta::editor {

QList<PictureChoice> pictureChoices(const wordstore::SchoolStore &store)
{
    // Package words come first, then the school's, so a picture shared by both is listed under the
    // package word.
    QList<wordstore::Word> words = store.packageWords(nullptr);
    for (const wordstore::SchoolWord &s : store.schoolWords(nullptr))
        words.append(s.word);
    QList<PictureChoice> choices;
    QSet<QString> seen;
    for (const wordstore::Word &w : words) {
        // Paths are compared case-folded, so two paths differing only in case count once, and the
        // first word met keeps the picture.
        if (w.dibujo.isEmpty() || seen.contains(w.dibujo.toCaseFolded()))
            continue;
        seen.insert(w.dibujo.toCaseFolded());
        const QString local = store.localFile(w.dibujo);
        // A picture whose local file is missing is left out. Its path is already marked as seen,
        // though, so a later word with the same path is skipped too.
        if (!local.isEmpty() && QFileInfo(local).isFile())
            choices.append({w.dibujo, w.nomAy, local});
    }
    return choices;
}

PicturePicker::PicturePicker(const QList<PictureChoice> &choices, const QString &current, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("picturePicker"));
    setWindowTitle(QStringLiteral("Elegir dibujo"));
    setAccessibleName(QStringLiteral("Elegir dibujo"));
    auto *layout = new QVBoxLayout(this);
    auto *hint = new QLabel(QStringLiteral("Elija con las flechas el dibujo que el niño o la niña reconocerá como "
                                           "suyo y pulse Intro."));
    hint->setWordWrap(true);
    layout->addWidget(hint);

    m_grid = new QListWidget;
    m_grid->setObjectName(QStringLiteral("pictures"));
    m_grid->setAccessibleName(QStringLiteral("Dibujos"));
    m_grid->setViewMode(QListView::IconMode);
    m_grid->setResizeMode(QListView::Adjust);
    m_grid->setMovement(QListView::Static);
    m_grid->setUniformItemSizes(true);
    // Thumbnails are a third of the game's frame size.
    m_grid->setIconSize(wordstore::frameSize() / 3);
    for (const PictureChoice &c : choices) {
        auto *item = new QListWidgetItem(QIcon(QPixmap(c.localFile)), c.word, m_grid);
        item->setData(Qt::UserRole, c.programPath);
        item->setData(Qt::AccessibleTextRole, QStringLiteral("dibujo de %1").arg(c.word));
        // The current picture is matched without regard to case, as pictureChoices compares paths.
        if (c.programPath.compare(current, Qt::CaseInsensitive) == 0)
            m_grid->setCurrentItem(item);
    }
    // When nothing matches `current`, the first picture is preselected, so Enter alone picks one.
    if (!m_grid->currentItem() && m_grid->count() > 0)
        m_grid->setCurrentRow(0);
    layout->addWidget(m_grid, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
    buttons->button(QDialogButtonBox::Ok)->setEnabled(m_grid->count() > 0);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Activating an item accepts at once, with that item already current.
    connect(m_grid, &QListWidget::itemActivated, this, &QDialog::accept);
    m_grid->setFocus();
    resize(640, 480);
}

QString PicturePicker::chosen() const
{
    const QListWidgetItem *item = m_grid->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

std::optional<QString> PicturePicker::choose(QWidget *parent, const QList<PictureChoice> &choices,
                                             const QString &current)
{
    PicturePicker picker(choices, current, parent);
    // An accepted dialog with no current item gives nothing, the same as cancelling.
    if (picker.exec() != QDialog::Accepted || picker.chosen().isEmpty())
        return std::nullopt;
    return picker.chosen();
}

} // namespace korivanta::editor
