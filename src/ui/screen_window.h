// One of the program's two screens, the menu or the game window: a plain
// top-level widget, so that the screen reader's add-ons can tell the
// program's own windows from Qt's dialogs by type.
#pragma once

#include <QWidget>

namespace korivanta {

class ScreenWindow : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

} // namespace korivanta
