// "Ajustes del aula": the teacher's switches for the game, one check box
// each with a line that says what it does, and the number of misses after
// which "Respuesta" can be used (0: off). Saved in the school's store on
// "Aceptar"; the game reads them when it starts and at each "Aceptar".
#pragma once

#include "wordstore/school_store.h"

#include <QDialog>

#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QSpinBox;

namespace korivanta::editor {

class ClassroomSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit ClassroomSettingsDialog(wordstore::SchoolStore &store, QWidget *parent = nullptr);

    // The settings as the boxes show them now.
    ClassroomSettings shown() const;
    // Saves what is shown; returns why it failed (also shown), or empty.
    QString save();

    void accept() override;

private:
    wordstore::SchoolStore &m_store;
    // Each switch's box beside the setting it shows.
    std::vector<std::pair<bool ClassroomSettings::*, QCheckBox *>> m_switches;
    QSpinBox *m_misses = nullptr;
    QLabel *m_status = nullptr;
};

} // namespace korivanta::editor
