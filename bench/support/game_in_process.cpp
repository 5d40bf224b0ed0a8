/*
 * Runs the whole program inside a bench process, on the offscreen platform unless another is
 * already set, and tears it down again; idle lets the event loop run for a set time so that
 * windows paint and timers fire.
 */
#include "support/game_in_process.h"

#include "media/media.h"
#include "rules/media_paths.h"
#include "ui/untrapped_error.h"

#include <QEventLoop>
#include <QTimer>

#include <cstdio>

namespace korivanta {

GameInProcess::GameInProcess(int &argc, char **argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The server is started before the QApplication exists; if it fails, the bench still runs and
    // only reports why.
    const bool haveServer = m_server.start();
    m_app = std::make_unique<QApplication>(argc, argv);
    if (!haveServer)
        std::fprintf(stderr, "sin servidor de sonido propio (%s): se mide igual\n", qPrintable(m_server.error()));
    setUntrappedErrorReporter([](const UntrappedError &e) {
        std::fprintf(stderr, "error %d: %s\n", e.number(), qPrintable(e.description()));
    });
    m_flow =
        std::make_unique<ScreenFlow>(Media::real(MediaPaths::locateDriveC(QCoreApplication::applicationDirPath())));
    m_flow->start();
    idle(500);
}

GameInProcess::~GameInProcess()
{
    // The flow and its windows go before the QApplication they were made under.
    m_flow.reset();
    m_app.reset();
}

void idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace korivanta
