/*
 * Builds the game window and wires it to the game's handlers. Controls are placed from a layout
 * table in twips, keyed by each control's name. The window also builds the grapheme keys with
 * their grey covers, the completion panel and the grapheme chart panel, then stacks them all in
 * one fixed order. Each control's click or pointer movement runs the matching handler through
 * runHandler, and the window then emits a signal describing what that handler changed, so
 * listeners such as the announcements read the board after it was updated. Database fields are
 * bound to the word boxes, and the window paints its background and greys Siguiente and Respuesta
 * while they are idle.
 */
#include "game/con_obj.h"

#include "game/accessibility.h"
#include "game/announcements.h"
#include "game/data_control.h"
#include "game/grapheme_key.h"
#include "game/image_control.h"
#include "game/key_focus.h"
#include "game/window_pictures.h"
#include "media/animation_player.h"
#include "media/sound_player.h"
#include "rules/chart_table.h"
#include "rules/con_obj_layout.h"
#include "rules/keyboard_table.h"
#include "rules/media_files.h"
#include "rules/media_paths.h"
#include "rules/twips.h"
#include "ui/coloured_button.h"
#include "ui/fonts.h"
#include "ui/screens.h"
#include "ui/untrapped_error.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace korivanta {

namespace {

// The window's fill colour; the animation players get the same back colour, so the area they leave
// empty matches the window.
constexpr QColor kWindowColor(128, 64, 64);

// Looks the control up in the layout table by the same name it gets as its object name, and
// converts the table's twips to pixels.
QRect rectOf(std::string_view name)
{
    const ControlRect &c = controlRect(name);
    return fromTwips(c.left, c.top, c.width, c.height);
}

const QCursor &handCursor()
{
    // Built once, on the first call, as a function-local static. If the icon resource fails to
    // load, the system's pointing hand is used instead.
    static const QCursor cursor = [] {
        const QPixmap hand(QStringLiteral(":/pictures/hand.ico"));
        // The tip of the raised index finger is the hot spot.
        return hand.isNull() ? QCursor(Qt::PointingHandCursor) : QCursor(hand, 10, 1);
    }();
    return cursor;
}

// Controls without a handler of their own still take the pointer movements
// over them, so the window's own surface never sees those.
void keepPointerMoves(QWidget *w)
{
    // Together these make pointer moves reach the control even with no button held, and stop them
    // there. This keeps Form_MouseMove, which runs from the window's own mouseMoveEvent, to the
    // window's bare surface.
    w->setAttribute(Qt::WA_NoMousePropagation);
    w->setMouseTracking(true);
}

// A label: transparent, its text centred at the top, in its own colour. The
// text is shown as it is, never read as markup: a word from the database may
// hold "<", ">" or "&".
QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, QColor color, const QFont &f,
                  const QString &accessible)
{
    auto *l = new BoardLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setObjectName(QString::fromLatin1(name));
    l->setAccessibleName(accessible);
    // The name given here is both the object name and the layout key, so both must match the
    // layout table's entry.
    l->setGeometry(rectOf(name));
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    // Labels have no move handler, so without this the window would treat moves over a label as
    // moves over its surface.
    keepPointerMoves(l);
    return l;
}

} // namespace

