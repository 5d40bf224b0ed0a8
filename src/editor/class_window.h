// The class list ("Clase"): the learners, each with their picture, and the
// buttons that add, rename, change the picture of and take off a learner.
// Every change is saved in the school's store at once.
#pragma once

#include "editor/picture_picker.h"
#include "wordstore/school_store.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QListWidget;
class QPushButton;

namespace korivanta::editor {

class ClassWindow : public QDialog {
    Q_OBJECT
public:
    explicit ClassWindow(wordstore::SchoolStore &store, QWidget *parent = nullptr);

    // What the buttons ask the teacher: a name (given the current one), a
    // picture (given the current one), whether to take a learner off the
    // list. Nothing given: the teacher cancelled. By default a small dialog
    // each; tests answer for the teacher.
    using AskText = std::function<std::optional<QString>(const QString &current)>;
    using AskYes = std::function<bool(const QString &name)>;
    void setAskName(AskText ask) { m_askName = std::move(ask); }
    void setAskPicture(AskText ask) { m_askPicture = std::move(ask); }
    void setAskRemove(AskYes ask) { m_askRemove = std::move(ask); }

    QListWidget *list() const { return m_list; }
    QLabel *status() const { return m_status; }
    // Reads the class again; the learner chosen stays chosen.
    void reload();

private:
    void add();
    void rename();
    void changePicture();
    void remove();
    void updateButtons();
    // Shows a change's result and reads the class again, choosing `id`.
    void changed(const QString &error, const QString &done, const QString &id);
    QString currentId() const;

    wordstore::SchoolStore &m_store;
    QList<PictureChoice> m_pictures;
    QListWidget *m_list = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_rename = nullptr;
    QPushButton *m_picture = nullptr;
    QPushButton *m_remove = nullptr;
    AskText m_askName, m_askPicture;
    AskYes m_askRemove;
};

} // namespace korivanta::editor
