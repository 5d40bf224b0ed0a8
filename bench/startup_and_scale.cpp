// Prints start-up figures (process start to the menu's first paint, and peak
// memory) against a bare Qt window of the same size measured the same way,
// and the time to open a category and show its first word in a 100-row and a
// 1,000,000-row words table. The program's figures come at QT_SCALE_FACTOR 1
// and 2 (at 2 the pictures' @2x copies are read and drawn). Run with
// QT_QPA_PLATFORM=offscreen or under Xvfb.
#include "app/screen_flow.h"
#include "game/data_control.h"
#include "media/media.h"
#include "menu/form1.h"
#include "rules/category_table.h"
#include "rules/media_paths.h"
#include "support/game_fixture.h"
#include "ui/fonts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace korivanta;

namespace {

// In the child: report on stdout when the watched window first paints.
class FirstPaint : public QObject {
public:
    // On the watched window's first Paint, prints "painted" and the peak memory in KB, then asks
    // the application to exit.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            std::printf("painted %ld\n", usage.ru_maxrss);
            std::fflush(stdout);
            // The exit is queued, so it runs after the paint has been handled.
            QMetaObject::invokeMethod(
                qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        }
        // Returns false, so the paint still reaches the window.
        return false;
    }

private:
    // Makes sure only the first paint is reported.
    bool m_done = false;
};

// The process is started by its own parent with one mode: "--bare" shows a plain window,
// "--aceptar" times the game window and key presses, and any other mode, such as "--menu", times
// the menu's first paint.
int child(const QString &mode, int argc, char **argv)
{
    QApplication app(argc, argv);
    FirstPaint watch;
    if (mode == QLatin1String("--bare")) {
        QWidget bare;
        bare.setFixedSize(385, 239);
        bare.installEventFilter(&watch);
        bare.show();
        return QApplication::exec();
    }
    installFontSubstitutes();
    // The flow builds its real media from the drive_c found from the program's own directory.
    ScreenFlow flow([] { return Media::real(MediaPaths::locateDriveC(QCoreApplication::applicationDirPath())); });
    flow.start();
    if (mode == QLatin1String("--aceptar")) {
        // "Aceptar" with the real players and pictures: the first showing,
        // then Volver and a later showing.
        // A learner takes a moment to choose: let the menu's idle work run.
        QEventLoop idle;
        QTimer::singleShot(300, &idle, &QEventLoop::quit);
        idle.exec();
        flow.form1().optionClick(2);
        QElapsedTimer t;
        t.start();
        // The first showing of the game window; option 2 was chosen just before.
        flow.form1().Command1_Click();
        const double first = double(t.nsecsElapsed()) / 1e6;
        // Volver back to the menu, so the next Command1_Click times a later showing.
        flow.conObj()->Image40_Click();
        t.start();
        flow.form1().Command1_Click();
        const double later = double(t.nsecsElapsed()) / 1e6;
        // Key presses with the real players (the sound is preloaded).
        std::vector<double> keys;
        // 4 rounds of all 32 keys make 128 samples; between rounds the word is set up again.
        for (int round = 0; round < 4; ++round) {
            for (int key = 0; key < 32; ++key) {
                t.start();
                flow.conObj()->Image10_Click(key);
                keys.push_back(double(t.nsecsElapsed()) / 1e6);
            }
            flow.conObj()->Data1_Reposition();
        }
        std::sort(keys.begin(), keys.end());
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        // Fields 1 to 5 of this line are what the parent reads: the first showing, the later
        // showing, the key median, the key p90 (all in ms), then peak memory in KB.
        std::printf("aceptar %.3f %.3f %.4f %.4f %ld\n", first, later, keys[keys.size() / 2],
                    keys[keys.size() * 9 / 10], usage.ru_maxrss);
        return 0;
    }
    flow.form1().installEventFilter(&watch);
    return QApplication::exec();
}

// Start to first paint in ms, and peak memory in MB.
struct Run {
    double ms;
    double peakMb;
};

// The environment of a child run at a scale factor.
QProcessEnvironment atScale(const QString &scale)
{
    // The whole environment is passed down with only the scale changed, so a platform setting such
    // as QT_QPA_PLATFORM reaches the child too.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
    return env;
}

// Times until the child writes its first line, the "painted" line, so the figure includes starting
// the process.
Run startOnce(const QString &self, const QString &mode, const QString &scale)
{
    QProcess p;
    p.setProcessEnvironment(atScale(scale));
    QElapsedTimer t;
    t.start();
    p.start(self, {mode});
    // If the child writes nothing within 10 s, ms is about 10000, and since the empty line has no
    // second field, the peak is read as 0.
    p.waitForReadyRead(10000);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    const QByteArray line = p.readLine().trimmed();
    p.waitForFinished(10000);
    // The child's peak is in KB; dividing by 1024 gives MB.
    return {ms, line.split(' ').value(1).toDouble() / 1024.0};
}

// The upper middle element; with 15 runs, index 7.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// p90 minus p10: with 15 runs, index 13 minus index 1.
double spread(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() * 9 / 10] - v[v.size() / 10];
}