// The order of steps matters. Every control is built before stackControls raises them, the event
// filters and bindings need the built controls, and the Announcements object is made last. Its
// constructor makes the window its QObject parent, so the window owns and deletes it.
ConObj::ConObj(Screens &flow, const Media &media, QWidget *parent)
    : ScreenWindow(parent), m_flow(flow), m_media(media), m_sndDevil1(*media.sound),
      m_data1(std::make_unique<DataControl>(*media.paths, QString::fromUtf16(kDatabasePath), QStringLiteral("nominal")))
{
    setObjectName(QStringLiteral("con_obj"));
    setWindowTitle(QStringLiteral("Conocer Objetos"));
    setAccessibleName(QStringLiteral("Conocer Objetos"));
    const QSize client = sizeFromTwips(kConObjClientWidth, kConObjClientHeight);
    setGeometry(QRect(QPoint(pixels(kConObjLeft), pixels(kConObjTop)), client));
    // A fixed size keeps the layout table's absolute positions valid.
    setFixedSize(client);
    setWindowIcon(QIcon(QStringLiteral(":/pictures/icon.ico")));
    m_background = windowPicture(QStringLiteral("background.bmp"));
    setMouseTracking(true);

    buildControls();
    buildKeyboard();
    buildCompletionPanel();
    buildGraphemePanel();
    // stackControls walks every control pointer, so it needs all four build steps done first.
    stackControls();
    // Siguiente and Respuesta are drawn greyed while idle (when the teacher
    // wants it): the window repaints under them as they come and go.
    m_image6->installEventFilter(this);
    m_image7->installEventFilter(this);

    // The Spanish field feeds two controls: the hidden Text1 and the visible Label1, whose text
    // spanishWord later reads.
    m_data1->bind(QStringLiteral("nom_esp"), [this](const QString &v) { m_text1->setText(v); });
    m_data1->bind(QStringLiteral("nom_esp"), [this](const QString &v) { m_label1->setText(v); });
    m_data1->bind(QStringLiteral("nom_ay"), [this](const QString &v) { m_text2->setText(v); });
    // wordSetUp is emitted only after Data1_Reposition has filled the board, so a listener never
    // sees the word that came before.
    m_data1->setRepositionHandler([this] {
        Data1_Reposition();
        emit wordSetUp();
    });

    // The grapheme sounds are decoded once, so that a key press reads no disk.
    QStringList graphemeSounds;
    // One file per keyboard row, named folder + grapheme + ".wav". For example, a row with
    // grapheme "a" gives the folder followed by "a.wav".
    for (const KeyRow &k : kKeyboard)
        graphemeSounds << QString::fromUtf16(kKeyboardSoundFolder) + QString::fromUtf16(k.grapheme) +
                              QStringLiteral(".wav");
    m_sndDevil1.preload(graphemeSounds);

    m_keyFocus = new KeyFocus(*this);
    new Announcements(*this);
}

ConObj::~ConObj() = default;

