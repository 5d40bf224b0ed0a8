// The words database as the tools write it: table nominal with its index on
// categoria, the rules a new word must meet before it goes in, and the picture
// and sound names a word gets under the media root.
#pragma once

#include "database/sqlite_file.h"
#include "rules/category_table.h"
#include "rules/word_rules.h"
#include "rules/word_spelling.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

#include <functional>

namespace korivanta::wordstore {

// One row of table nominal.
struct Word {
    QString nomAy, nomEsp, categoria, dibujo, sonido;
    bool operator==(const Word &) const = default;
};

// A word's own rules (its spelling against the keys, its category, its
// media names) are the rules library's; the store names them here.
using rules::categoryKeyFor;
using rules::categoryKeys;
using rules::categoryTitle;
using rules::checkWord;
using rules::controlCharacterProblem;
using rules::pairKey;
using rules::printable;
using rules::spellingProblem;
using rules::standardPicture;
using rules::standardSound;

// Creates table nominal and its index in an empty database.
bool createTable(QSqlDatabase &db, QString *error);
// Appends the words, in order, in one transaction: all of them or none.
bool insertWords(QSqlDatabase &db, const QList<Word> &words, QString *error);

// The words of an SQLite error: in Spanish when the disk is the cause or when
// a statement was stopped for running too long, else SQLite's own.
QString errorText(const QSqlError &error);

// A named SQLite connection to a file, removed again when it goes out of
// scope (database/sqlite_file.h), with the store's messages.
class Connection {
public:
    Connection(const QString &file, bool readOnly);
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;
    // Opens the file with every statement's work bounded
    // (database/statement_budget.h): a database made with a query that never
    // ends gets an error, not a program that hangs. False, with the reason
    // in `error`, when it cannot.
    bool open(QString *error);
    QSqlDatabase db() const;

private:
    database::SqliteConnection m_sqlite;
};

// A database in WAL mode keeps its last changes in "<file>-wal", which a copy
// of the file alone would miss and which a stale "-wal" would later overwrite:
// such a database is checkpointed and turned back to a rollback journal (its
// rows unchanged, the "-wal" and "-shm" files gone). Refused, with the reason,
// while another program has it open. Returns why it failed, or empty.
QString leaveWalMode(const QString &dbPath);

// Appends the words to the database file in one step that a reader, a crash
// or another writer cannot split: the database's write lock is held from the
// moment its bytes are copied into a private folder of this program's until
// that copy, with the words added, has been written to a hidden file beside
// the database (named from `copyPrefix`), synced and renamed over it. Another
// connection's write waits for the lock; one opened before the replacement
// then gets an error (the database moved) instead of writing into the old
// file. The database's folder is reached below `top` without following links
// (diskfiles). Returns why it failed, or empty; on failure the database is
// unchanged.
QString appendWords(const QString &dbPath, const QString &copyPrefix, const QList<Word> &words,
                    const QString &top = {});

// A stored word changed in place: its row id and its new row.
struct WordUpdate {
    qint64 id = 0;
    Word word;
};
// Like appendWords, and in the same single step: appends `added` and rewrites
// the rows of `updated` (by row id). Returns why it failed, or empty; on
// failure the database is unchanged.
QString storeWords(const QString &dbPath, const QString &copyPrefix, const QList<Word> &added,
                   const QList<WordUpdate> &updated, const QString &top = {});

// A change made to a copy of a database before it replaces the original:
// returns false with the reason in `error` to leave the original as it is.
using Change = std::function<bool(QSqlDatabase &db, QString *error)>;
// The step appendWords makes, for any change: the copy, changed, checked
// (PRAGMA integrity_check), synced and renamed over the database while its
// write lock is held. Returns why it failed, or empty.
QString replaceDatabase(const QString &dbPath, const QString &copyPrefix, const Change &change,
                        const QString &top = {});

// Writes a new database at `dbPath` (replacing whatever is there in one step)
// holding table nominal with these words, the file's mode `mode`; the new
// file is made in a private folder and checked with PRAGMA integrity_check
// before it takes the place (wordstore::placeFile, below `top`).
// Returns why it failed, or empty; on failure `dbPath` is unchanged.
QString writeDatabase(const QString &dbPath, const QString &copyPrefix, const QList<Word> &words, int mode,
                      const QString &top = {});

// Why SQLite finds the database file damaged (PRAGMA integrity_check), or
// empty when it is sound.
QString integrityProblem(const QString &dbPath);

// The rows of table nominal in the order they were stored; `ids` (when
// given) gets each row's rowid. False, with the reason, when the file is no
// words database.
bool readWords(const QString &dbPath, QList<Word> *words, QString *error, QList<qint64> *ids = nullptr);

} // namespace korivanta::wordstore
