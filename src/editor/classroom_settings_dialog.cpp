/*
 * Builds the classroom settings dialog: one check box per entry of kSwitchTexts, each followed by
 * an indented line explaining it, then a spin box for the misses count, a status label and the
 * Aceptar/Cancelar buttons. The boxes start from the settings read from the store, and a read
 * error goes into the status label. shown() turns the boxes back into a ClassroomSettings through
 * the member pointers kept in m_switches, save() writes that to the store, and accept() closes the
 * dialog only when save() reports no error.
 */
#include "editor/classroom_settings_dialog.h"

#include "wordstore/class_tables.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <array>

namespace korivanta::editor {

namespace {

// Each switch's box: what it says, what it does, and its store key.
struct SwitchText {
    // The bool member of ClassroomSettings this box shows; the same pointer finds the box's key in
    // wordstore::kSwitchKeys and lets shown() write the box back.
    bool ClassroomSettings::*flag;
    // The '&' marks the letter of the box's keyboard mnemonic, e.g. "Revisar por &teclas" makes
    // Alt+T toggle it.
    const char *label;
    const char *explanation;
};
// The order here is the order of the boxes in the dialog and in m_switches.
constexpr std::array kSwitchTexts{
    SwitchText{&ClassroomSettings::reviewByKeys, "Revisar por &teclas",
               "Una tecla acierta solo si es una letra entera de la palabra (la p no descubre la p de ph)."},
    SwitchText{&ClassroomSettings::shuffledOrder, "&Orden al azar",
               "Las palabras de cada categoría salen mezcladas, cada una una vez por vuelta."},
    SwitchText{&ClassroomSettings::endPanel, "&Panel al terminar",
               "Al terminar una categoría se muestra el resumen, con «Otra vez» y «Volver»."},
    SwitchText{&ClassroomSettings::keyboardStillAfterCompletion, "Teclado &quieto tras acertar",
               "Con la palabra completa, el teclado no hace nada hasta la palabra siguiente."},
    SwitchText{&ClassroomSettings::greyButtons, "Botones &grises",
               "«Siguiente» y «Respuesta» se ven grises mientras no se pueden usar."},
};

// Drops every '&' so a screen reader hears "Revisar por teclas" rather than the mnemonic mark.
QString accessible(const char *label)
{
    return QString::fromUtf8(label).remove(QLatin1Char('&'));
}

} // namespace

ClassroomSettingsDialog::ClassroomSettingsDialog(wordstore::SchoolStore &store, QWidget *parent)
    : QDialog(parent), m_store(store)
{
    setObjectName(QStringLiteral("classroomSettings"));
    setWindowTitle(QStringLiteral("Ajustes del aula"));
    // Wide enough that each switch's explanation reads in a line or two.
    setMinimumWidth(520);
    setAccessibleName(QStringLiteral("Ajustes del aula"));
    QString error;
    // On a read failure `error` holds the reason, which is put in the status label below; the
    // boxes still take whatever settings() returned.
    const ClassroomSettings settings = m_store.settings(&error);

    auto *layout = new QVBoxLayout(this);
    for (const SwitchText &s : kSwitchTexts) {
        auto *box = new QCheckBox(QString::fromUtf8(s.label));
        // The object name is the store key whose member pointer equals this switch's; with no
        // match the box keeps an empty object name.
        for (const wordstore::SwitchKey &k : wordstore::kSwitchKeys)
            if (k.flag == s.flag)
                box->setObjectName(QString::fromLatin1(k.key));
        box->setAccessibleName(accessible(s.label));
        box->setAccessibleDescription(QString::fromUtf8(s.explanation));
        // Reads the member through the pointer, so one loop serves every switch.
        box->setChecked(settings.*s.flag);
        // Kept so shown() can read each box back into the right member without the text table.
        m_switches.push_back({s.flag, box});
        auto *line = new QLabel(QString::fromUtf8(s.explanation));
        line->setWordWrap(true);
        // Indents the explanation under the box's text rather than under its check mark.
        line->setIndent(24);
        layout->addWidget(box);
        layout->addWidget(line);
    }
    const QString missesText =
        QStringLiteral("«Respuesta» se puede usar tras este número de errores en una palabra (0: solo al agotar los "
                       "intentos).");
    m_misses = new QSpinBox;
    m_misses->setObjectName(QString::fromLatin1(wordstore::kAnswerAfterMissesKey));
    m_misses->setAccessibleName(QStringLiteral("Respuesta tras N errores"));
    m_misses->setAccessibleDescription(missesText);
    // setValue() below clamps a stored value outside 0..kMostAnswerAfterMisses into this range.
    m_misses->setRange(0, wordstore::kMostAnswerAfterMisses);
    // At the minimum, 0, the box shows "No" instead of "0", matching 0 meaning "only when the
    // attempts run out".
    m_misses->setSpecialValueText(QStringLiteral("No"));
    m_misses->setValue(settings.answerAfterMisses);
    auto *missesLabel = new QLabel(QStringLiteral("&Respuesta tras N errores:"));
    // The buddy makes Alt+R from the label's mnemonic focus the spin box.
    missesLabel->setBuddy(m_misses);
    auto *form = new QFormLayout;
    form->addRow(missesLabel, m_misses);
    layout->addLayout(form);
    auto *missesLine = new QLabel(missesText);
    missesLine->setWordWrap(true);
    layout->addWidget(missesLine);

    m_status = new QLabel(error);
    m_status->setObjectName(QStringLiteral("settingsStatus"));
    m_status->setAccessibleName(QStringLiteral("Estado"));
    m_status->setWordWrap(true);
    layout->addWidget(m_status);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("acceptSettings"));
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName(QStringLiteral("Aceptar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(QStringLiteral("Cancelar"));
    layout->addWidget(buttons);
    // Goes to the overridden accept(), so Aceptar saves first; Cancelar just rejects, saving
    // nothing.
    connect(buttons, &QDialogButtonBox::accepted, this, &ClassroomSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

ClassroomSettings ClassroomSettingsDialog::shown() const
{
    // Any member with neither a box nor the spin box keeps its default-constructed value, and that
    // is what save() writes.
    ClassroomSettings settings;
    for (const auto &[flag, box] : m_switches)
        settings.*flag = box->isChecked();
    settings.answerAfterMisses = m_misses->value();
    return settings;
}

QString ClassroomSettingsDialog::save()
{
    const QString error = m_store.saveSettings(shown());
    // A success clears any earlier message; a failure shows the store's reason after "No se
    // guardó:".
    m_status->setText(error.isEmpty() ? QString() : QStringLiteral("No se guardó: %1").arg(error));
    m_status->setAccessibleDescription(m_status->text());
    return error;
}

void ClassroomSettingsDialog::accept()
{
    // A failed save keeps the dialog open, with the reason below the boxes.
    if (save().isEmpty())
        QDialog::accept();
}

} // namespace korivanta::editor
