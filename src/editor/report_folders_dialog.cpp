/*
 * Edits a list of folders. The dialog starts with the given folders, adds those picked with the
 * folder chooser, and removes the current row. The list widget is the only store of the folders:
 * folders() reads its rows back in order, and addFolder checks against that same reading.
 */
#include "editor/report_folders_dialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace korivanta::editor {

ReportFoldersDialog::ReportFoldersDialog(const QStringList &folders, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("reportFolders"));
    setAccessibleName(QStringLiteral("Carpetas del avance"));
    setWindowTitle(QStringLiteral("Carpetas del avance"));
    auto *layout = new QVBoxLayout(this);
    auto *about = new QLabel(QStringLiteral("El avance lee también los archivos de avance (avance-*.sqlite) de estas "
                                            "carpetas, por ejemplo una carpeta compartida donde cada computadora "
                                            "del aula deja el suyo."));
    about->setWordWrap(true);
    layout->addWidget(about);
    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("folders"));
    m_list->setAccessibleName(QStringLiteral("Carpetas"));
    // The starting folders are added as given, without the duplicate check that addFolder makes.
    m_list->addItems(folders);
    about->setBuddy(m_list);
    layout->addWidget(m_list);
    auto *row = new QHBoxLayout;
    auto *add = new QPushButton(QStringLiteral("&Agregar carpeta…"));
    add->setObjectName(QStringLiteral("addFolder"));
    add->setAccessibleName(QStringLiteral("Agregar carpeta"));
    m_remove = new QPushButton(QStringLiteral("&Quitar"));
    m_remove->setObjectName(QStringLiteral("removeFolder"));
    m_remove->setAccessibleName(QStringLiteral("Quitar carpeta"));
    row->addWidget(add);
    row->addWidget(m_remove);
    row->addStretch();
    layout->addLayout(row);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    layout->addWidget(buttons);

    connect(add, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Carpeta de archivos de avance"));
        // A cancelled chooser gives an empty path, which adds nothing.
        if (!folder.isEmpty())
            addFolder(folder);
    });
    connect(m_remove, &QPushButton::clicked, this, [this] {
        // Deleting the item takes it out of the list. With no current item this deletes a null
        // pointer, which does nothing.
        delete m_list->currentItem();
        // Removing a row can leave no current item, so Quitar's state is set again.
        updateButtons();
    });
    connect(m_list, &QListWidget::currentRowChanged, this, &ReportFoldersDialog::updateButtons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Sets Quitar's state for the starting list.
    updateButtons();
}

QStringList ReportFoldersDialog::folders() const
{
    QStringList list;
    for (int i = 0; i < m_list->count(); ++i)
        list << m_list->item(i)->text();
    return list;
}

void ReportFoldersDialog::addFolder(const QString &folder)
{
    // The check compares the text exactly, so the same folder written with another case or a
    // trailing separator is added again.
    if (!folders().contains(folder))
        m_list->addItem(folder);
    updateButtons();
}

void ReportFoldersDialog::updateButtons()
{
    // Quitar is enabled only while a row is current.
    m_remove->setEnabled(m_list->currentItem() != nullptr);
}

} // namespace korivanta::editor
