// The end of a round: after Siguiente on the last word, the round's panel
// (for a learner, or for everyone with the teacher's switch) shows the words
// and how each ended, with the praise sound once. From it: "Practicar" (a
// round of the learner's due words), "Otra vez" (the round again from its
// first word, scored afresh), "Volver" (the menu), or "wali" and Escape (the
// board stays at its end). The keyboard takes no guess while it shows.
#include "game/con_obj.h"
#include "game/data_control.h"
#include "game/image_control.h"
#include "game/practice_words.h"
#include "game/round_panel.h"
#include "media/sound_player.h"
#include "rules/con_obj_layout.h"
#include "rules/media_files.h"
#include "rules/twips.h"
#include "ui/modulo1.h"
#include "ui/untrapped_error.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>

namespace korivanta {

namespace {

// The panel lies over the play area, and ends a little left of Siguiente
// (whose round button reaches into the play area) so as not to hide it.
constexpr int kPanelLeft = int(kPlayArea.left), kPanelTop = int(kPlayArea.top);
constexpr int kPanelWidth = controlRect("Image6").left - 60 - kPanelLeft;
constexpr int kPanelHeight = int(kPlayArea.bottom) - kPanelTop;

} // namespace

// Made the first time it shows: until then the window has the controls it
// always had.
void ConObj::buildRoundPanel()
{
    m_roundPanel = new RoundPanel(this);
    m_roundPanel->setGeometry(fromTwips(kPanelLeft, kPanelTop, kPanelWidth, kPanelHeight));
    // A button that starts a round tells, as Siguiente does, that a word shows.
    connect(m_roundPanel, &RoundPanel::practiceChosen, this, [this] {
        runHandler([&] { RoundPanel_Practicar(); });
        emit wordShown();
    });
    connect(m_roundPanel, &RoundPanel::againChosen, this, [this] {
        runHandler([&] { RoundPanel_OtraVez(); });
        emit wordShown();
    });
    connect(m_roundPanel, &RoundPanel::backChosen, this, [this] { runHandler([&] { RoundPanel_Volver(); }); });
    connect(m_roundPanel, &RoundPanel::closeChosen, this, [this] { runHandler([&] { RoundPanel_Close(); }); });
}

bool ConObj::roundPanelShown() const
{
    return m_roundPanel && !m_roundPanel->isHidden();
}

bool ConObj::keysQuiet() const
{
    return roundPanelShown() || (m_settings.endPanel && m_palabra.toString().isEmpty());
}

QList<classroom::DueWord> ConObj::dueWordsToday() const
{
    if (!m_learner || !m_playHistory)
        return {};
    return classroom::dueWords(m_playHistory(), m_learner->id, QDate::currentDate());
}

void ConObj::hideRoundPanel()
{
    if (m_roundPanel)
        m_roundPanel->hide();
}

void ConObj::showRoundPanel()
{
    if (!m_roundPanel)
        buildRoundPanel();
    m_roundPanel->showRound(m_round, !dueWordsToday().isEmpty());
    m_sndDevil1.PlaySoundFile(QString::fromUtf16(kPraiseSound));
}

void ConObj::restartScore()
{
    Modulo1::puntaje = std::int16_t(0);
    m_text3->setText(Modulo1::puntaje.toString());
}

void ConObj::startPracticeRound()
{
    hideRoundPanel();
    m_picture1->hide();
    m_round.clear();
    restartScore();
    const BoundQuery query = practiceWordsQuery(*m_practiceWords);
    m_data1->setRecordset(m_data1->database().OpenRecordset(query.text, query.values));
    m_label3->setText(QStringLiteral("Practicar"));
}

void ConObj::RoundPanel_Practicar()
{
    const QList<classroom::DueWord> due = dueWordsToday();
    if (due.isEmpty())
        return;
    m_practiceWords = due;
    startPracticeRound();
}

void ConObj::RoundPanel_OtraVez()
{
    if (m_practiceWords) {
        startPracticeRound();
        return;
    }
    hideRoundPanel();
    runCategoryQuery(true);
    restartScore();
}

void ConObj::RoundPanel_Volver()
{
    hideRoundPanel();
    Image40_Click();
}

void ConObj::RoundPanel_Close()
{
    hideRoundPanel();
}

} // namespace korivanta
