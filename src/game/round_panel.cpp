/*
 * Builds the end-of-round panel once, hidden, with a title, a star line, three word columns under
 * their headings and a row of four buttons. Each button's click is passed on as one of the panel's
 * own signals. showRound fills the stars, the columns and a spoken sentence from a RoundResult,
 * then shows and raises the panel. groupText and buttons read back what is on show.
 */
#include "game/round_panel.h"

#include "ui/coloured_button.h"
#include "ui/fonts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace korivanta {

namespace {

// The colours of the game's own panels and buttons.
constexpr QColor kPanelColor(255, 255, 128);
constexpr QColor kButtonColor(255, 255, 0);
constexpr QColor kTitleColor(64, 64, 0);
constexpr QColor kWordColor(0, 64, 0);
constexpr QColor kStarColor(192, 128, 0);

// Pairs each WordEnd with its heading. Index i in kGroups is also index i in m_groups, which is
// how a heading, its label and its group find each other.
struct GroupText {
    WordEnd end;
    const char16_t *heading; // on the panel and in the sentence
};
constexpr std::array<GroupText, 3> kGroups{{
    {WordEnd::FirstTry, u"A la primera"},
    {WordEnd::WithMisses, u"Con errores"},
    {WordEnd::NotCompleted, u"Sin completar"},
}};

// Makes a wrapped label, centred at the top, whose text colour is set through the palette's
// WindowText role rather than a style sheet.
QLabel *panelLabel(QWidget *parent, const QString &name, QColor colour, const QFont &font)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText); // words from the database are never markup
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    l->setFont(font);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    return l;
}

QPushButton *panelButton(QWidget *parent, const QString &name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAccessibleName(text);
    b->setFont(windowFont("MS Sans Serif", 8.25, true));
    b->setFocusPolicy(Qt::NoFocus); // the window's keyboard focus goes through them
    paintButtonIn(b, kButtonColor);
    return b;
}

// Spoken counts for 0 to 3 stars, indexed directly by m_stars. This matches the range
// RoundResult::stars returns.
const char *const kNumbers[] = {"cero", "una", "dos", "tres"};

// How many words of a group are shown one to a line.
constexpr qsizetype kWordsOneToALine = 8;

} // namespace

RoundPanel::RoundPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("RoundPanel"));
    setAccessibleName(QStringLiteral("Fin de la ronda"));
    setFrameShape(QFrame::Box);
    setLineWidth(2);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, kPanelColor);
    p.setColor(QPalette::WindowText, kTitleColor);
    setPalette(p);
    // Mouse presses on the panel stop here and are not passed on to the game window beneath it.
    setAttribute(Qt::WA_NoMousePropagation);
    setMouseTracking(true);

    auto *layout = new QVBoxLayout(this);
    m_title = panelLabel(this, QStringLiteral("RoundTitle"), kTitleColor, windowFont("Times New Roman", 12, true));
    m_title->setText(QStringLiteral("¡Terminaste!"));
    m_title->setAccessibleName(QStringLiteral("Fin de la ronda"));
    layout->addWidget(m_title);
    m_starsLabel = panelLabel(this, QStringLiteral("RoundStars"), kStarColor, windowFont("Arial", 20, true));
    layout->addWidget(m_starsLabel);

    auto *groups = new QGridLayout;
    // Column i holds the heading in row 0 and the word label in row 1. Row 1 stretches, so the
    // word lists take the spare height.
    for (std::size_t i = 0; i < kGroups.size(); ++i) {
        const QString heading = QString::fromUtf16(kGroups[i].heading);
        QLabel *title = panelLabel(this, QStringLiteral("RoundHeading%1").arg(i), kTitleColor,
                                   windowFont("MS Sans Serif", 8.25, true));
        title->setText(heading);
        m_groups[i] = panelLabel(this, QStringLiteral("RoundGroup%1").arg(i), kWordColor, windowFont("Arial", 9, true));
        m_groups[i]->setAccessibleName(heading);
        groups->addWidget(title, 0, int(i));
        groups->addWidget(m_groups[i], 1, int(i));
    }
    groups->setRowStretch(1, 1);
    layout->addLayout(groups, 1);

    auto *row = new QHBoxLayout;
    m_practice = panelButton(this, QStringLiteral("Practicar"), QStringLiteral("Practicar"));
    m_again = panelButton(this, QStringLiteral("OtraVez"), QStringLiteral("Otra vez"));
    m_back = panelButton(this, QStringLiteral("VolverRonda"), QStringLiteral("Volver"));
    m_close = panelButton(this, QStringLiteral("WaliRonda"), QStringLiteral("wali"));
    for (QPushButton *b : {m_practice, m_again, m_back, m_close})
        row->addWidget(b);
    layout->addLayout(row);

    connect(m_practice, &QPushButton::clicked, this, &RoundPanel::practiceChosen);
    connect(m_again, &QPushButton::clicked, this, &RoundPanel::againChosen);
    connect(m_back, &QPushButton::clicked, this, &RoundPanel::backChosen);
    connect(m_close, &QPushButton::clicked, this, &RoundPanel::closeChosen);
    // Built hidden; only showRound makes it visible.
    hide();
}

