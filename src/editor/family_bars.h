// A learner's misses per grapheme family as horizontal bars, one line per
// family with its name and count: the picture a teacher reads at a glance.
// Drawn on screen by FamilyBars and on the printed page by paintFamilyBars.
#pragma once

#include "classroom/grapheme_families.h"

#include <QWidget>

#include <array>

class QPainter;

namespace korivanta::editor {

using FamilyMisses = std::array<int, classroom::kGraphemeFamilies.size()>;

// Paints the bars in `area` with the painter's font, in black and greys.
void paintFamilyBars(QPainter &painter, const QRectF &area, const FamilyMisses &misses);

class FamilyBars : public QWidget {
    Q_OBJECT
public:
    explicit FamilyBars(QWidget *parent = nullptr);
    void setMisses(const FamilyMisses &misses);
    const FamilyMisses &misses() const { return m_misses; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    FamilyMisses m_misses{};
};

} // namespace korivanta::editor