void ConObj::buildControls()
{
    // Clickable areas at their layout place with the hand cursor; no picture is set on them here.
    auto hotspot = [this](const char *name, const QString &accessible) {
        auto *w = new ImageControl(this);
        w->setObjectName(QString::fromLatin1(name));
        w->setAccessibleName(accessible);
        w->setGeometry(rectOf(name));
        w->setCursor(handCursor());
        return w;
    };
    m_image1 = hotspot("Image1", QStringLiteral("Botones"));
    m_image2 = hotspot("Image2", QStringLiteral("Sonido"));
    m_image5 = hotspot("Image5", QStringLiteral("Grafemario"));
    m_image6 = hotspot("Image6", QStringLiteral("Siguiente"));
    m_image7 = hotspot("Image7", QStringLiteral("Respuesta"));
    m_image40 = hotspot("Image40", QStringLiteral("Volver"));
    // Respuesta starts hidden; handlers shown elsewhere decide when it shows.
    m_image7->hide();

    // The word's picture is stretched to its rectangle, is framed, and keeps the default cursor.
    m_image4 = new ImageControl(this);
    m_image4->setObjectName(QStringLiteral("Image4"));
    m_image4->setAccessibleName(QStringLiteral("Dibujo"));
    m_image4->setGeometry(rectOf("Image4"));
    m_image4->setStretch(true);
    m_image4->setBorder(true);

    // The two signs start hidden with their pictures already loaded; a move over any key
    // (Image10_MouseMove) hides both again.
    auto sign = [this](const char *name, const QString &picture, const QString &accessible) {
        auto *w = new ImageControl(this);
        w->setObjectName(QString::fromLatin1(name));
        w->setAccessibleName(accessible);
        w->setGeometry(rectOf(name));
        w->setPicture(windowPicture(picture));
        w->hide();
        return w;
    };
    m_image73 = sign("Image73", QStringLiteral("jisaw.bmp"), QStringLiteral("Jisaw"));
    m_image74 = sign("Image74", QStringLiteral("janiw.bmp"), QStringLiteral("Janiw"));

    m_label3 = makeLabel(this, "Label3", QStringLiteral("PALABRA"), QColor(64, 64, 0),
                         windowFont("Times New Roman", 12, true), QStringLiteral("Categoría"));
    m_label1 = makeLabel(this, "Label1", QStringLiteral("Label1"), QColor(0, 64, 0),
                         windowFont("MS Sans Serif", 8.25, true), QStringLiteral("Palabra en castellano"));

    auto textBox = [this](const char *name, const QString &text, QColor color, QColor back, const QFont &f,
                          Qt::Alignment align, const QString &accessible) {
        auto *t = new QLineEdit(text, this);
        t->setObjectName(QString::fromLatin1(name));
        t->setAccessibleName(accessible);
        t->setGeometry(rectOf(name));
        t->setFont(f);
        t->setAlignment(align | Qt::AlignVCenter);
        QPalette p = t->palette();
        p.setColor(QPalette::Text, color);
        p.setColor(QPalette::Base, back);
        p.setColor(QPalette::Window, back);
        t->setPalette(p);
        // The standard arrow over every box, the hidden ones included.
        t->setCursor(Qt::ArrowCursor);
        keepPointerMoves(t);
        return t;
    };
    // The mask box's starting text ends in a line break; maskText trims it off before any sentence
    // uses it.
    m_text5 = textBox("Text5", QStringLiteral("......\r\n"), QColor(0, 64, 0), kMaskBoxColor,
                      windowFont("Arial Black", 12, false), Qt::AlignHCenter, QStringLiteral("Palabra"));
    m_text3 = textBox("Text3", QStringLiteral("Text3"), QColor(0, 0, 192), QColor(255, 192, 128),
                      windowFont("Arial", 11.25, true), Qt::AlignLeft, QStringLiteral("Puntos"));
    m_text4 = textBox("Text4", QStringLiteral("Text4"), QColor(255, 0, 0), QColor(255, 192, 128),
                      windowFont("Arial", 11.25, true), Qt::AlignLeft, QStringLiteral("Vidas"));
    m_text1 =
        textBox("Text1", QStringLiteral("Text1"), QColor(64, 64, 0), QColor(255, 255, 128),
                windowFont("Times New Roman", 9.75, true), Qt::AlignHCenter, QStringLiteral("Palabra en castellano"));
    m_text2 = textBox("Text2", QStringLiteral("Text2"), QColor(0, 0, 0), QColor(224, 224, 224),
                      windowFont("MS Sans Serif", 8.25, false), Qt::AlignHCenter, QStringLiteral("Palabra en aymara"));
    // The learner reads these boxes but never types in them: the completion
    // check reads the mask box.
    for (QLineEdit *t : {m_text3, m_text4, m_text5}) {
        // Read-only boxes with no focus drop out of the Tab chain, which is why stackControls
        // chains only Command38, Text1, Text2 and Command1.
        t->setReadOnly(true);
        t->setFocusPolicy(Qt::NoFocus);
    }
    // Text1 and Text2 stay hidden but remain bound to the database, so their text follows each
    // move of the data source.
    m_text1->hide();
    m_text1->setEnabled(false);
    m_text2->hide();

    m_data1Widget = new QWidget(this);
    m_data1Widget->setObjectName(QStringLiteral("Data1"));
    m_data1Widget->setAccessibleName(QStringLiteral("Lista de palabras"));
    m_data1Widget->setGeometry(rectOf("Data1"));
    m_data1Widget->hide();

    auto player = [this](const char *name, const QString &accessible) {
        AnimationPlayer *a = m_media.makeAnimationPlayer(this);
        a->setObjectName(QString::fromLatin1(name));
        a->setAccessibleName(accessible);
        a->setGeometry(rectOf(name));
        a->setBackColor(kWindowColor);
        keepPointerMoves(a);
        return a;
    };
    // Marchoso2 is built before Marchoso1 and is raised last in stackControls, so the instructions
    // cover everything while they show.
    m_marchoso2 = player("Marchoso2", QStringLiteral("Instrucciones"));
    m_marchoso1 = player("Marchoso1", QStringLiteral("Mano"));
    m_marchoso1->hide();
    // Marchoso2's stored picture: the instructions, until the load plays them.
    m_marchoso2->setAnimationFile(QString::fromUtf16(kInstructionAnimation));

    // The check runs after the handler: wordCompleted fires only if the handler showed Picture1,
    // that is, when the mask box's text equalled the word.
    connect(m_marchoso1, &AnimationPlayer::AnimationEnd, this, [this](int reserved) {
        runHandler([&] { Marchoso1_AnimationEnd(reserved); });
        if (completionShown())
            emit wordCompleted();
    });
    connect(m_image1, &ImageControl::mouseMoved, this, [this] {
        // The state is read before the handler, so completionClosed fires only on the change from
        // shown to hidden. A move while the panel is already hidden emits nothing.
        const bool panelShown = completionShown();
        runHandler([&] { Image1_MouseMove(); });
        if (panelShown && !completionShown())
            emit completionClosed();
    });
    connect(m_image2, &ImageControl::clicked, this, [this] { runHandler([&] { Image2_Click(); }); });
    connect(m_image5, &ImageControl::clicked, this, [this] {
        runHandler([&] { Image5_Click(); });
        if (chartShown())
            emit chartOpened();
    });
    connect(m_image6, &ImageControl::clicked, this, [this] {
        // wordShown fires after every Siguiente click. roundEnded fires only when this click
        // brought up the round panel, not when it was already showing.
        const bool panelShown = roundPanelShown();
        runHandler([&] { Image6_Click(); });
        emit wordShown();
        if (!panelShown && roundPanelShown())
            emit roundEnded();
    });
    connect(m_image7, &ImageControl::clicked, this, [this] {
        runHandler([&] { Image7_Click(); });
        // wordLost fires after every Respuesta click; the announcement then reads the mask box as
        // that handler left it.
        emit wordLost();
    });
    connect(m_image40, &ImageControl::clicked, this, [this] { runHandler([&] { Image40_Click(); }); });
}

