#include "game/accessibility.h"

#include "game/announcements.h"
#include "game/con_obj.h"
#include "game/grapheme_key.h"
#include "game/image_control.h"
#include "game/key_focus.h"
#include "game/spoken_spelling.h"
#include "rules/chart_table.h"
#include "rules/keyboard_table.h"
#include "rules/typed_graphemes.h"
#include "ui/focus_mark.h"
#include "ui/screen_window.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

namespace korivanta {

namespace {

// The game window `w` lies in, if any.
ConObj *gameOf(const QWidget *w)
{
    return qobject_cast<ConObj *>(w->window());
}

bool isRoundButton(const QWidget *w)
{
    const ConObj *game = gameOf(w);
    if (!game)
        return false;
    const auto buttons = game->roundButtons();
    return std::find(buttons.begin(), buttons.end(), w) != buttons.end();
}

KeyFocus *keyFocusOf(const QWidget *w)
{
    const ConObj *game = gameOf(w);
    return game ? game->keyFocus() : nullptr;
}

// Controls assistive technology never needs: the grey covers (a used key
// says so itself), the area behind the round buttons, the focus rings.
bool neverExposed(const QWidget *w)
{
    if (qobject_cast<const KeyCover *>(w) || dynamic_cast<const FocusMark *>(w))
        return true;
    const ConObj *game = gameOf(w);
    return game && w == game->pointerArea();
}

// A top-level window: role window, named by its title, listing only the
// controls shown (and the round buttons, hidden or not).
class WindowAccessible : public QAccessibleWidget {
public:
    explicit WindowAccessible(QWidget *w) : QAccessibleWidget(w, QAccessible::Window) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return widget()->windowTitle();
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return int(exposed().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> list = exposed();
        if (index < 0 || index >= list.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(list.at(index));
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        return int(exposed().indexOf(qobject_cast<QWidget *>(child->object())));
    }

private:
    QList<QWidget *> exposed() const
    {
        QList<QWidget *> list;
        for (QObject *o : widget()->children()) {
            auto *w = qobject_cast<QWidget *>(o);
            if (!w || w->isWindow() || neverExposed(w))
                continue;
            if (w->isHidden() && !isRoundButton(w))
                continue;
            list << w;
        }
        return list;
    }
};

// An image control: a key, a chart area or a round button is a push button;
// a picture is a graphic.
class ImageControlAccessible : public QAccessibleWidget {
public:
    explicit ImageControlAccessible(QWidget *w) : QAccessibleWidget(w, QAccessible::Graphic) {}

    // Asked each time: the interface is made as the control is named, before
    // the window holds it among its buttons.
    QAccessible::Role role() const override { return roleOf(widget()); }

    static QAccessible::Role roleOf(const QWidget *w)
    {
        if (isButton(w))
            return QAccessible::Button;
        if (const ConObj *game = gameOf(w); game && w == game->completionPanel())
            return QAccessible::Pane;
        return QAccessible::Graphic;
    }
    static bool isButton(const QWidget *w)
    {
        return isRoundButton(w) || qobject_cast<const GraphemeKey *>(w) || qobject_cast<const ChartArea *>(w);
    }

    QString text(QAccessible::Text t) const override
    {
        const int key = keyOf(widget());
        const auto *area = qobject_cast<const ChartArea *>(widget());
        if (t == QAccessible::Name) {
            if (key >= 0)
                return spokenGrapheme(key);
            if (area)
                return spokenGrapheme(QStringView(kChart[area->area()].grapheme));
        }
        if (t == QAccessible::Description) {
            // What the name leaves out: the key's kind, and whether it was
            // used. Never the tooltip, which only repeats the name.
            if (key >= 0) {
                QStringList parts{keyKindDescription(key)};
                if (usedKey(widget(), key))
                    parts << QStringLiteral("usada");
                parts.removeAll(QString());
                return parts.join(QStringLiteral(", "));
            }
            if (area)
                return keyKindDescription(keyOfGrapheme(QStringView(kChart[area->area()].grapheme)));
            if (const ConObj *game = gameOf(widget())) {
                if (widget() == game->chartPicture())
                    return QString::fromUtf16(kChartExplanation);
                if (widget() == game->wordPicture())
                    return game->spanishWord();
            }
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (!isButton(widget()))
            return s;
        s.focusable = true;
        if (KeyFocus *focus = keyFocusOf(widget()))
            s.focused = focus->current() == widget();
        const int key = keyOf(widget());
        if (key >= 0 && usedKey(widget(), key))
            s.disabled = true;
        return s;
    }

    QStringList actionNames() const override
    {
        if (!isButton(widget()))
            return {};
        return {pressAction()};
    }
    void doAction(const QString &actionName) override
    {
        if (actionName != pressAction() || !isButton(widget()))
            return;
        if (KeyFocus *focus = keyFocusOf(widget()))
            focus->press(widget());
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    static int keyOf(const QWidget *w)
    {
        const auto *key = qobject_cast<const GraphemeKey *>(w);
        return key ? key->key() : -1;
    }
    static bool usedKey(const QWidget *w, int key)
    {
        const ConObj *game = gameOf(w);
        return game && game->keyUsed(key);
    }
};

// A board label: its name is the text it shows.
class BoardLabelAccessible : public QAccessibleWidget {
public:
    explicit BoardLabelAccessible(QWidget *w) : QAccessibleWidget(w, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override
    {
        auto *label = static_cast<QLabel *>(widget());
        if (t == QAccessible::Name)
            return label->text();
        if (t == QAccessible::Description)
            return label->accessibleName();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *factory(const QString &, QObject *object)
{
    auto *w = qobject_cast<QWidget *>(object);
    if (!w)
        return nullptr;
    if (qobject_cast<ScreenWindow *>(w))
        return new WindowAccessible(w);
    if (qobject_cast<ImageControl *>(w))
        return new ImageControlAccessible(w);
    if (qobject_cast<Announcer *>(w))
        return new QAccessibleWidget(w, QAccessible::Notification);
    if (qobject_cast<BoardLabel *>(w))
        return new BoardLabelAccessible(w);
    return nullptr;
}

} // namespace

void installAccessibility()
{
    QAccessible::installFactory(factory);
}

// A widget's interface is made, and kept, the first time anything asks for
// it, setting an accessible name included: the factory must be there before
// the first window is built.
Q_COREAPP_STARTUP_FUNCTION(installAccessibility)

QString spokenGrapheme(int key)
{
    const KeyRow &k = kKeyboard[key];
    if (k.tooltip)
        return QString::fromUtf16(k.tooltip).toLower();
    const QString g = QString::fromUtf16(k.grapheme);
    const QString decomposed = g.normalized(QString::NormalizationForm_D);
    if (g.size() == 1 && decomposed.size() == 2 && decomposed.at(1) == QChar(0x0308))
        return g + QStringLiteral(" larga");
    return g;
}

QString spokenGrapheme(QStringView grapheme)
{
    const int key = keyOfGrapheme(grapheme);
    return key >= 0 ? spokenGrapheme(key) : grapheme.toString();
}

} // namespace korivanta
