// The category menu Form1: its window, the place, look and tab order of every
// control, and what its option buttons and push buttons do when clicked with
// the mouse. Mouse events go through the window like real input.
#define QTEST_QPA_MOUSE_HANDLING
#include <QtTest>

#include "support/drawn_layout.h"
#include "support/game_fixture.h"
#include "ui/fonts.h"
#include "ui/modulo1.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTextLayout>

#include <algorithm>

using namespace korivanta;

namespace {

// The window, label and button colours are compared for exact equality with rendered pixels, so
// any change to the form's colours must match these values.
const QColor kWindowColour(255, 224, 192);
const QColor kLabelColour(64, 0, 0);
const QColor kButtonColour(255, 192, 128);

// These two word rows feed every GameFixture in this file, so the menu is always tested with a
// non-empty word list.
QList<WordRow> someWords()
{
    return {
        {QStringLiteral("uta"), QStringLiteral("casa"), QStringLiteral("hogar"), QVariant(), QVariant()},
        {QStringLiteral("qala"), QStringLiteral("piedra"), QStringLiteral("naturaleza"), QVariant(), QVariant()},
    };
}

// The controls that the tab key reaches, in the order it reaches them.
QStringList tabChain(QWidget *window)
{
    // The loop walks nextInFocusChain from the window until it comes back to it. It keeps only
    // enabled widgets whose policy includes TabFocus, so labels with no focus are skipped. For
    // example, a chain of window, Label1, Option1, …, Command2, window yields Option1 to Command2.
    QStringList names;
    QWidget *w = window;
    while ((w = w->nextInFocusChain()) != window) {
        // This stops the walk if the chain cycles without returning to the window. A control that
        // shared the first collected object name would also end the walk early.
        if (!names.isEmpty() && names.first() == w->objectName())
            break;
        if (w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            names << w->objectName();
    }
    return names;
}

} // namespace

class TestForm1 : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls initTestCase once before the first test function, so every font and layout
    // check below runs with the substitutes installed.
    void initTestCase() { installFontSubstitutes(); }

    // --- The window ---------------------------------------------------------

    void windowHasItsCaptionSizeAndColour()
    {
        GameFixture fx(someWords());
        Form1 &menu = fx.form1();
        // The pixel checks read what was actually drawn, so they need the window exposed first.
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QCOMPARE(menu.windowTitle(), QStringLiteral("SOFTWARE EDUCATIVO (Versión Demo)"));
        QCOMPARE(menu.size(), QSize(385, 239));
        // Equal minimum and maximum sizes mean the window cannot be resized.
        QCOMPARE(menu.minimumSize(), menu.maximumSize());
        // Bare window surface: right of the title's row, above the buttons.
        QCOMPARE(pixelOf(&menu, QPoint(380, 5)), kWindowColour);
        QCOMPARE(pixelOf(&menu, QPoint(360, 190)), kWindowColour);
        // conObj() stays null while only the menu is shown. The click tests treat it becoming
        // non-null after Aceptar as the sign that the game was entered.
        QCOMPARE(fx.flow().conObj(), nullptr);
    }

    // --- Every control ------------------------------------------------------

    void controlHasItsKindTextAndPlace_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text"); // null: the wording is free
        QTest::addColumn<QRect>("rect");