void ConObj::buildKeyboard()
{
    for (int i = 0; i < int(kKeyboard.size()); ++i) {
        const KeyRow &k = kKeyboard[i];
        auto *key = new GraphemeKey(i, this);
        key->setObjectName(QStringLiteral("Image10_%1").arg(i));
        key->setAccessibleName(QString::fromUtf16(k.grapheme));
        key->setGeometry(fromTwips(k.left, k.top, k.width, k.height));
        key->setPicture(windowPicture(keyPictureName(i, false)));
        key->setCursor(handCursor());
        if (k.tooltip)
            key->setToolTip(QLatin1Char('"') + QString::fromUtf16(k.tooltip) + QLatin1Char('"'));
        connect(key, &ImageControl::clicked, this, [this, i] {
            // Read before the handler, which may set m_wordComplete. A press made while the keys
            // were still or quiet therefore emits no keyPressed, and no guess is announced.
            const bool still = keysStill() || keysQuiet(); // a still key was not pressed at all
            runHandler([&] { Image10_Click(i); });
            if (!still)
                emit keyPressed(i);
        });
        connect(key, &ImageControl::mouseMoved, this, [this, i] { runHandler([&] { Image10_MouseMove(i); }); });
        m_image10[i] = key;
    }
    // There is one cover per overlay index, each laid over the key that keyUnderOverlay names.
    // keyUsed goes the other way through kKeyboard[key].overlay, so the two mappings must agree
    // for a key to find its own cover.
    for (int overlay = 0; overlay < int(kKeyboard.size()); ++overlay) {
        const int keyIndex = keyUnderOverlay(overlay);
        const KeyRow &k = kKeyboard[keyIndex];
        auto *cover = new KeyCover(overlay, this);
        cover->setObjectName(QStringLiteral("Image41_%1").arg(overlay));
        cover->setAccessibleName(QStringLiteral("Tecla usada %1").arg(QString::fromUtf16(k.grapheme)));
        cover->setGeometry(fromTwips(k.left, k.top, k.width, k.height));
        cover->setPicture(windowPicture(keyPictureName(keyIndex, true)));
        cover->setCursor(Qt::ArrowCursor);
        cover->hide();
        m_image41[overlay] = cover;
    }
}

