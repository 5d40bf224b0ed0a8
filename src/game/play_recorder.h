// Records what the chosen learner plays: one play record per word, from its
// set-up to its end (completed, lost when the tries ran out, or its answer
// shown by "Respuesta"), appended to this computer's record file. It listens
// to the game window's signals only. Nothing is recorded while nobody is
// chosen (a guest, or a school without a class list).
//
// A key press only adds to the word's list in memory; the row is written
// once the word has ended, after the handler that ended it, into a file that
// stays open. A file that cannot be opened or written is told once, in a line
// of the game window, and play goes on without recording.
#pragma once

#include "classroom/play_record.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace korivanta {

namespace classroom {
class RecordFile;
}

class ConObj;

class PlayRecorder : public QObject {
    Q_OBJECT
public:
    // `recordPath` gives the record file's path when it is first opened (this
    // computer's file in the account's data folder unless a test gives another).
    explicit PlayRecorder(ConObj &game, std::function<QString()> recordPath = {});
    ~PlayRecorder() override;

    // Writes the ended words still waiting (the timer writes them otherwise).
    void flush();
    // The words ended and not yet written.
    qsizetype waiting() const { return m_waiting.size(); }
    // The line that tells that recording failed (null until then).
    QLabel *failureLine() const { return m_failureLine; }

signals:
    // A word's record was written; or recording failed (once).
    void recorded(const classroom::PlayRecord &record);
    void failed(const QString &message);

private:
    void startWord();
    void onKeyPressed(int key);
    void onAnswerShown();
    void endWord(classroom::Outcome outcome);
    void fail(const QString &message);

    ConObj &m_game;
    std::function<QString()> m_recordPath;
    std::unique_ptr<classroom::RecordFile> m_file;
    QString m_computer;
    std::optional<classroom::PlayRecord> m_word; // the word being played, while a learner plays it
    QElapsedTimer m_wordTimer;
    QList<classroom::PlayRecord> m_waiting;
    bool m_flushQueued = false;
    bool m_failed = false;
    bool m_closing = false;
    QLabel *m_failureLine = nullptr;
};

} // namespace korivanta
