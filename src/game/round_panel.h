// The panel at the end of a round, over the play area: the round's words in
// three groups (at the first try, with misses, not completed) with their
// Spanish names, the stars the round earned, and the ways on: "Practicar"
// (the learner's due words), "Otra vez" (the round again), "Volver" (the
// menu) and "wali" (the panel gives way to the board). It only shows what it
// is given; the game window runs the buttons' handlers.
#pragma once

#include "game/round_result.h"

#include <QFrame>

#include <array>

class QLabel;
class QPushButton;

namespace korivanta {

class RoundPanel : public QFrame {
    Q_OBJECT
public:
    explicit RoundPanel(QWidget *parent);

    // Fills the panel with the round and shows it; "Practicar" only when offered.
    void showRound(const RoundResult &round, bool practiceOffered);

    // The panel as one Spanish sentence, for a screen reader.
    QString sentence() const { return m_sentence; }
    int stars() const { return m_stars; }
    // The words listed in one group, as shown ("uta (casa)" one a line).
    QString groupText(WordEnd end) const;

    QPushButton *practiceButton() const { return m_practice; }
    QPushButton *againButton() const { return m_again; }
    QPushButton *backButton() const { return m_back; }
    QPushButton *closeButton() const { return m_close; }
    // The buttons shown, in their Tab order.
    QList<QPushButton *> buttons() const;

signals:
    void practiceChosen();
    void againChosen();
    void backChosen();
    void closeChosen();

private:
    QLabel *m_title, *m_starsLabel;
    std::array<QLabel *, 3> m_groups{}; // in WordEnd order
    QPushButton *m_practice, *m_again, *m_back, *m_close;
    QString m_sentence;
    int m_stars = 0;
};

} // namespace korivanta
