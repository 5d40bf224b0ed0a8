// What the chosen learner plays is recorded, one row per word, in the
// account's own record file: the presses with hit or miss and how the word
// ended. A guest leaves nothing; a record that cannot be written is told once
// and the game goes on.
#include "classroom/record_file.h"
#include "game/grapheme_key.h"
#include "game/image_control.h"
#include "game/play_recorder.h"
#include "menu/quien_juega.h"
#include "support/game_fixture.h"
#include "support/keys.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace korivanta;
using classroom::Outcome;

namespace {

QList<WordRow> animals()
{
    return {{"anu", "perro", "animal", {}, {}}, {"phisi", "gato", "animal", {}, {}}};
}

// A class of two learners, with the given switches.
ScreenFlow::ClassReader twoLearners(ClassroomSettings settings = {})
{
    return [settings] {
        classroom::Classroom c;
        c.learners = {{QStringLiteral("L1"), QStringLiteral("Ana"), {}},
                      {QStringLiteral("L2"), QStringLiteral("Bruno"), {}}};
        c.settings = settings;
        return c;
    };
}

// Chooses the learner (-1: Invitado) and opens the game on Animales.
ConObj &play(GameFixture &f, int learner)
{
    QuienJuega *window = f.flow().quienJuega();
    (learner < 0 ? window->guestButton() : window->buttons()[learner])->click();
    f.choose(2);
    return f.aceptar();
}

// Clicks the keyboard's keys and the round buttons as the learner does:
// a grapheme, or "Respuesta", "Siguiente".
void act(ConObj &game, const QStringList &steps)
{
    for (const QString &step : steps) {
        if (step == QLatin1String("Respuesta"))
            emit game.answerButton()->clicked();
        else if (step == QLatin1String("Siguiente"))
            emit game.nextButton()->clicked();
        else
            emit game.keyButton(keyFor(step))->clicked();
    }
}

QList<classroom::PlayRecord> recorded()
{
    classroom::RecordFile file;
    if (!QFileInfo::exists(file.path()) || !file.open().isEmpty())
        return {};
    return file.readAll();
}

} // namespace

