// The controls that stand for a grapheme, each knowing its number in its
// table: a key of the keyboard (kKeyboard), the grey cover over a used key
// (an overlay number) and a letter's area on the chart (kChart). The window
// makes them in a loop from the tables; the keyboard, accessibility and
// spoken feedback read the number from the control itself.
#pragma once

#include "game/image_control.h"

namespace korivanta {

class GraphemeKey : public ImageControl {
    Q_OBJECT
public:
    GraphemeKey(int key, QWidget *parent) : ImageControl(parent), m_key(key) {}
    int key() const { return m_key; } // index in kKeyboard

private:
    int m_key;
};

class KeyCover : public ImageControl {
    Q_OBJECT
public:
    KeyCover(int overlay, QWidget *parent) : ImageControl(parent), m_overlay(overlay) {}
    int overlay() const { return m_overlay; } // KeyRow::overlay of the key it greys

private:
    int m_overlay;
};

class ChartArea : public ImageControl {
    Q_OBJECT
public:
    ChartArea(int area, QWidget *parent) : ImageControl(parent), m_area(area) {}
    int area() const { return m_area; } // index in kChart

private:
    int m_area;
};

} // namespace korivanta
