/*
 * Draws a learner's misses per grapheme family as horizontal bars, scaled so that the family with
 * the most misses fills the space left for bars. paintFamilyBars does all the drawing, both for
 * the FamilyBars widget and for any other painter given an area. The widget only keeps the counts.
 * setMisses stores them, rewrites the spoken description and the tooltip from spokenMisses, and
 * asks for a repaint.
 */
#include "editor/family_bars.h"

#include <QPainter>

#include <algorithm>

namespace korivanta::editor {

namespace {

QString familyName(const classroom::GraphemeFamily &family)
{
    return QString::fromUtf16(family.name.data(), qsizetype(family.name.size()));
}

// What a screen reader says of the bars: each family with misses.
QString spokenMisses(const FamilyMisses &misses)
{
    QStringList parts;
    for (std::size_t i = 0; i < misses.size(); ++i)
        if (misses[i] > 0)
            parts << QStringLiteral("%1: %2").arg(familyName(classroom::kGraphemeFamilies[i])).arg(misses[i]);
    // When no family has a miss, the description reads "Sin errores" rather than being empty.
    return parts.isEmpty() ? QStringLiteral("Sin errores") : parts.join(QStringLiteral("; "));
}

} // namespace

void paintFamilyBars(QPainter &painter, const QRectF &area, const FamilyMisses &misses)
{
    // The largest count sets the full bar width. The floor of 1 keeps the division below from
    // dividing by zero when every count is 0, so all bars then have no width.
    const int most = std::max(1, *std::max_element(misses.cbegin(), misses.cend()));
    // Each family gets an equal slice of the height, in the order of classroom::kGraphemeFamilies,
    // which misses is indexed by.
    const qreal line = area.height() / qreal(misses.size());
    const QFontMetricsF metrics(painter.font());
    // The name column is as wide as this sample label and the count column as wide as four digits,
    // so every line's bar starts at the same x.
    const qreal nameWidth = metrics.horizontalAdvance(QStringLiteral("ch / chh / ch'  "));
    const qreal countWidth = metrics.horizontalAdvance(QStringLiteral(" 0000"));
    // An area narrower than the two columns gives the bars no width rather than a negative one.
    const qreal barSpace = std::max<qreal>(0, area.width() - nameWidth - countWidth);
    painter.save();
    for (std::size_t i = 0; i < misses.size(); ++i) {
        const qreal top = area.top() + line * qreal(i);
        const QRectF nameRect(area.left(), top, nameWidth, line);
        painter.setPen(Qt::black);
        painter.drawText(nameRect, Qt::AlignVCenter | Qt::AlignLeft, familyName(classroom::kGraphemeFamilies[i]));
        // Example: with counts 3 and 6 and 300 units of bar space, most is 6, so the bars are 150
        // and 300 wide.
        const qreal width = barSpace * misses[i] / most;
        const QRectF bar(area.left() + nameWidth, top + line * 0.2, width, line * 0.6);
        painter.setBrush(QColor(0x60, 0x60, 0x60));
        painter.setPen(QPen(Qt::black, 0));
        // A zero count draws no rectangle, but its number is still written where the bar would
        // start.
        if (misses[i] > 0)
            painter.drawRect(bar);
        painter.drawText(QRectF(bar.right() + metrics.horizontalAdvance(u' '), top, countWidth, line),
                         Qt::AlignVCenter | Qt::AlignLeft, QString::number(misses[i]));
    }
    painter.restore();
}

FamilyBars::FamilyBars(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("familyBars"));
    setAccessibleName(QStringLiteral("Errores por familia de grafemas"));
    // m_misses starts all zero, so the first description is the one for no misses.
    setAccessibleDescription(spokenMisses(m_misses));
    setFocusPolicy(Qt::TabFocus);
}

void FamilyBars::setMisses(const FamilyMisses &misses)
{
    m_misses = misses;
    setAccessibleDescription(spokenMisses(m_misses));
    setToolTip(spokenMisses(m_misses));
    update();
}

QSize FamilyBars::sizeHint() const
{
    // Asks for one and a half font lines per family, at a fixed width of 360.
    return {360, fontMetrics().height() * int(m_misses.size()) * 3 / 2};
}

void FamilyBars::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // The 4-pixel inset keeps the names and bars off the widget's edge.
    paintFamilyBars(painter, QRectF(rect()).adjusted(4, 4, -4, -4), m_misses);
}

} // namespace korivanta::editor
