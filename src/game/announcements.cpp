#include "game/announcements.h"

#include "game/accessibility.h"
#include "game/con_obj.h"
#include "game/image_control.h"
#include "game/round_panel.h"
#include "game/spoken_spelling.h"
#include "media/animation_player.h"
#include "rules/chart_table.h"
#include "rules/keyboard_table.h"
#include "ui/modulo1.h"

#include <QEvent>
#include <QTimer>

namespace korivanta {

namespace {

// How long a sentence's object outlives its showing.
constexpr int kKeepHiddenMs = 60000;

} // namespace

// The sentence is the object's name before it joins the window: a screen
// reader that looks at the object as soon as it appears never finds it
// nameless (and would say an empty "notification").
Announcer::Announcer(QWidget *parent, const QString &sentence)
{
    setObjectName(QStringLiteral("Anuncios"));
    setAccessibleName(sentence);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
    setParent(parent);
    hide();
}

void Announcer::say()
{
    show();
}

Announcements::Announcements(ConObj &game) : QObject(&game), m_game(game)
{
    setObjectName(QStringLiteral("announcements"));
    // The window tells what its handlers did, after they ran.
    connect(&game, &ConObj::keyPressed, this, &Announcements::keyPressed);
    connect(&game, &ConObj::wordLost, this,
            [this] { say(QStringLiteral("Respuesta: %1.").arg(spelledByKeys(m_game.maskText()))); });
    connect(&game, &ConObj::chartOpened, this, [this] { say(QString::fromUtf16(kChartExplanation)); });
    connect(&game, &ConObj::wordShown, this, &Announcements::newWordOrEnd);
    connect(&game, &ConObj::wordCompleted, this, &Announcements::wordCompleted);
    game.installEventFilter(this);
}

QString Announcements::number(int n)
{
    static const char *const words[] = {"cero",      "una",        "dos",     "tres",   "cuatro",    "cinco",
                                        "seis",      "siete",      "ocho",    "nueve",  "diez",      "once",
                                        "doce",      "trece",      "catorce", "quince", "dieciséis", "diecisiete",
                                        "dieciocho", "diecinueve", "veinte"};
    if (n >= 0 && n <= 20)
        return QString::fromUtf8(words[n]);
    return QString::number(n);
}

bool Announcements::eventFilter(QObject *watched, QEvent *event)
{
    // The window is set up for its category as it shows.
    if (watched == &m_game && event->type() == QEvent::Show && !event->spontaneous())
        QTimer::singleShot(0, this, &Announcements::newWordOrEnd);
    // A sentence said is not said again when the window shows again.
    if (watched == &m_game && event->type() == QEvent::Hide && !event->spontaneous())
        for (Announcer *a : {m_announcer.data(), m_previous.data()})
            if (a)
                a->hide();
    return QObject::eventFilter(watched, event);
}

void Announcements::say(const QString &sentence)
{
    if (sentence.trimmed().isEmpty())
        return;
    m_said << sentence;
    // Each sentence comes on an object of its own: a screen reader takes a
    // second showing of the same object for a repeat and keeps quiet. The
    // one before stays shown until the next sentence, and every object is
    // kept a while after it is hidden: a screen reader that falls behind
    // (while keys are typed fast) asks for a sentence's name well after it
    // came, and an object already gone would give it none.
    if (m_previous) {
        m_previous->hide();
        QTimer::singleShot(kKeepHiddenMs, m_previous.data(), &QObject::deleteLater);
    }
    m_previous = m_announcer;
    m_announcer = new Announcer(&m_game, sentence);
    m_announcer->say();
    emit announced(sentence);
}

// The word as far as it is known, key by key.
QString Announcements::maskLetters() const
{
    return spelledMask(m_game.currentWord(), m_game.maskLetters());
}

void Announcements::keyPressed(int key)
{
    const QString spoken = spokenGrapheme(key);
    const qsizetype found = m_game.placesFound(key);
    if (found > 0) {
        say(QStringLiteral("Bien: %1, %2 %3. %4. Puntos: %5.")
                .arg(spoken, number(int(found)), found == 1 ? QStringLiteral("vez") : QStringLiteral("veces"),
                     maskLetters(), m_game.scoreText()));
        return;
    }
    const int tries = int(Modulo1::vidas.toDouble());
    if (tries > 0)
        say(QStringLiteral("No está %1. %2 %3.")
                .arg(spoken,
                     tries == 1 ? QStringLiteral("Queda una vida") : QStringLiteral("Quedan %1").arg(number(tries)),
                     tries == 1 ? QString() : QStringLiteral("vidas"))
                .replace(QStringLiteral(" ."), QStringLiteral(".")));
    else
        say(QStringLiteral("No está %1. No quedan vidas. Pulsa Respuesta.").arg(spoken));
}

void Announcements::newWordOrEnd()
{
    if (m_game.isHidden())
        return;
    const QString word = m_game.currentWord();
    // The round's panel says the round's words in place of the end.
    if (m_game.roundPanelShown()) {
        say(m_game.roundPanel()->sentence());
        return;
    }
    if (!m_game.nextButton()->isEnabled() || word.isEmpty()) {
        say(QStringLiteral("Fin de la categoría. Pulsa Volver."));
        return;
    }
    const QString sentence =
        QStringLiteral("Nueva palabra: %1. %2.").arg(m_game.spanishWord(), keyCountText(keyCount(word)));
    // The window may be shown twice over for one word (the menu's return).
    if (!m_said.isEmpty() && m_said.last() == sentence)
        return;
    say(sentence);
}

void Announcements::wordCompleted()
{
    say(QStringLiteral("¡Felicidades! La palabra %1 en aymara se escribe: %2. Pulsa Siguiente.")
            .arg(m_game.completedSpanish(), spelledByKeys(m_game.completedAymara())));
}

} // namespace korivanta
