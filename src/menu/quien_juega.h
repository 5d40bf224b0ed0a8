// "¿Quién juega?": the window that opens the game when the school keeps a
// class list. One large push button per learner, with the learner's picture
// and name, in the class list's order, and "Invitado" last (a guest, whose
// play is not recorded). The arrows move between the buttons, Enter and Space
// choose; closing the window ends the program, as the menu's does.
#pragma once

#include "ui/screen_window.h"

#include <QList>
#include <QPixmap>
#include <QString>

class QPushButton;
class QScrollArea;

namespace korivanta {

class Screens;

class QuienJuega : public ScreenWindow {
    Q_OBJECT
public:
    struct Choice {
        QString name;
        QPixmap picture; // none when the learner's picture is missing
    };

    QuienJuega(Screens &flow, const QList<Choice> &learners, QWidget *parent = nullptr);

    // The learners' buttons in their order, then "Invitado".
    const QList<QPushButton *> &buttons() const { return m_buttons; }
    QPushButton *guestButton() const { return m_buttons.last(); }

    static constexpr int kColumns = 2;

signals:
    // The learner's place in the list, or -1 for "Invitado".
    void chosen(int learner);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void moveFocus(int step);

    Screens &m_flow;
    QScrollArea *m_scroll;
    QList<QPushButton *> m_buttons;
};

} // namespace korivanta
