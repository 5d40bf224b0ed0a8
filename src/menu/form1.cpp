/*
 * Builds the category menu window from a fixed table of controls, one row per label, option button
 * or push button, listed in tab order. The constructor walks the table and creates each widget
 * with its colours, font and rectangle. It chains the focusable widgets into the tab order and
 * sends clicks through runHandler. An option click looks its number up in the same table and
 * stores that row's category code in Modulo1::categoriaActual. "Aceptar" hides the menu and asks
 * Screens for the next window, while "Salir" and closing the window both end the flow.
 */
#include "menu/form1.h"

#include "menu/menu_focus_mark.h"
#include "menu/menu_keys.h"
#include "menu/menu_look.h"

#include "rules/twips.h"
#include "ui/coloured_button.h"
#include "ui/modulo1.h"
#include "ui/screens.h"
#include "ui/untrapped_error.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <array>

namespace korivanta {

namespace {

// Decides which widget a table row becomes; Accept and Exit both become push buttons and differ
// only in their click handler.
enum class Kind { Label, Option, Accept, Exit };

// The fonts of the menu: the window's own, the title's, and the window's in
// bold (the credit line).
enum class MenuFont { Window, Title, WindowBold };

struct MenuControl {
    const char *name;
    Kind kind;
    const char16_t *text;
    // In twips, turned into pixels by fromTwips when the widget is placed.
    int left, top, width, height;
    std::int16_t code;       // option buttons: the category code they store
    int option;              // option buttons: their number, 1 to 5 (Option_Click's argument)
    Qt::Alignment alignment; // labels: the text's alignment across (always at the top)
    MenuFont font;
    bool wordWrap; // labels: the text wraps within the rectangle
};

// An option button takes a click anywhere in its rectangle, not only on its
// round mark and caption: the rectangles are wider than the captions.
class OptionButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
};

// Short aliases that keep the table rows on one line each.
constexpr Qt::Alignment kLeft = Qt::AlignLeft;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter;
constexpr MenuFont kWin = MenuFont::Window;

// In tab order.
constexpr std::array<MenuControl, 11> kMenuControls{{
    {"Label1", Kind::Label, u"KORIVANTA DEMO", 2280, 120, 3375, 735, 0, 0, kLeft, MenuFont::Title, false},
    {"Label2", Kind::Label, u"Equipo Korivanta 2026", 120, 2640, 1935, 255, 0, 0, kCentre, MenuFont::WindowBold, false},
    {"Label3", Kind::Label, u"Categoría", 2640, 600, 1215, 375, 0, 0, kLeft, kWin, false},
    {"Option1", Kind::Option, u"Naturaleza", 2640, 960, 1935, 375, 1, 1, kLeft, kWin, false},
    {"Option2", Kind::Option, u"Animales", 2640, 1320, 1935, 495, 4, 2, kLeft, kWin, false},
    {"Option3", Kind::Option, u"Colores", 2640, 1800, 1935, 255, 8, 3, kLeft, kWin, false},
    {"Option4", Kind::Option, u"Insectos", 2640, 2040, 1935, 495, 6, 4, kLeft, kWin, false},
    {"Option5", Kind::Option, u"Personas", 2640, 2520, 1935, 255, 2, 5, kLeft, kWin, false},
    {"Command1", Kind::Accept, u"Aceptar", 3840, 3000, 1215, 375, 0, 0, kCentre, kWin, false},
    {"Label4", Kind::Label, u"escuela@korivanta.bo\nTel. 2-2840000\nEl Alto, La Paz", 240, 2880, 1935, 615, 0, 0,
     kCentre, kWin, true},
    {"Command2", Kind::Exit, u"Salir", 2160, 3000, 1215, 375, 0, 0, kCentre, kWin, false},
}};

// Every enumerator is handled; Window falls out of the switch to the plain window font.
QFont menuFont(MenuFont font)
{
    switch (font) {
    case MenuFont::Title: return menuTitleFont();
    case MenuFont::WindowBold: {
        QFont f = menuWindowFont();
        f.setBold(true);
        return f;
    }
    case MenuFont::Window: break;
    }
    return menuWindowFont();
}

} // namespace

