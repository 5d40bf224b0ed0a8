/*
 * Converts the parts of a play record to and from the text kept in the record file. Outcomes
 * become Spanish words through one table that serves both directions, presses become
 * space-separated grapheme-and-mark tokens, and date-times become UTC ISO text. The file also
 * makes record ids and tells whether a record has a miss.
 */
#include "classroom/play_record.h"

#include "rules/typed_graphemes.h"

#include <QStringList>
#include <QUuid>

#include <algorithm>

#include <array>
#include <utility>

namespace korivanta::classroom {

namespace {

constexpr std::array<std::pair<Outcome, const char16_t *>, 3> kOutcomeTexts{{
    {Outcome::Completed, u"completada"},
    {Outcome::Lost, u"perdida"},
    {Outcome::AnswerShown, u"respuesta"},
}};

constexpr QChar kHit = u'+';
constexpr QChar kMiss = u'-';

} // namespace

QString outcomeText(Outcome outcome)
{
    for (const auto &[value, text] : kOutcomeTexts)
        if (value == outcome)
            return QString::fromUtf16(text);
    return {};
}

std::optional<Outcome> outcomeFromText(QStringView text)
{
    for (const auto &[value, stored] : kOutcomeTexts)
        if (text == QStringView(stored))
            return value;
    return std::nullopt;
}

QString formatPresses(const QList<Press> &presses)
{
    QStringList parts;
    parts.reserve(presses.size());
    for (const Press &press : presses)
        parts << press.grapheme + (press.hit ? kHit : kMiss);
    return parts.join(QLatin1Char(' '));
}

std::optional<QList<Press>> parsePresses(QStringView text)
{
    QList<Press> presses;
    if (text.isEmpty())
        return presses;
    // Empty text is an empty list. Otherwise each token needs a grapheme and a mark, so "ch'-"
    // gives a miss on "ch'". A lone "+", the empty token a double space leaves, or a grapheme
    // keyOfGrapheme does not know makes the whole text fail.
    for (QStringView token : text.split(QLatin1Char(' '))) {
        if (token.size() < 2)
            return std::nullopt;
        const QChar mark = token.back();
        const QStringView grapheme = token.chopped(1);
        if ((mark != kHit && mark != kMiss) || keyOfGrapheme(grapheme) < 0)
            return std::nullopt;
        presses.append({grapheme.toString(), mark == kHit});
    }
    return presses;
}

QString newRecordId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

bool hasMiss(const PlayRecord &record)
{
    return std::any_of(record.presses.cbegin(), record.presses.cend(), [](const Press &p) { return !p.hit; });
}

QString playedAtText(const QDateTime &playedAt)
{
    // Converting to UTC first makes every stored text end in Z, whatever the computer's time zone.
    return playedAt.toUTC().toString(Qt::ISODateWithMs);
}

QDateTime playedAtFromText(const QString &text)
{
    return QDateTime::fromString(text, Qt::ISODateWithMs).toUTC();
}

} // namespace korivanta::classroom
