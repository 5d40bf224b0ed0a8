// The menu from the keyboard: the arrows move between the categories (and
// choose the one they land on, as a click does), Enter is "Aceptar".
#pragma once

#include <QObject>

namespace korivanta {

class Form1;

class MenuKeys : public QObject {
    Q_OBJECT
public:
    explicit MenuKeys(Form1 &form1);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void moveOption(int step);

    Form1 &m_form1;
};

} // namespace korivanta
