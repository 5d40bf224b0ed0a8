#include "game/play_recorder.h"

#include "classroom/record_file.h"
#include "game/con_obj.h"
#include "game/data_control.h"
#include "rules/keyboard_table.h"
#include "ui/modulo1.h"

#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace korivanta {

PlayRecorder::PlayRecorder(ConObj &game, std::function<QString()> recordPath)
    : QObject(&game), m_game(game), m_recordPath(std::move(recordPath)), m_computer(classroom::thisComputerName())
{
    setObjectName(QStringLiteral("playRecorder"));
    if (!m_recordPath)
        m_recordPath = [] { return classroom::recordFilePath(); };

    connect(&game, &ConObj::wordSetUp, this, &PlayRecorder::startWord);
    connect(&game, &ConObj::keyPressed, this, &PlayRecorder::onKeyPressed);
    connect(&game, &ConObj::wordLost, this, &PlayRecorder::onAnswerShown);
}

// A word that ended just before the window went is still written, without a
// word on the window about a failure.
PlayRecorder::~PlayRecorder()
{
    m_closing = true;
    flush();
}

// A word set up on the board begins a record when a learner plays; a word
// left unfinished (Volver, a new category) is not recorded.
void PlayRecorder::startWord()
{
    m_word.reset();
    const auto &learner = m_game.learner();
    if (!learner || m_failed || m_game.data1().recordset().eof())
        return;
    classroom::PlayRecord word;
    word.learnerId = learner->id;
    word.learnerName = learner->name;
    word.word = m_game.currentWord();
    word.categoria = int(Modulo1::categoriaActual.toDouble());
    word.computer = m_computer;
    m_word = std::move(word);
    m_wordTimer.start();
}

void PlayRecorder::onKeyPressed(int key)
{
    if (!m_word || key < 0 || key >= int(kKeyboard.size()))
        return;
    // A press is a miss exactly when the window counted one more miss.
    const int missesBefore = int(std::count_if(m_word->presses.cbegin(), m_word->presses.cend(),
                                               [](const classroom::Press &p) { return !p.hit; }));
    const bool hit = m_game.missesInWord() == missesBefore;
    m_word->presses.append({QString::fromUtf16(kKeyboard[key].grapheme), hit});
    if (m_game.wordComplete())
        endWord(classroom::Outcome::Completed);
    else if (!hit && Modulo1::vidas.toDouble() <= 0)
        endWord(classroom::Outcome::Lost);
}

// "Respuesta" on a word still being played: its tries had not run out.
void PlayRecorder::onAnswerShown()
{
    if (m_word)
        endWord(classroom::Outcome::AnswerShown);
}

void PlayRecorder::endWord(classroom::Outcome outcome)
{
    classroom::PlayRecord record = std::move(*m_word);
    m_word.reset();
    record.id = classroom::newRecordId();
    record.outcome = outcome;
    record.milliseconds = m_wordTimer.elapsed();
    record.playedAt = QDateTime::currentDateTimeUtc();
    m_waiting.append(std::move(record));
    // Written once the handler that ended the word has returned.
    if (!m_flushQueued) {
        m_flushQueued = true;
        QTimer::singleShot(0, this, &PlayRecorder::flush);
    }
}

void PlayRecorder::flush()
{
    m_flushQueued = false;
    if (m_waiting.isEmpty() || m_failed)
        return;
    if (!m_file) {
        m_file = std::make_unique<classroom::RecordFile>(m_recordPath());
        if (const QString error = m_file->open(); !error.isEmpty()) {
            fail(error);
            return;
        }
    }
    const QList<classroom::PlayRecord> waiting = std::exchange(m_waiting, {});
    for (const classroom::PlayRecord &record : waiting) {
        if (const QString error = m_file->append(record); !error.isEmpty()) {
            fail(error);
            return;
        }
        if (!m_closing)
            emit recorded(record);
    }
}

void PlayRecorder::fail(const QString &message)
{
    m_failed = true;
    m_waiting.clear();
    m_word.reset();
    m_file.reset();
    if (m_closing)
        return;
    const QString line = QStringLiteral("No se puede guardar el avance: %1 El juego sigue sin guardarlo.").arg(message);
    // A thin line along the foot of the window, over nothing the learner
    // plays with.
    m_failureLine = new QLabel(&m_game);
    m_failureLine->setObjectName(QStringLiteral("AvisoRegistro"));
    m_failureLine->setTextFormat(Qt::PlainText);
    m_failureLine->setWordWrap(true);
    m_failureLine->setAutoFillBackground(true);
    QPalette p = m_failureLine->palette();
    p.setColor(QPalette::Window, QColor(255, 255, 192));
    p.setColor(QPalette::WindowText, QColor(64, 0, 0));
    m_failureLine->setPalette(p);
    m_failureLine->setText(line);
    m_failureLine->setAccessibleName(line);
    const int height = m_failureLine->heightForWidth(m_game.width()) + 4;
    m_failureLine->setGeometry(0, m_game.height() - height, m_game.width(), height);
    m_failureLine->raise();
    m_failureLine->show();
    emit failed(message);
}

} // namespace korivanta