void RoundPanel::showRound(const RoundResult &round, bool practiceOffered)
{
    m_stars = round.stars();
    // Prints m_stars of one star character followed by kMostStars minus m_stars of the other, so
    // the line always has three symbols. For example, 2 stars gives two filled and one empty.
    m_starsLabel->setText(QString(m_stars, QChar(0x2605)) + QString(kMostStars - m_stars, QChar(0x2606)));
    // A count of 1 reads "Una estrella"; any other count takes its word from kNumbers, so 2 gives
    // "dos estrellas". The sentence capitalises the first letter ("Dos estrellas"), while the
    // label's accessible name stays lower case.
    const QString starsSpoken = m_stars == 1
                                    ? QStringLiteral("Una estrella")
                                    : QStringLiteral("%1 estrellas").arg(QString::fromLatin1(kNumbers[m_stars]));
    m_starsLabel->setAccessibleName(starsSpoken);
    QStringList spoken{QStringLiteral("Fin de la ronda"), starsSpoken.at(0).toUpper() + starsSpoken.mid(1)};
    for (std::size_t i = 0; i < kGroups.size(); ++i) {
        QStringList shown, aymara, said;
        for (const RoundWord &w : round.wordsThatEnded(kGroups[i].end)) {
            shown << QStringLiteral("%1 (%2)").arg(w.aymara, w.spanish);
            aymara << w.aymara;
            said << w.spanish;
        }
        // A few words one to a line with their Spanish names; a long round
        // (a category of 25 words) as the Aymara words in a wrapped line, so
        // that every word fits above the buttons.
        if (shown.isEmpty())
            m_groups[i]->setText(QStringLiteral("—"));
        else if (shown.size() <= kWordsOneToALine)
            m_groups[i]->setText(shown.join(QLatin1Char('\n')));
        else
            m_groups[i]->setText(aymara.join(QStringLiteral(", ")));
        // Only groups that have words are spoken, using their Spanish names. An empty group shows
        // "—" on screen but is left out of the sentence.
        if (!said.isEmpty())
            spoken << QStringLiteral("%1: %2").arg(QString::fromUtf16(kGroups[i].heading),
                                                   said.join(QStringLiteral(", ")));
    }
    // Hiding Practicar also drops it from buttons(), and the spoken prompt below changes to match.
    m_practice->setVisible(practiceOffered);
    spoken << (practiceOffered ? QStringLiteral("Pulsa Practicar, Otra vez o Volver")
                               : QStringLiteral("Pulsa Otra vez o Volver"));
    // Parts are joined by ". " and end with a period. For example: "Fin de la ronda. Tres
    // estrellas. A la primera: casa. Pulsa Otra vez o Volver."
    m_sentence = spoken.join(QStringLiteral(". ")) + QLatin1Char('.');
    show();
    // Raised so it sits above the sibling controls of the play area it covers.
    raise();
}

// Finds the column through kGroups. An end with no entry there gives an empty string.
QString RoundPanel::groupText(WordEnd end) const
{
    for (std::size_t i = 0; i < kGroups.size(); ++i)
        if (kGroups[i].end == end)
            return m_groups[i]->text();
    return {};
}

// Keeps layout order and skips hidden buttons, so the list has three buttons when practice is not
// offered.
QList<QPushButton *> RoundPanel::buttons() const
{
    QList<QPushButton *> shown;
    for (QPushButton *b : {m_practice, m_again, m_back, m_close})
        if (!b->isHidden())
            shown << b;
    return shown;
}

} // namespace korivanta