void ConObj::buildCompletionPanel()
{
    m_picture1 = new ImageControl(this);
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    m_picture1->setAccessibleName(QStringLiteral("Felicidades"));
    m_picture1->setGeometry(rectOf("Picture1"));
    m_picture1->setPicture(windowPicture(QStringLiteral("panel.bmp")));
    m_picture1->hide();

    // The button is a child of Picture1, so it hides and shows with the panel. Its layout
    // rectangle is taken relative to the panel, as a child's geometry is.
    m_command1 = new QPushButton(QStringLiteral("wali"), m_picture1);
    m_command1->setObjectName(QStringLiteral("Command1"));
    m_command1->setAccessibleName(QStringLiteral("wali"));
    m_command1->setGeometry(rectOf("Command1"));
    m_command1->setFont(windowFont("MS Sans Serif", 8.25, false));
    m_command1->setCursor(handCursor());
    paintButtonIn(m_command1, QColor(255, 255, 0));
    connect(m_command1, &QPushButton::clicked, this, [this] {
        // Same shown-to-hidden test as the move over Image1: closing an already hidden panel emits
        // nothing.
        const bool panelShown = completionShown();
        runHandler([&] { Command1_Click(); });
        if (panelShown && !completionShown())
            emit completionClosed();
    });

    // Both labels sit inside the panel, so completedSpanish and completedAymara read the panel's
    // words even while it is hidden.
    m_label11 = makeLabel(m_picture1, "Label11", QStringLiteral("Label11"), QColor(0, 0, 255),
                          windowFont("MS Sans Serif", 8.25, true), QStringLiteral("Palabra en castellano"));
    m_label12 = makeLabel(m_picture1, "Label12", QStringLiteral("Label12"), QColor(0, 64, 0),
                          windowFont("Arial", 9, true), QStringLiteral("Palabra en aymara"));
    // Front to back: Command1, Label11, Label12.
    m_label12->raise();
    m_label11->raise();
    m_command1->raise();
}

void ConObj::buildGraphemePanel()
{
    m_frame2 = new QFrame(this);
    m_frame2->setObjectName(QStringLiteral("Frame2"));
    m_frame2->setAccessibleName(QStringLiteral("Grafemario"));
    m_frame2->setGeometry(rectOf("Frame2"));
    m_frame2->setAutoFillBackground(true);
    QPalette p = m_frame2->palette();
    p.setColor(QPalette::Window, QColor(255, 255, 128));
    m_frame2->setPalette(p);
    keepPointerMoves(m_frame2);

    m_image3 = new ImageControl(m_frame2);
    m_image3->setObjectName(QStringLiteral("Image3"));
    m_image3->setAccessibleName(QStringLiteral("Tabla de grafemas"));
    m_image3->setGeometry(rectOf("Image3"));
    m_image3->setPicture(windowPicture(QStringLiteral("chart.bmp")));

    // One clickable area per chart row, each placed over its grapheme on the chart picture and
    // passing its row index to Image75_Click.
    for (int i = 0; i < int(kChart.size()); ++i) {
        const ChartRow &c = kChart[i];
        auto *area = new ChartArea(i, m_frame2);
        area->setObjectName(QStringLiteral("Image75_%1").arg(i));
        area->setAccessibleName(QStringLiteral("Grafema %1").arg(QString::fromUtf16(c.grapheme)));
        area->setGeometry(fromTwips(c.left, c.top, c.width, c.height));
        area->setCursor(handCursor());
        connect(area, &ImageControl::clicked, this, [this, i] { runHandler([&] { Image75_Click(i); }); });
        m_image75[i] = area;
    }

    m_command38 = new QPushButton(QStringLiteral("Volver"), m_frame2);
    m_command38->setObjectName(QStringLiteral("Command38"));
    m_command38->setAccessibleName(QStringLiteral("Volver"));
    m_command38->setGeometry(rectOf("Command38"));
    m_command38->setFont(windowFont("Comic Sans MS", 12, false));
    m_command38->setCursor(handCursor());
    paintButtonIn(m_command38, QColor(0, 192, 192));
    connect(m_command38, &QPushButton::clicked, this, [this] {
        runHandler([&] { Command38_Click(); });
        // chartClosed fires after every Volver click, whatever the handler did.
        emit chartClosed();
    });

    // Front to back: Command38, the areas, the chart.
    for (ChartArea *area : m_image75)
        area->raise();
    m_command38->raise();
}

