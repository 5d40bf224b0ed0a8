// "Carpetas del avance": the folders the class report reads besides this
// computer's records, such as a folder a synchroniser or the school's network
// share fills with the record file of each computer of a lab.
#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

namespace korivanta::editor {

class ReportFoldersDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReportFoldersDialog(const QStringList &folders, QWidget *parent = nullptr);
    QStringList folders() const;
    // Adds a folder to the list (once), as "Agregar carpeta…" does.
    void addFolder(const QString &folder);

private:
    void updateButtons();
    QListWidget *m_list = nullptr;
    QPushButton *m_remove = nullptr;
};

} // namespace korivanta::editor
