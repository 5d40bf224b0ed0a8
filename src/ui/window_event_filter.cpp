#include "ui/window_event_filter.h"

#include <QChildEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace korivanta {

namespace {

// Follows the window's widgets as they come and hands each to the filter.
// A pointer move over a widget that does not track the pointer never reaches
// that widget's filters: the moves and presses are taken where the window
// system delivers them, on the window's surface, and handed to the filter as
// events of the window itself.
class WindowWatcher : public QObject {
public:
    WindowWatcher(QWidget &window, QObject &filter) : QObject(&filter), m_window(&window), m_filter(&filter)
    {
        watch(&window);
        watchSurface();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ChildAdded: {
            QObject *child = static_cast<QChildEvent *>(event)->child();
            if (child->isWidgetType() && watched != m_surface)
                watch(static_cast<QWidget *>(child));
            break;
        }
        case QEvent::Show:
            if (watched == m_window)
                watchSurface();
            break;
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
            if (watched == m_surface && m_filter && m_window)
                m_filter->eventFilter(m_window, event);
            break;
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void watch(QWidget *w)
    {
        if (!m_filter)
            return;
        w->installEventFilter(m_filter);
        w->installEventFilter(this);
        for (QObject *child : w->children())
            if (child->isWidgetType())
                watch(static_cast<QWidget *>(child));
    }

    // The window's surface exists once the window is first shown.
    void watchSurface()
    {
        QWindow *surface = m_window ? m_window->windowHandle() : nullptr;
        if (!surface || surface == m_surface)
            return;
        m_surface = surface;
        surface->installEventFilter(this);
    }

    QPointer<QWidget> m_window;
    QPointer<QObject> m_filter;
    QPointer<QWindow> m_surface;
};

} // namespace

void filterWindowEvents(QWidget &window, QObject &filter)
{
    new WindowWatcher(window, filter);
}

} // namespace korivanta
