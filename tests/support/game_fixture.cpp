/*
 * Builds the real screen flow over a temporary drive C holding a words database made from the
 * test's rows, resets shared state first, and gathers untrapped errors into the errors list; the
 * helpers run form handlers and look up the game's controls by name.
 */
#include "support/game_fixture.h"

#include "media/movie_animation_player.h"
#include "ui/modulo1.h"

#include <QLabel>
#include <QLineEdit>

namespace korivanta {

// m_dir is declared before m_media, so the temporary folder exists when its path seeds the media.
GameFixture::GameFixture(const QList<WordRow> &rows, Players players, ScreenFlow::ClassReader readClass)
    : m_media(fakeMedia(m_dir.path()))
{
    if (players == Players::Real) {
        m_media.makeAnimationPlayer = [paths = m_media.paths](QWidget *parent) -> AnimationPlayer * {
            return new MovieAnimationPlayer(*paths, parent);
        };
    }
    m_database = makeWordsDatabase(m_dir.path(), rows);
    Modulo1::reset();
    resetProgramEnding();
    setUntrappedErrorReporter([this](const UntrappedError &e) {
        errors.append(QStringLiteral("%1: %2").arg(e.number()).arg(e.description()));
    });
    m_flow = std::make_unique<ScreenFlow>(m_media, std::move(readClass));
    m_flow->start();
}

GameFixture::~GameFixture()
{
    // The flow goes first, so errors raised while it is torn down still reach the reporter and the
    // list.
    m_flow.reset();
    setUntrappedErrorReporter(nullptr);
    resetProgramEnding();
}

ConObj &GameFixture::aceptar()
{
    runHandler([&] { form1().Command1_Click(); });
    return game();
}

FakeAnimationPlayer &GameFixture::marchoso(int n)
{
    return *control<FakeAnimationPlayer>(QStringLiteral("Marchoso%1").arg(n));
}

QString GameFixture::text(const QString &name)
{
    QWidget *w = control(name);
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        return edit->text();
    if (auto *label = qobject_cast<QLabel *>(w))
        return label->text();
    qFatal("%s shows no text", qPrintable(name));
}

} // namespace korivanta
