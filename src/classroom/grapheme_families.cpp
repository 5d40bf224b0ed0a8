/*
 * Maps a pressed grapheme to its index in kGraphemeFamilies by a linear search, and sums one
 * learner's missed presses per family over the play records.
 */
#include "classroom/grapheme_families.h"

namespace korivanta::classroom {

int familyOf(QStringView grapheme)
{
    // Empty members only pad the two-member families and are skipped, so an empty grapheme matches
    // no family.
    for (int i = 0; i < int(kGraphemeFamilies.size()); ++i)
        for (std::u16string_view member : kGraphemeFamilies[i].members)
            if (!member.empty() && grapheme == QStringView(member))
                return i;
    return -1;
}

std::array<int, kGraphemeFamilies.size()> missesByFamily(const QList<PlayRecord> &records, const QString &learnerId)
{
    std::array<int, kGraphemeFamilies.size()> misses{};
    for (const PlayRecord &record : records) {
        if (record.learnerId != learnerId)
            continue;
        for (const Press &press : record.presses)
            if (const int family = familyOf(press.grapheme); !press.hit && family >= 0)
                ++misses[family];
    }
    return misses;
}

} // namespace korivanta::classroom