// Writes a SQLite table under the name the game looks for, with as many rows as asked.
QString makeTable(const QString &dir, int rows)
{
    const QString folder = dir + QStringLiteral("/Trab_zumel");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/diccionario.mdb");
    // A fresh connection name on each call, so repeated tables never share a connection.
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("CREATE TABLE nominal (nom_ay TEXT, nom_esp TEXT, categoria TEXT, dibujo TEXT, "
                              "sonido TEXT)"));
        q.exec(QStringLiteral("CREATE INDEX nominal_categoria ON nominal (categoria)"));
        // One transaction, so a million inserts are committed once rather than row by row.
        db.transaction();
        q.prepare(QStringLiteral("INSERT INTO nominal VALUES (?, ?, ?, '', '')"));
        // Categories cycle through these nine, so "animal" gets every 9th row: 11 rows of 100, and
        // 111,111 of 1,000,000.
        const char *keys[] = {"naturaleza", "persona",  "cuerpo", "animal", "ave",
                              "insecto",    "alimento", "color",  "hogar"};
        for (int i = 0; i < rows; ++i) {
            q.addBindValue(QStringLiteral("qarwa"));
            q.addBindValue(QStringLiteral("llama"));
            q.addBindValue(QString::fromLatin1(keys[i % 9]));
            q.exec();
        }
        db.commit();
    }
    // The block above has closed and its database handle is gone, so the connection can be
    // removed.
    QSqlDatabase::removeDatabase(name);
    return path;
}

// Time of opening the "animal" category on the data source and setting up
// its first word, as the game window's activation does.
std::vector<double> openCategory(int rows)
{
    QTemporaryDir dir;
    makeTable(dir.path(), rows);
    MediaPaths paths(dir.path());
    // The database is named in the game's drive-letter form and resolved through the MediaPaths
    // rooted at the temporary directory.
    DataControl data(paths, QStringLiteral("C:\\Trab_zumel\\diccionario.mdb"), QStringLiteral("nominal"));
    QString word;
    data.bind(QStringLiteral("nom_ay"), [&](const QString &v) { word = v; });
    data.Refresh();
    std::vector<double> times;
    for (int i = 0; i < 50; ++i) {
        QElapsedTimer t;
        t.start();
        // Each of the 50 runs opens a new "animal" recordset and hands it to the data source; only
        // this step is timed.
        data.setRecordset(data.database().OpenRecordset(categorySelect(QStringLiteral("animal"))));
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return times;
}

} // namespace

int main(int argc, char **argv)
{
    // Any argument makes this process a child running that mode.
    if (argc > 1)
        return child(QString::fromLocal8Bit(argv[1]), argc, argv);

    // The parent shows no window; it only starts children and reads their output.
    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    for (const QString &scale : {QStringLiteral("1"), QStringLiteral("2")}) {
        std::printf("-- QT_SCALE_FACTOR=%s\n", qPrintable(scale));
        for (const auto &[label, mode] :
             {std::pair{"bare Qt window", "--bare"}, std::pair{"KORIVANTA menu", "--menu"}}) {
            std::vector<double> ms, mb;
            for (int i = 0; i < 15; ++i) {
                const Run r = startOnce(self, QString::fromLatin1(mode), scale);
                ms.push_back(r.ms);
                mb.push_back(r.peakMb);
            }
            std::printf("%-16s start to first paint: median %7.1f ms (spread %.1f), peak memory %.1f MB\n", label,
                        median(ms), spread(ms), median(mb));
        }
        std::vector<double> first, later, key, key90, peak;
        for (int i = 0; i < 15; ++i) {
            QProcess p;
            p.setProcessEnvironment(atScale(scale));
            p.start(self, {QStringLiteral("--aceptar")});
            // A child that does not finish within 20 s leaves its fields empty, and they read as
            // 0.
            p.waitForFinished(20000);
            const QList<QByteArray> f = p.readAllStandardOutput().trimmed().split(' ');
            first.push_back(f.value(1).toDouble());
            later.push_back(f.value(2).toDouble());
            key.push_back(f.value(3).toDouble());
            key90.push_back(f.value(4).toDouble());
            peak.push_back(f.value(5).toDouble() / 1024.0);
        }
        std::printf("Aceptar to the first word, real players: first %.2f ms (spread %.2f), later %.2f ms (spread "
                    "%.2f)\n",
                    median(first), spread(first), median(later), spread(later));
        // The p90 printed is the median across runs of each run's own p90.
        std::printf("Image10_Click with the real players: median %.4f ms (p90 %.4f ms)\n", median(key), median(key90));
        std::printf("peak memory with the game window shown: %.1f MB\n", median(peak));
    }
    // Runs once after both scales, in the parent itself, with no scale factor set for it.
    for (int rows : {100, 1000000}) {
        const auto t = openCategory(rows);
        std::printf("open a category, %7d rows: median %.3f ms (spread %.3f)\n", rows, median(t), spread(t));
    }
    return 0;
}
