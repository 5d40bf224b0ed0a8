// The file of the words played on one computer: an SQLite file of play
// records (play_record.h) in the user's data folder,
// "$XDG_DATA_HOME/korivanta/avance-<computer>.sqlite". One file per computer,
// so that a teacher can gather the files of every computer of the classroom
// and merge them (record_merge.h) without two computers ever writing the same
// file.
//
// The file says what it is twice: SQLite's application id and a format
// version in its table `meta`. A program reads files of its own version and
// older ones; a newer file is left alone.
#pragma once

#include "classroom/play_record.h"

#include <QList>
#include <QString>

#include <memory>

class QSqlDatabase;
class QSqlQuery;

namespace korivanta::database {
class SqliteConnection;
}

namespace korivanta::classroom {

// SQLite's application id of a record file: "KRVA" (KORIVANTA avance).
inline constexpr qint32 kRecordApplicationId = 0x4B525641;
// The version of the record file's tables this program writes.
inline constexpr int kRecordFormatVersion = 1;

// A host name as it may stand in a file name: every character other than
// A-Z, a-z, 0-9, ".", "_" and "-" becomes "_"; an empty name becomes "equipo".
QString sanitizedComputerName(const QString &hostName);
// This computer's name, sanitized.
QString thisComputerName();
// The folder of the record files: "<generic data folder>/korivanta".
QString recordFolder();
// This computer's record file in recordFolder().
QString recordFilePath();

class RecordFile {
public:
    explicit RecordFile(const QString &path = recordFilePath());
    ~RecordFile();
    RecordFile(const RecordFile &) = delete;
    RecordFile &operator=(const RecordFile &) = delete;

    // Opens the file, making it (and its folder, mode 0700) when missing.
    // Returns why it failed, in Spanish, or empty. A file of another program
    // or of a newer version is not opened.
    QString open();
    bool isOpen() const { return m_insert != nullptr; }
    const QString &path() const { return m_path; }

    // Adds one played word (one prepared INSERT). Returns why it failed, in
    // Spanish, or empty.
    QString append(const PlayRecord &record);
    // Adds the records whose id the file does not hold yet, all in one
    // transaction (all or none). Returns why it failed, in Spanish, or empty;
    // `added` is how many were new.
    QString addMissing(const QList<PlayRecord> &records, int *added);
    // Every record, oldest first (by date-time, then id). On failure returns
    // none and sets `error`.
    QList<PlayRecord> readAll(QString *error = nullptr) const;
    // Deletes every record of one learner. Returns why it failed, or empty.
    QString removeLearner(const QString &learnerId);

    // The open connection, for the merge.
    QSqlDatabase db() const;

private:
    QString m_path;
    std::unique_ptr<database::SqliteConnection> m_connection;
    std::unique_ptr<QSqlQuery> m_insert;
};

// Whether an open connection holds a record file this program can read: its
// application id and its format version. Returns why not, in Spanish (naming
// `path`), or empty.
QString recordFileProblem(const QSqlDatabase &db, const QString &path);

// Reads every record of an open record connection, oldest first. Returns
// false when a statement fails or a row is not a valid record.
bool readRecords(const QSqlDatabase &db, QList<PlayRecord> *records);

} // namespace korivanta::classroom
