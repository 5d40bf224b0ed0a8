#include "menu/menu_keys.h"

#include "menu/form1.h"
#include "ui/window_event_filter.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

namespace korivanta {

MenuKeys::MenuKeys(Form1 &form1) : QObject(&form1), m_form1(form1)
{
    filterWindowEvents(m_form1, *this);
}

// Option1 to Option5 in their order on the window; from none chosen, the
// first (down) or the last (up).
void MenuKeys::moveOption(int step)
{
    const QList<QRadioButton *> &options = m_form1.options();
    if (options.isEmpty())
        return;
    qsizetype at = -1, focused = -1;
    for (qsizetype i = 0; i < options.size(); ++i) {
        if (options[i]->isChecked())
            at = i;
        if (options[i]->hasFocus())
            focused = i;
    }
    // With none chosen yet, the first arrow chooses the option that has the
    // focus (the window gives it to Option1), or the first or the last.
    const qsizetype next = at >= 0        ? std::clamp<qsizetype>(at + step, 0, options.size() - 1)
                           : focused >= 0 ? focused
                           : step > 0     ? 0
                                          : options.size() - 1;
    options[next]->setFocus(Qt::TabFocusReason);
    options[next]->click();
}

bool MenuKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || w->window() != &m_form1 || !m_form1.isVisible())
        return QObject::eventFilter(watched, event);
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on "Salir" stays "Salir"; everywhere else it is "Aceptar".
        if (w == m_form1.exitButton())
            m_form1.exitButton()->click();
        else
            m_form1.acceptButton()->click();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Left: moveOption(-1); return true;
    case Qt::Key_Down:
    case Qt::Key_Right: moveOption(1); return true;
    default: return QObject::eventFilter(watched, event);
    }
}

} // namespace korivanta
