/*
 * Draws a yellow FocusMark around the form's focused widget, but only while the keyboard is in
 * use. The object filters the window's events: key presses set m_keyboardInUse, and mouse use or
 * hiding the form clears it. Each of these, and every application focus change, leads to update,
 * which moves the mark or passes it null.
 */
#include "menu/menu_focus_mark.h"

#include "ui/focus_mark.h"
#include "ui/window_event_filter.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace korivanta {

MenuFocusMark::MenuFocusMark(QWidget &form1)
    : QObject(&form1), m_form1(form1), m_mark(new FocusMark(&form1, QColor(255, 255, 0)))
{
    setObjectName(QStringLiteral("menuFocusMark"));
    filterWindowEvents(m_form1, *this);
    connect(qApp, &QApplication::focusChanged, this, &MenuFocusMark::update);
}

MenuFocusMark::~MenuFocusMark() = default;

bool MenuFocusMark::shown() const
{
    return !m_mark->isHidden();
}

void MenuFocusMark::update()
{
    QWidget *focus = m_form1.focusWidget();
    // Null is passed when the keys are not in use, when the form is hidden, or when the form
    // itself holds the focus, so the mark never sits around the whole window.
    m_mark->surround(m_keyboardInUse && m_form1.isVisible() && focus && focus != &m_form1 ? focus : nullptr);
}

bool MenuFocusMark::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || w->window() != &m_form1)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        m_keyboardInUse = true;
        // After the key has done its work (an arrow moves the focus).
        QTimer::singleShot(0, this, &MenuFocusMark::update);
        break;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
        // Only the first mouse event after keyboard use clears the flag and redraws; later moves
        // skip update.
        if (m_keyboardInUse) {
            m_keyboardInUse = false;
            update();
        }
        break;
    case QEvent::Hide:
        if (w == &m_form1) {
            m_keyboardInUse = false;
            update();
        }
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace korivanta
