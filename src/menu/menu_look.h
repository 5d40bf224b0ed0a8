// The look the start windows share: the menu's client area and its colours,
// so that "¿Quién juega?" and the menu read as one scene.
#pragma once

#include "rules/twips.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QWidget>

namespace korivanta {

// The menu's client area, in twips.
inline constexpr int kForm1ClientWidth = 5775;
inline constexpr int kForm1ClientHeight = 3585;

inline constexpr QColor kMenuBackColor(255, 224, 192);
inline constexpr QColor kMenuLabelColor(64, 0, 0);
inline constexpr QColor kMenuButtonColor(255, 192, 128);

// The window's own font, and the title's.
inline QFont menuWindowFont()
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    return f;
}

inline QFont menuTitleFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(12);
    f.setBold(true);
    return f;
}

// The menu's size, font and background colour, on a start window. The
// labels set their text colour themselves, and the buttons keep theirs.
inline void applyMenuLook(QWidget &window)
{
    window.setFixedSize(sizeFromTwips(kForm1ClientWidth, kForm1ClientHeight));
    window.setFont(menuWindowFont());
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, kMenuBackColor);
    window.setPalette(pal);
    window.setAutoFillBackground(true);
}

} // namespace korivanta