class TestPlayRecorder : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(m_data.isValid());
        m_home = std::make_unique<QTemporaryDir>();
        qputenv("XDG_DATA_HOME", m_home->path().toLocal8Bit());
    }
    void cleanupTestCase() { qunsetenv("XDG_DATA_HOME"); }

    void recordsEachWordPlayed_data()
    {
        QTest::addColumn<int>("answerAfterMisses");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("presses");
        QTest::addColumn<Outcome>("outcome");
        QTest::addRow("completed") << 0 << QStringList{"a", "x", "n", "u"} << "a+ x- n+ u+" << Outcome::Completed;
        // Three tries for three letters: the third miss loses the word, and
        // its answer shown afterwards is no second row.
        QTest::addRow("tries ran out") << 0 << QStringList{"x", "a", "q", "s", "Respuesta"} << "x- a+ q- s-"
                                       << Outcome::Lost;
        QTest::addRow("answer asked for") << 1 << QStringList{"x", "Respuesta"} << "x-" << Outcome::AnswerShown;
    }
    void recordsEachWordPlayed()
    {
        QFETCH(int, answerAfterMisses);
        QFETCH(QStringList, steps);
        QFETCH(QString, presses);
        QFETCH(Outcome, outcome);
        ClassroomSettings settings;
        settings.answerAfterMisses = answerAfterMisses;
        GameFixture f(animals(), GameFixture::Players::Recording, twoLearners(settings));
        ConObj &game = play(f, 1);
        PlayRecorder *recorder = f.flow().recorder();
        QVERIFY(recorder);
        QCOMPARE(game.currentWord(), QStringLiteral("anu"));
        const QDateTime before = QDateTime::currentDateTimeUtc();
        act(game, steps);
        // The row waits for the end of the handler: the press writes nothing.
        QCOMPARE(recorder->waiting(), 1);
        QVERIFY(recorded().isEmpty());
        QTRY_COMPARE(recorder->waiting(), 0);

        const QList<classroom::PlayRecord> rows = recorded();
        QCOMPARE(rows.size(), 1);
        const classroom::PlayRecord &r = rows.first();
        QCOMPARE(r.learnerId, QStringLiteral("L2"));
        QCOMPARE(r.learnerName, QStringLiteral("Bruno"));
        QCOMPARE(r.word, QStringLiteral("anu"));
        QCOMPARE(r.categoria, 4);
        QCOMPARE(classroom::formatPresses(r.presses), presses);
        QCOMPARE(r.outcome, outcome);
        QCOMPARE(r.computer, classroom::thisComputerName());
        QVERIFY(!r.id.isEmpty());
        QVERIFY(r.milliseconds >= 0);
        QCOMPARE(r.playedAt.timeSpec(), Qt::UTC);
        QVERIFY(r.playedAt >= before.addMSecs(-1));
        QCOMPARE(QFileInfo(classroom::recordFilePath()).absolutePath(), m_home->path() + QStringLiteral("/korivanta"));
        // The learner's earlier plays are read from the same file.
        QCOMPARE(game.playHistory()(), rows);
        QVERIFY(f.errors.isEmpty());
    }

    // At the program's end the record file is closed: the file alone holds
    // the words played, with no log beside it, so a copy carries them all.
    void closedAtTheEndTheFileHoldsEveryWord()
    {
        GameFixture f(animals(), GameFixture::Players::Recording, twoLearners());
        ConObj &game = play(f, 0);
        act(game, {"a", "n", "u"});
        QTRY_COMPARE(f.flow().recorder()->waiting(), 0);
        const QString path = classroom::recordFilePath();
        QVERIFY(QFileInfo::exists(path + QStringLiteral("-wal"))); // the game still writes
        f.flow().closeRecords();
        QVERIFY(!f.flow().recorder());
        QVERIFY(!QFileInfo::exists(path + QStringLiteral("-wal")));
        const QString copy = m_home->path() + QStringLiteral("/avance-copia.sqlite");
        QVERIFY(QFile::copy(path, copy));
        classroom::RecordFile copied(copy);
        QCOMPARE(copied.open(), QString());
        const QList<classroom::PlayRecord> rows = copied.readAll();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].word, QStringLiteral("anu"));
        QCOMPARE(rows[0].outcome, Outcome::Completed);
    }

    // Each word is its own row, and a word left unfinished is none.
    void oneRowPerWordEnded()
    {
        GameFixture f(animals(), GameFixture::Players::Recording, twoLearners());
        ConObj &game = play(f, 0);
        act(game, {"a", "n", "u", "Siguiente", "x"});
        QCOMPARE(game.currentWord(), QStringLiteral("phisi"));
        runHandler([&] { game.Image40_Click(); }); // Volver mid-word
        f.aceptar();
        act(game, {"x", "q", "s"});
        QTRY_COMPARE(f.flow().recorder()->waiting(), 0);
        QList<classroom::PlayRecord> rows = recorded();
        QCOMPARE(rows.size(), 2);
        // Two words played within the same millisecond read back in either
        // order: put them in the order they were played.
        std::sort(rows.begin(), rows.end(), [](const classroom::PlayRecord &a, const classroom::PlayRecord &b) {
            return a.outcome == Outcome::Completed && b.outcome != Outcome::Completed;
        });
        QCOMPARE(rows[0].word, QStringLiteral("anu"));
        QCOMPARE(rows[0].outcome, Outcome::Completed);
        QCOMPARE(rows[1].word, QStringLiteral("anu"));
        QCOMPARE(rows[1].outcome, Outcome::Lost);
        QVERIFY(rows[0].id != rows[1].id);
        QCOMPARE(rows[1].learnerId, QStringLiteral("L1"));
    }

    void guestRecordsNothing()
    {
        GameFixture f(animals(), GameFixture::Players::Recording, twoLearners());
        ConObj &game = play(f, -1);
        QVERIFY(!game.learner());
        act(game, {"a", "n", "u", "Siguiente", "Respuesta"});
        QCOMPARE(f.flow().recorder()->waiting(), 0);
        QCoreApplication::processEvents();
        QVERIFY(!QFileInfo::exists(classroom::recordFilePath()));
        QVERIFY(!game.playHistory());
    }

    // The data folder is a plain file: the record cannot be written. The
    // window says so once and the learner plays on.
    void unwritableRecordToldOnce()
    {
        const QString blocked = m_home->filePath(QStringLiteral("no-es-carpeta"));
        {
            QFile file(blocked);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        qputenv("XDG_DATA_HOME", blocked.toLocal8Bit());
        GameFixture f(animals(), GameFixture::Players::Recording, twoLearners());
        ConObj &game = play(f, 0);
        PlayRecorder *recorder = f.flow().recorder();
        QSignalSpy failures(recorder, &PlayRecorder::failed);
        act(game, {"a", "n", "u"});
        QTRY_COMPARE(failures.size(), 1);
        QLabel *line = recorder->failureLine();
        QVERIFY(line);
        QVERIFY(line->isVisibleTo(&game));
        QVERIFY(line->text().startsWith(QStringLiteral("No se puede guardar el avance")));
        QCOMPARE(line->accessibleName(), line->text());

        act(game, {"Siguiente", "ph"});
        QCOMPARE(game.currentWord(), QStringLiteral("phisi"));
        QCOMPARE(game.maskLetters(), QStringLiteral("ph..."));
        act(game, {"i", "s", "Siguiente"});
        QCoreApplication::processEvents();
        QCOMPARE(failures.size(), 1);
        QCOMPARE(recorder->waiting(), 0);
        QVERIFY(f.errors.isEmpty());
        QVERIFY(game.isVisible());
    }

private:
    QTemporaryDir m_data;
    std::unique_ptr<QTemporaryDir> m_home;
};

QTEST_MAIN(TestPlayRecorder)
#include "tst_play_recorder.moc"
