/*
 * Builds the "¿Quién juega?" window: a title and, in a scroll area, a two-column grid of large
 * buttons, one per learner with "Invitado" appended last. A click emits chosen, through
 * runHandler, with the learner's index, or -1 for the guest. The window filters its own key
 * presses to move the focus along m_buttons and to press the focused button on Enter.
 * MenuFocusMark outlines that focus while the keys are in use, and closing the window calls the
 * flow's end.
 */
#include "menu/quien_juega.h"

#include "menu/menu_focus_mark.h"
#include "menu/menu_look.h"
#include "rules/twips.h"
#include "ui/coloured_button.h"
#include "ui/screens.h"
#include "ui/untrapped_error.h"
#include "ui/window_event_filter.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace korivanta {

namespace {

constexpr int kPictureSide = 48; // pixels: large enough for a child to find their animal
// 12 pixels more than the picture, so each button is at least 60 pixels high.
constexpr int kButtonHeight = kPictureSide + 12;

} // namespace

QuienJuega::QuienJuega(Screens &flow, const QList<Choice> &learners, QWidget *parent)
    : ScreenWindow(parent), m_flow(flow)
{
    setObjectName(QStringLiteral("QuienJuega"));
    setWindowTitle(QStringLiteral("SOFTWARE EDUCATIVO (Versión Demo)"));
    setAccessibleName(QStringLiteral("¿Quién juega?"));
    applyMenuLook(*this);

    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("¿Quién juega?"), this);
    title->setObjectName(QStringLiteral("Titulo"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(menuTitleFont());
    title->setAlignment(Qt::AlignHCenter);
    QPalette tp = title->palette();
    tp.setColor(QPalette::WindowText, kMenuLabelColor);
    title->setPalette(tp);
    layout->addWidget(title);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("Alumnos"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    auto *grid = new QWidget;
    grid->setObjectName(QStringLiteral("ListaAlumnos"));
    grid->setAutoFillBackground(true);
    // The grid takes the window's palette, set by applyMenuLook, so the scrolled content fills
    // with the menu's background colour.
    grid->setPalette(palette());
    auto *gridLayout = new QGridLayout(grid);
    m_scroll->setWidget(grid);
    layout->addWidget(m_scroll);

    QList<Choice> choices = learners;
    // The guest is appended to a copy, leaving the caller's list as it was. It also keeps
    // m_buttons non-empty, which first() below and guestButton() rely on.
    choices.append({QStringLiteral("Invitado"), QPixmap()});
    for (qsizetype i = 0; i < choices.size(); ++i) {
        const Choice &c = choices[i];
        auto *button = new QPushButton(c.name, grid);
        // Learner i is named "Alumno" plus i counted from 0; the last button is "Invitado".
        button->setObjectName(i + 1 == choices.size() ? QStringLiteral("Invitado") : QStringLiteral("Alumno%1").arg(i));
        button->setAccessibleName(c.name);
        button->setIconSize(QSize(kPictureSide, kPictureSide));
        if (!c.picture.isNull())
            button->setIcon(
                QIcon(c.picture.scaled(kPictureSide, kPictureSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        button->setMinimumHeight(kButtonHeight);
        button->setFont(menuTitleFont());
        button->setFocusPolicy(Qt::StrongFocus);
        paintButtonIn(button, kMenuButtonColor);
        // Example: three learners give four choices; i 0 to 2 emit 0 to 2 and i 3 emits -1.
        const int learner = i + 1 == choices.size() ? -1 : int(i);
        connect(button, &QPushButton::clicked, this, [this, learner] { runHandler([&] { emit chosen(learner); }); });
        // With kColumns 2, button i goes to row i/2 and column i%2; button 3 sits at row 1, column
        // 1.
        gridLayout->addWidget(button, int(i) / kColumns, int(i) % kColumns);
        if (!m_buttons.isEmpty())
            setTabOrder(m_buttons.last(), button);
        m_buttons.append(button);
    }
    m_buttons.first()->setFocus(Qt::OtherFocusReason);

    filterWindowEvents(*this, *this);
    new MenuFocusMark(*this);
}

// Left and right go to the next button of the list, up and down to the one
// above or below in the grid; the list's ends stop the focus.
void QuienJuega::moveFocus(int step)
{
    const auto at = m_buttons.indexOf(qobject_cast<QPushButton *>(focusWidget()));
    // A step of kColumns moves a whole row. With five buttons and focus on 1, Up (-2) clamps to 0,
    // and Down from 3 clamps to 4. With no button focused, the first button takes the focus.
    const qsizetype next = at < 0 ? 0 : std::clamp<qsizetype>(at + step, 0, m_buttons.size() - 1);
    m_buttons[next]->setFocus(Qt::TabFocusReason);
    // Keeps the newly focused button in view when the list is taller than the window.
    m_scroll->ensureWidgetVisible(m_buttons[next]);
}

bool QuienJuega::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !isVisible())
        return QObject::eventFilter(watched, event);
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (auto *button = qobject_cast<QPushButton *>(focusWidget()); button && m_buttons.contains(button))
            button->click();
        // Enter is consumed even when the focus is on no learner button, so it reaches no other
        // widget.
        return true;
    case Qt::Key_Left: moveFocus(-1); return true;
    case Qt::Key_Right: moveFocus(1); return true;
    case Qt::Key_Up: moveFocus(-kColumns); return true;
    case Qt::Key_Down: moveFocus(kColumns); return true;
    default: return QObject::eventFilter(watched, event);
    }
}

void QuienJuega::closeEvent(QCloseEvent *event)
{
    event->accept();
    // Closing is always accepted and hands over to the flow's end.
    m_flow.end();
}

} // namespace korivanta
