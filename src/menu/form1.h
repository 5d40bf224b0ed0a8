// Form1: the category menu, the program's start-up window.
#pragma once

#include "ui/screen_window.h"
#include <QList>

#include <QWidget>

class QRadioButton;
class QPushButton;

namespace korivanta {

class Screens;

class Form1 : public ScreenWindow {
    Q_OBJECT
public:
    explicit Form1(Screens &flow, QWidget *parent = nullptr);

    // Option1_Click … Option5_Click: store the option's category code.
    void optionClick(int option); // 1 to 5
    void Command1_Click();        // "Aceptar"
    void Command2_Click();        // "Salir"

    // What the keyboard reaches: the category options in their order on the
    // window (Option1 to Option5), "Aceptar" and "Salir".
    const QList<QRadioButton *> &options() const { return m_options; }
    QPushButton *acceptButton() const { return m_accept; }
    QPushButton *exitButton() const { return m_exit; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Screens &m_flow;
    QList<QRadioButton *> m_options;
    QPushButton *m_accept = nullptr;
    QPushButton *m_exit = nullptr;
};

} // namespace korivanta