        // Each row's data tag is the control's object name, which the test function looks up
        // through currentDataTag. A null text pointer becomes a null QString.
        const auto row = [](const char *name, const char *kind, const char *text, int l, int t, int w, int h) {
            QTest::newRow(name) << QString::fromLatin1(kind) << (text ? QString::fromUtf8(text) : QString())
                                << pxRect(l, t, w, h);
        };
        row("Label1", "label", "KORIVANTA DEMO", 2280, 120, 3375, 735);
        // Label2 and Label4 only need to show non-blank text here. Their line fitting is checked
        // by creditLineFitsOnOneLine and contactLineWrapsInAtMostThreeLines.
        row("Label2", "label", nullptr, 120, 2640, 1935, 255);
        row("Label3", "label", "Categoría", 2640, 600, 1215, 375);
        row("Option1", "option", "Naturaleza", 2640, 960, 1935, 375);
        row("Option2", "option", "Animales", 2640, 1320, 1935, 495);
        row("Option3", "option", "Colores", 2640, 1800, 1935, 255);
        row("Option4", "option", "Insectos", 2640, 2040, 1935, 495);
        row("Option5", "option", "Personas", 2640, 2520, 1935, 255);
        row("Command1", "button", "Aceptar", 3840, 3000, 1215, 375);
        row("Label4", "label", nullptr, 240, 2880, 1935, 615);
        row("Command2", "button", "Salir", 2160, 3000, 1215, 375);
    }

    void controlHasItsKindTextAndPlace()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QRect, rect);
        GameFixture fx(someWords());
        // The data tag doubles as the object name to search for.
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        auto *w = fx.form1().findChild<QWidget *>(name);
        QVERIFY2(w, qPrintable(name));
        // The control must be a direct child of the form, so its geometry is in window coordinates
        // and compares directly with pxRect.
        QCOMPARE(w->parentWidget(), &fx.form1());
        QVERIFY(!w->isHidden());
        QCOMPARE(w->geometry(), rect);

        QString shown;
        // The kind column picks the cast to use. Any kind other than "label" or "option" is
        // treated as a push button.
        if (kind == QLatin1String("label")) {
            auto *label = qobject_cast<QLabel *>(w);
            QVERIFY(label);
            shown = label->text();
        } else if (kind == QLatin1String("option")) {
            auto *option = qobject_cast<QRadioButton *>(w);
            QVERIFY(option);
            shown = option->text();
        } else {
            auto *button = qobject_cast<QPushButton *>(w);
            QVERIFY(button);
            shown = button->text();
        }
        // A null expected text only requires some visible wording; trimmed() makes whitespace-only
        // text fail.
        if (text.isNull())
            QVERIFY(!shown.trimmed().isEmpty());
        else
            QCOMPARE(shown, text);
        // Every control, labels included, must carry an accessible name.
        QVERIFY(!w->accessibleName().isEmpty());
    }

    void tabKeyFollowsTheTabIndexes()
    {
        // Tab index of each control; the labels take no focus.
        const QList<std::pair<const char *, int>> tabIndexes = {
            {"Label1", 0},  {"Label2", 1},  {"Label3", 2},   {"Option1", 3}, {"Option2", 4},   {"Option3", 5},
            {"Option4", 6}, {"Option5", 7}, {"Command1", 8}, {"Label4", 9},  {"Command2", 10},
        };
        GameFixture fx(someWords());
        QStringList expected;
        // The controls in the order of their tab indexes (the list is in it).
        for (int i = 0; i < tabIndexes.size(); ++i)
            QCOMPARE(tabIndexes[i].second, i);
        for (const auto &[name, index] : tabIndexes) {
            QWidget *w = fx.form1().findChild<QWidget *>(QString::fromLatin1(name));
            QVERIFY2(w, name);
            // Any control that takes no tab focus must be a label; a non-focusable button or
            // option fails here.
            if (w->focusPolicy() & Qt::TabFocus)
                expected << QString::fromLatin1(name);
            else
                QVERIFY2(qobject_cast<QLabel *>(w), name);
        }
        // The fixed list confirms that exactly these seven controls are focusable, before the live
        // chain is compared with it.
        QCOMPARE(expected,
                 QStringList({"Option1", "Option2", "Option3", "Option4", "Option5", "Command1", "Command2"}));
        // This compares the real focus chain, not the declared indexes.
        QCOMPARE(tabChain(&fx.form1()), expected);
    }

    void controlHasItsFont_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<double>("points");
        QTest::addColumn<bool>("bold");
        // The data tag names the control, and the columns give its expected family, point size and
        // weight.
        QTest::newRow("Label1") << "Arial" << 12.0 << true;
        QTest::newRow("Label2") << "MS Sans Serif" << 8.25 << true;
        QTest::newRow("Label3") << "MS Sans Serif" << 8.25 << false;
        QTest::newRow("Label4") << "MS Sans Serif" << 8.25 << false;
        // All option buttons and push buttons share one plain, non-bold font.
        for (const char *name : {"Option1", "Option2", "Option3", "Option4", "Option5", "Command1", "Command2"})
            QTest::newRow(name) << "MS Sans Serif" << 8.25 << false;
    }

    void controlHasItsFont()
    {
        QFETCH(QString, family);
        QFETCH(double, points);
        QFETCH(bool, bold);
        GameFixture fx(someWords());
        QWidget *w = fx.form1().findChild<QWidget *>(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(w);
        QCOMPARE(w->font().family(), family);
        QCOMPARE(w->font().pointSizeF(), points);
        QCOMPARE(w->font().bold(), bold);
        // No control in the table is italic.
        QVERIFY(!w->font().italic());
    }

    void labelsAreTransparentDarkRedAndAligned_data()
    {
        QTest::addColumn<int>("alignment");
        // Alignment is stored as an int, and the test masks it to its horizontal bits, so the
        // vertical alignment is left free.
        QTest::newRow("Label1") << int(Qt::AlignLeft);
        QTest::newRow("Label2") << int(Qt::AlignHCenter);
        QTest::newRow("Label3") << int(Qt::AlignLeft);
        QTest::newRow("Label4") << int(Qt::AlignHCenter);
    }

    void labelsAreTransparentDarkRedAndAligned()
    {
        QFETCH(int, alignment);
        GameFixture fx(someWords());
        QVERIFY(QTest::qWaitForWindowExposed(&fx.form1()));
        auto *label = fx.form1().findChild<QLabel *>(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(label);
        QCOMPARE(int(label->alignment() & Qt::AlignHorizontal_Mask), alignment);
        QCOMPARE(label->palette().color(QPalette::WindowText), kLabelColour);
        // Without its own background fill, the label lets the window's colour show through
        // wherever no text is drawn.
        QVERIFY(!label->autoFillBackground());
        // The window's colour shows through the label's empty bottom-right corner.
        const QPoint corner = label->geometry().bottomRight() - QPoint(1, 1);
        QCOMPARE(pixelOf(&fx.form1(), corner), kWindowColour);
    }

    void optionButtonsHaveTheWindowColour()
    {
        GameFixture fx(someWords());
        for (int i = 1; i <= 5; ++i) {
            auto *option = fx.form1().findChild<QRadioButton *>(QStringLiteral("Option%1").arg(i));
            QVERIFY(option);
            QVERIFY(QTest::qWaitForWindowExposed(&fx.form1()));
            // Right end of the button, past its caption.
            QCOMPARE(pixelOf(option, QPoint(option->width() - 3, option->height() / 2)), kWindowColour);
        }
    }

    // Only the labels are dark red: the option buttons' captions are drawn in
    // the standard text colour. Dark red ink, even blended with the window's
    // colour at the glyphs' edges, has far more red than green; black ink
    // blended with the window's colour never has more than the window itself.
    void optionCaptionsAreNotDarkRed()
    {
        GameFixture fx(someWords());
        QVERIFY(QTest::qWaitForWindowExposed(&fx.form1()));
        // A pixel counts as reddish when red exceeds green by more than 40. The label colour (64,
        // 0, 0) gives 64 and counts. The window colour (255, 224, 192) gives 31 and does not, and
        // blending it with black only shrinks that gap. The button colour gives 63, but buttons
        // lie outside the sampled areas.
        const auto reddish = [](QRgb c) { return qRed(c) - qGreen(c) > 40; };
        for (int i = 1; i <= 5; ++i) {
            auto *option = fx.form1().findChild<QRadioButton *>(QStringLiteral("Option%1").arg(i));
            QVERIFY(option);
            QStyleOptionButton style;
            style.initFrom(option);
            style.text = option->text();
            // SE_RadioButtonContents is the caption area beside the indicator, so the round
            // indicator's own pixels are not scanned.
            const QRect caption = option->style()->subElementRect(QStyle::SE_RadioButtonContents, &style, option);
            const QImage shown = option->grab().toImage();
            int ink = 0;
            int red = 0;
            for (int y = caption.top(); y <= caption.bottom(); ++y)
                for (int x = caption.left(); x <= caption.right(); ++x) {
                    const QRgb c = shown.pixel(x, y);
                    // Dark pixels (grey below 128) prove a caption was drawn at all. Reddish
                    // pixels are counted whatever their darkness.
                    ink += qGray(c) < 128;
                    red += reddish(c);
                }
            // Requiring some ink keeps the red == 0 check from passing on an empty region.
            QVERIFY2(ink > 0, qPrintable(option->text()));
            QVERIFY2(red == 0, qPrintable(QStringLiteral("%1: %2 dark red pixels").arg(option->text()).arg(red)));
        }
        // The labels keep their dark red.
        auto *label = fx.form1().findChild<QLabel *>(QStringLiteral("Label3"));
        // The grab is taken from the form over the label's rectangle, so the pixels include the
        // window background behind the transparent label.
        const QImage labelShown = fx.form1().grab(label->geometry()).toImage();
        bool labelRed = false;
        for (int y = 0; y < labelShown.height() && !labelRed; ++y)
            for (int x = 0; x < labelShown.width() && !labelRed; ++x)
                labelRed = reddish(labelShown.pixel(x, y)) && qGray(labelShown.pixel(x, y)) < 128;
        QVERIFY(labelRed);
    }

    void pushButtonsAreDrawnInTheirColour_data()
    {
        QTest::addColumn<QString>("name");
        // The data tag is the button's caption; the name column holds its object name.
        QTest::newRow("Aceptar") << "Command1";
        QTest::newRow("Salir") << "Command2";
    }

    void pushButtonsAreDrawnInTheirColour()
    {
        QFETCH(QString, name);
        GameFixture fx(someWords());
        QVERIFY(QTest::qWaitForWindowExposed(&fx.form1()));
        auto *button = fx.form1().findChild<QPushButton *>(name);
        QVERIFY(button);
        // Left of the centred caption, inside the border.
        QCOMPARE(pixelOf(button, QPoint(5, button->height() / 2)), kButtonColour);
        QCOMPARE(pixelOf(button, QPoint(button->width() - 6, 5)), kButtonColour);
    }

    // The credit line is one line and must not be cut off.
    void creditLineFitsOnOneLine()
    {
        GameFixture fx(someWords());
        auto *label = fx.form1().findChild<QLabel *>(QStringLiteral("Label2"));
        QVERIFY(label);
        // With no word wrap and no newline, the text is drawn as a single line, so its full
        // advance must fit the label's width.
        QVERIFY(!label->wordWrap());
        QVERIFY(!label->text().contains(QLatin1Char('\n')));
        const QFontMetrics fm(label->font());
        QVERIFY2(
            fm.horizontalAdvance(label->text()) <= label->width(),
            qPrintable(
                QStringLiteral("%1 px wide in %2 px").arg(fm.horizontalAdvance(label->text())).arg(label->width())));
        // One line's height must fit the label's height.
        QVERIFY(fm.height() <= label->height());
    }

    // The contact line shows over at most three lines that all fit inside the
    // label, and neither the e-mail address nor the telephone number is broken
    // across two lines.
    void contactLineWrapsInAtMostThreeLines()
    {
        GameFixture fx(someWords());
        auto *label = fx.form1().findChild<QLabel *>(QStringLiteral("Label4"));
        QVERIFY(label);
        QVERIFY(label->wordWrap());
        const QString text = label->text();
        // The e-mail pattern is any run of non-space characters around an @. The phone pattern
        // needs a digit, at least four more digits, spaces or hyphens, then a digit, so "12 34 56"
        // would match.
        const QString email = QRegularExpression(QStringLiteral("\\S+@\\S+")).match(text).captured();
        const QString phone = QRegularExpression(QStringLiteral("\\d[\\d -]{4,}\\d")).match(text).captured();
        QVERIFY2(!email.isEmpty(), "an e-mail address");
        QVERIFY2(!phone.isEmpty(), "a telephone number");

        // The lines as the label breaks them.
        QStringList lines;
        qreal height = 0;
        // Explicit newlines start new lines before any wrapping, so each paragraph is laid out on
        // its own, just as the label breaks it.
        for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
            QTextLayout layout(paragraph, label->font());
            QTextOption option(Qt::AlignHCenter);
            option.setWrapMode(QTextOption::WordWrap);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                // Lines are broken at the label's width. A single word wider than that still comes
                // out wider, and the check below reports it as cut off.
                line.setLineWidth(label->width());
                const QString shown = paragraph.mid(line.textStart(), line.textLength());
                QVERIFY2(line.naturalTextWidth() <= label->width(), qPrintable(shown + " is cut off"));
                // Trimming drops the space left at a break, so the containment search below is not
                // disturbed by it.
                lines << shown.trimmed();
                // Heights add up across all paragraphs, and the total must fit the label's height.
                height += line.height();
            }
            layout.endLayout();
        }
        QVERIFY2(lines.size() <= 3, qPrintable(lines.join(QStringLiteral(" | "))));
        QVERIFY2(height <= label->height(), qPrintable(QStringLiteral("%1 px high").arg(height)));
        // A part counts as unbroken when one single line contains all of it.
        const auto onOneLine = [&](const QString &part) {
            return std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.contains(part); });
        };
        QVERIFY2(onOneLine(email), qPrintable(lines.join(QStringLiteral(" | "))));
        QVERIFY2(onOneLine(phone), qPrintable(lines.join(QStringLiteral(" | "))));
    }

    // --- Clicks -------------------------------------------------------------

    void noOptionIsSelectedAtFirst()
    {
        GameFixture fx(someWords());
        QVERIFY(QTest::qWaitForWindowExposed(&fx.form1()));
        for (QRadioButton *option : fx.form1().findChildren<QRadioButton *>())
            QVERIFY2(!option->isChecked(), qPrintable(option->objectName()));
        // Modulo1::categoriaActual is a static that all tests share; this test requires it to be
        // unset while a fresh menu is shown.
        QVERIFY(Modulo1::categoriaActual.isUnset());
    }

    void clickingAnOptionStoresItsCode_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("farEnd"); // click at the right end of its rectangle, past the caption
        // The codes do not follow the option order: Option2 stores 4 and Option5 stores 2.
        const QList<std::pair<const char *, int>> codes = {
            {"Option1", 1}, {"Option2", 4}, {"Option3", 8}, {"Option4", 6}, {"Option5", 2}};
        for (const auto &[name, code] : codes) {
            // Each option gets two rows; for example, "Option2 right end" clicks near its right
            // edge and expects 4.
            QTest::addRow("%s centre", name) << QString::fromLatin1(name) << code << false;
            QTest::addRow("%s right end", name) << QString::fromLatin1(name) << code << true;
        }
    }

    void clickingAnOptionStoresItsCode()
    {
        QFETCH(QString, name);
        QFETCH(int, code);
        QFETCH(bool, farEnd);
        GameFixture fx(someWords());
        QVERIFY(QTest::qWaitForWindowExposed(&fx.form1()));
        auto *option = fx.form1().findChild<QRadioButton *>(name);
        QVERIFY(option);
        // Clicking at width − 4 lands past the caption, so passing shows the whole rectangle takes
        // the click.
        const QPoint at = farEnd ? QPoint(option->width() - 4, option->height() / 2) : option->rect().center();
        QTest::mouseClick(option, Qt::LeftButton, {}, at);
        QVERIFY(option->isChecked());
        QCOMPARE(Modulo1::categoriaActual.kind(), Variant::Kind::Integer);
        QCOMPARE(Modulo1::categoriaActual.toDouble(), double(code));
        QCOMPARE(fx.flow().conObj(), nullptr); // nothing else happens
        QVERIFY(fx.form1().isVisible());
    }

    void theOptionsFormOneExclusiveGroup()
    {
        GameFixture fx(someWords());
        QVERIFY(QTest::qWaitForWindowExposed(&fx.form1()));
        const int codes[] = {1, 4, 8, 6, 2};
        // Forwards and back again, so that each one replaces a selected other.
        for (int i : {1, 2, 3, 4, 5, 4, 3, 2, 1, 5}) {
            auto *option = fx.form1().findChild<QRadioButton *>(QStringLiteral("Option%1").arg(i));
            QTest::mouseClick(option, Qt::LeftButton, {}, option->rect().center());
            for (int j = 1; j <= 5; ++j)
                QCOMPARE(fx.form1().findChild<QRadioButton *>(QStringLiteral("Option%1").arg(j))->isChecked(), i == j);
            // codes is indexed from zero, so Option i maps to codes[i − 1]; Option3 gives 8.
            QCOMPARE(Modulo1::categoriaActual.toDouble(), double(codes[i - 1]));
        }
    }

    void clickingTheSelectedOptionStoresItsCodeAgain()
    {
        GameFixture fx(someWords());
        QVERIFY(QTest::qWaitForWindowExposed(&fx.form1()));
        auto *option = fx.form1().findChild<QRadioButton *>(QStringLiteral("Option3"));
        QTest::mouseClick(option, Qt::LeftButton, {}, option->rect().center());
        // Clearing the static makes a second store visible. A click on an already checked radio
        // button changes no check state, so the code must be stored on the click itself.
        Modulo1::categoriaActual = Variant();
        QTest::mouseClick(option, Qt::LeftButton, {}, option->rect().center());
        QVERIFY(option->isChecked());
        QCOMPARE(Modulo1::categoriaActual.kind(), Variant::Kind::Integer);
        QCOMPARE(Modulo1::categoriaActual.toDouble(), 8.0);
    }

    void aceptarBeforeAnyClickLeavesTheCategoryUnset()
    {
        GameFixture fx(someWords());
        Form1 &menu = fx.form1();
        // Activating the window and waiting for it to become active makes the first focus change
        // happen before the click, as it would for a real user.
        menu.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&menu));
        QTest::qWait(20); // let the first focus settle, as a learner's first look would
        auto *aceptar = menu.findChild<QPushButton *>(QStringLiteral("Command1"));
        QTest::mouseClick(aceptar, Qt::LeftButton, {}, aceptar->rect().center());
        // Aceptar with nothing chosen stores no category, raises no errors, hides the menu and
        // shows the game.
        QVERIFY(Modulo1::categoriaActual.isUnset());
        QVERIFY(fx.errors.isEmpty());
        QVERIFY(!menu.isVisible());
        QVERIFY(fx.flow().conObj());
        QVERIFY(fx.game().isVisible());
        // Aceptar does not pick a default option.
        for (QRadioButton *option : menu.findChildren<QRadioButton *>())
            QVERIFY(!option->isChecked());
    }

    void aceptarKeepsTheSelection()
    {
        GameFixture fx(someWords());
        QVERIFY(QTest::qWaitForWindowExposed(&fx.form1()));
        auto *option = fx.form1().findChild<QRadioButton *>(QStringLiteral("Option1"));
        QTest::mouseClick(option, Qt::LeftButton, {}, option->rect().center());
        auto *aceptar = fx.form1().findChild<QPushButton *>(QStringLiteral("Command1"));
        QTest::mouseClick(aceptar, Qt::LeftButton, {}, aceptar->rect().center());
        QVERIFY(fx.game().isVisible());
        // Entering the game leaves the chosen option checked and the stored code at 1.
        QVERIFY(option->isChecked());
        QCOMPARE(Modulo1::categoriaActual.toDouble(), 1.0);
    }

    void salirEndsTheProgram_data()
    {
        QTest::addColumn<bool>("afterAGame");
        QTest::newRow("first menu") << false;
        QTest::newRow("later menu") << true;
    }

    void salirEndsTheProgram()
    {
        QFETCH(bool, afterAGame);
        GameFixture fx(someWords());
        // For a later menu, the test enters the game through fx.aceptar and then returns to the
        // menu with the game's Image40_Click handler, run through runHandler.
        if (afterAGame) {
            fx.aceptar();
            runHandler([&] { fx.game().Image40_Click(); }); // Volver
            QVERIFY(fx.form1().isVisible());
        }
        QVERIFY(QTest::qWaitForWindowExposed(&fx.form1()));
        // The flow has not ended before the click, so the later check proves that Salir ended it.
        QVERIFY(!fx.flow().hasEnded());
        auto *salir = fx.form1().findChild<QPushButton *>(QStringLiteral("Command2"));
        QTest::mouseClick(salir, Qt::LeftButton, {}, salir->rect().center());
        QVERIFY(fx.flow().hasEnded());
        QVERIFY(!fx.form1().isVisible());
        // When Salir ends the program after a game, the game window is hidden as well.
        if (afterAGame)
            QVERIFY(!fx.game().isVisible());
        QVERIFY(fx.errors.isEmpty());
    }

    // Closing the window is tested on the same first and later menus as Salir.
    void closingTheMenuEndsTheProgram_data() { salirEndsTheProgram_data(); }

    void closingTheMenuEndsTheProgram()
    {
        QFETCH(bool, afterAGame);
        GameFixture fx(someWords());
        if (afterAGame) {
            fx.aceptar();
            runHandler([&] { fx.game().Image40_Click(); });
        }
        QVERIFY(fx.form1().isVisible());
        // close() returning true means the close was accepted, and that alone must end the
        // program.
        QVERIFY(fx.form1().close());
        QVERIFY(fx.flow().hasEnded());
        if (afterAGame)
            QVERIFY(!fx.game().isVisible());
    }
};

// QTEST_MAIN creates the application and runs each private slot as a test. The moc include is
// needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