// Front to back on the window: the windowed controls, then the windowless
// ones, each group in its own order. Raising from the back makes that order.
void ConObj::stackControls()
{
    // Each raise puts its control on top, so the last control in the list ends frontmost. Image4
    // ends at the back and Marchoso2 at the front, and the key covers land above the keys.
    std::vector<QWidget *> backToFront = {m_image4, m_label3};
    for (GraphemeKey *key : m_image10)
        backToFront.push_back(key);
    for (QWidget *w : std::initializer_list<QWidget *>{m_image1, m_image5, m_image6, m_image7, m_image40, m_label1})
        backToFront.push_back(w);
    for (KeyCover *cover : m_image41)
        backToFront.push_back(cover);
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_image73, m_image74, m_image2, m_picture1, m_text1, m_text5, m_data1Widget,
                                          m_text2, m_marchoso1, m_text3, m_text4, m_frame2, m_marchoso2})
        backToFront.push_back(w);
    for (QWidget *w : backToFront)
        w->raise();

    // Tab order of the controls that can take the focus: Command38, Text1,
    // Text2, Command1 (the reading boxes take none).
    setTabOrder(m_command38, m_text1);
    setTabOrder(m_text1, m_text2);
    setTabOrder(m_text2, m_command1);
}

bool ConObj::keyUsed(int key) const
{
    // The key index is mapped to its overlay index through the table. isHidden reads the cover's
    // own flag, so a cover counts as shown even when the window itself is hidden.
    return !m_image41[kKeyboard[key].overlay]->isHidden();
}

std::array<ImageControl *, 5> ConObj::roundButtons() const
{
    return {m_image2, m_image5, m_image6, m_image7, m_image40};
}

bool ConObj::chartShown() const
{
    return !m_frame2->isHidden();
}

bool ConObj::completionShown() const
{
    return !m_picture1->isHidden();
}

QString ConObj::maskText() const
{
    // Trimmed so the box's trailing line break and padding never reach a spoken sentence.
    return m_text5->text().trimmed();
}

QString ConObj::scoreText() const
{
    return m_text3->text().trimmed();
}

QString ConObj::spanishWord() const
{
    return m_label1->text();
}

QString ConObj::completedSpanish() const
{
    return m_label11->text();
}

QString ConObj::completedAymara() const
{
    return m_label12->text();
}

void ConObj::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform); // only a fractional scale factor resamples
    p.fillRect(rect(), kWindowColor);
    p.drawPixmap(0, 0, m_background); // unscaled; its bottom rows fall outside
    // The translucent grey is filled over the button's rectangle in window coordinates, only while
    // the teacher's switch is on and the button is idle.
    if (m_settings.greyButtons)
        for (const ImageControl *button : {m_image6, m_image7})
            if (buttonIdle(button))
                p.fillRect(button->geometry(), kIdleButtonGrey);
}

// A hidden hotspot takes no click; a disabled one does nothing with it.
bool ConObj::buttonIdle(const ImageControl *button) const
{
    // Both cases count as idle for the grey overlay: a hidden hotspot and a disabled one.
    return button->isHidden() || !button->isEnabled();
}

bool ConObj::eventFilter(QObject *watched, QEvent *event)
{
    // Any show, hide or enabled change of Siguiente or Respuesta repaints that rectangle, so the
    // grey follows the button's state. Every event still goes on to the base filter.
    if (m_settings.greyButtons && (watched == m_image6 || watched == m_image7)) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::EnabledChange: update(static_cast<QWidget *>(watched)->geometry()); break;
        default: break;
        }
    }
    return ScreenWindow::eventFilter(watched, event);
}

void ConObj::setClassroomSettings(const ClassroomSettings &settings)
{
    // Compared before the assignment overwrites the old value; the two rectangles are repainted
    // only when the grey switch actually flipped.
    const bool greyChanged = settings.greyButtons != m_settings.greyButtons;
    m_settings = settings;
    if (greyChanged) {
        update(m_image6->geometry());
        update(m_image7->geometry());
    }
}

void ConObj::mouseMoveEvent(QMouseEvent *event)
{
    // Converted to twips so that Form_MouseMove compares the pointer with the layout's twips, as
    // kPlayArea.holds does.
    const float x = toTwips(event->position().x());
    const float y = toTwips(event->position().y());
    runHandler([&] { Form_MouseMove(x, y); });
}

void ConObj::closeEvent(QCloseEvent *event)
{
    event->accept();
    // The window closes and the screen flow is told to end.
    m_flow.end();
}

// The box shows the start of a word longer than itself, as a text box does
// when its text is set (a line edit would keep its end in view).
void ConObj::setMaskBox(const QString &text)
{
    m_text5->setText(text);
    // Cursor position 0 scrolls the box back to the word's start, which setText alone would not
    // do.
    m_text5->setCursorPosition(0);
}

} // namespace korivanta
