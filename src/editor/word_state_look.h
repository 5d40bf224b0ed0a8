// How the class report shows a word's state: a colour for the table and a
// mark, so that the states are told apart without colour too (a printed page
// in black and white, a teacher who does not see colours, a screen reader).
#pragma once

#include "classroom/class_report.h"

#include <QColor>

#include <array>

namespace korivanta::editor {

struct WordStateLook {
    classroom::WordState state;
    QRgb colour;
    char16_t mark;
};

inline constexpr std::array<WordStateLook, 3> kWordStateLooks{{
    {classroom::WordState::NotSeen, 0xffececec, u'\u00B7'},    // middle dot
    {classroom::WordState::Practising, 0xffffcf70, u'\u25CB'}, // white circle
    {classroom::WordState::Learned, 0xff72c472, u'\u25CF'},    // black circle
}};

constexpr const WordStateLook &lookOf(classroom::WordState state)
{
    for (const WordStateLook &look : kWordStateLooks)
        if (look.state == state)
            return look;
    return kWordStateLooks.front();
}

} // namespace korivanta::editor
