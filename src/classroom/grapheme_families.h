// Families of graphemes a learner mixes up: the plain, aspirated and
// glottalized stops (k, kh, k'), j and x, and each short vowel with its long
// one (a, ä). The teacher sees a learner's misses per family, which tells
// "does not hear the aspiration" from "does not know the word".
#pragma once

#include "classroom/play_record.h"
#include "rules/keyboard_table.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <string_view>

namespace korivanta::classroom {

struct GraphemeFamily {
    std::u16string_view name;                   // as the teacher reads it
    std::array<std::u16string_view, 3> members; // as the keyboard enters them; empty: none
};

inline constexpr std::array<GraphemeFamily, 9> kGraphemeFamilies{{
    {u"k / kh / k'", {u"k", u"kh", u"k'"}},
    {u"ch / chh / ch'", {u"ch", u"chh", u"ch'"}},
    {u"p / ph / p'", {u"p", u"ph", u"p'"}},
    {u"q / qh / q'", {u"q", u"qh", u"q'"}},
    {u"t / th / t'", {u"t", u"th", u"t'"}},
    {u"j / x", {u"j", u"x", u""}},
    {u"a / \u00E4", {u"a", u"\u00E4", u""}},
    {u"i / \u00EF", {u"i", u"\u00EF", u""}},
    {u"u / \u00FC", {u"u", u"\u00FC", u""}},
}};

namespace detail {
constexpr bool onKeyboard(std::u16string_view grapheme)
{
    for (const KeyRow &key : kKeyboard)
        if (grapheme == std::u16string_view(key.grapheme))
            return true;
    return false;
}
constexpr bool everyMemberOnKeyboard()
{
    for (const GraphemeFamily &family : kGraphemeFamilies)
        for (std::u16string_view member : family.members)
            if (!member.empty() && !onKeyboard(member))
                return false;
    return true;
}
} // namespace detail
static_assert(detail::everyMemberOnKeyboard(), "a family member is not a grapheme of the keyboard");

// The index in kGraphemeFamilies of the family of `grapheme`, or -1.
int familyOf(QStringView grapheme);

// The misses of one learner per family, indexed as kGraphemeFamilies.
std::array<int, kGraphemeFamilies.size()> missesByFamily(const QList<PlayRecord> &records, const QString &learnerId);

} // namespace korivanta::classroom