Form1::Form1(Screens &flow, QWidget *parent) : ScreenWindow(parent), m_flow(flow)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("SOFTWARE EDUCATIVO (Versión Demo)"));
    applyMenuLook(*this);

    // The last focusable widget placed; null until the first option button, since labels take no
    // focus.
    QWidget *previous = nullptr;
    for (const MenuControl &c : kMenuControls) {
        const QString text = QString::fromUtf16(c.text);
        QWidget *w = nullptr;
        switch (c.kind) {
        case Kind::Label: {
            auto *label = new QLabel(this);
            label->setTextFormat(Qt::PlainText);
            label->setText(text);
            label->setAlignment(Qt::AlignTop | c.alignment);
            QPalette lp = label->palette();
            lp.setColor(QPalette::WindowText, kMenuLabelColor);
            label->setPalette(lp);
            // A label in the window's font inherits it; the others set their own.
            if (c.font != MenuFont::Window)
                label->setFont(menuFont(c.font));
            label->setWordWrap(c.wordWrap);
            w = label;
            break;
        }
        case Kind::Option: {
            auto *option = new OptionButton(text, this);
            QPalette op = option->palette();
            op.setColor(QPalette::Window, kMenuBackColor);
            op.setColor(QPalette::Button, kMenuBackColor);
            option->setPalette(op);
            // The option's rectangle is wider than its caption, so the whole rectangle is filled
            // with the menu background colour set above.
            option->setAutoFillBackground(true);
            const int number = c.option;
            m_options << option;
            // The number is copied into the lambda so that each button reports its own option
            // after the loop has moved on.
            connect(option, &QRadioButton::clicked, this, [this, number] { runHandler([&] { optionClick(number); }); });
            w = option;
            break;
        }
        case Kind::Accept:
        case Kind::Exit: {
            auto *button = new QPushButton(text, this);
            paintButtonIn(button, kMenuButtonColor);
            const bool aceptar = c.kind == Kind::Accept;
            (aceptar ? m_accept : m_exit) = button;
            connect(button, &QPushButton::clicked, this,
                    [this, aceptar] { runHandler([&] { aceptar ? Command1_Click() : Command2_Click(); }); });
            w = button;
            break;
        }
        }
        w->setObjectName(QString::fromLatin1(c.name));
        w->setAccessibleName(text);
        w->setGeometry(fromTwips(c.left, c.top, c.width, c.height));
        // Links the widgets in table order, so Tab runs Option1 to Option5, then Aceptar, then
        // Salir.
        if (previous && w->focusPolicy() != Qt::NoFocus)
            setTabOrder(previous, w);
        if (w->focusPolicy() != Qt::NoFocus)
            previous = w;
    }

    // Made last, once every control and the options list exist.
    new MenuKeys(*this);
    new MenuFocusMark(*this);
}

// The code is taken from the table row with that option number. For example, optionClick(3) stores
// 8, from "Colores". A number outside 1 to 5 matches no row and leaves the category as it was.
void Form1::optionClick(int option)
{
    for (const MenuControl &c : kMenuControls)
        if (c.kind == Kind::Option && c.option == option)
            Modulo1::categoriaActual = c.code;
}

// The menu is hidden before the flow shows the next window.
void Form1::Command1_Click()
{
    hide();
    m_flow.showConObj();
}

void Form1::Command2_Click()
{
    m_flow.end();
}

// Closing the window ends the program flow just as "Salir" does; the close itself is always
// accepted.
void Form1::closeEvent(QCloseEvent *event)
{
    event->accept();
    m_flow.end();
}

} // namespace korivanta
