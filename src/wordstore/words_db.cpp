/*
 * Reads and writes the game's words database, table nominal, through named SQLite connections, and
 * turns SQLite errors into Spanish text through errorText. A change to an existing database goes
 * through replaceDatabase, of which appendWords and storeWords are uses. It holds the live file's
 * write lock, copies the file's bytes into a private temporary folder, runs the caller's Change on
 * the copy, checks it and has placeFile put it over the original. writeDatabase builds a new file
 * the same way from createTable and insertWords, without reading or locking the old one.
 */
#include "wordstore/words_db.h"

#include "database/sqlite_file.h"
#include "database/statement_budget.h"
#include "rules/category_table.h"
#include "rules/media_files.h"

#include "wordstore/disk_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace korivanta::wordstore {

namespace {

// Whether a statement was stopped for running too long.
bool stopped(const QSqlError &error)
{
    // The native code may be an extended result code; only its low byte, the primary code, is
    // compared with database::kInterrupted.
    return (error.nativeErrorCode().toInt() & 0xff) == database::kInterrupted;
}

} // namespace

// Meant for an empty database: CREATE TABLE fails when nominal already exists. The journal mode is
// set first, so the new file uses a rollback journal, not WAL.
bool createTable(QSqlDatabase &db, QString *error)
{
    QSqlQuery q(db);
    const QStringList setup = {
        QStringLiteral("PRAGMA journal_mode=DELETE"),
        QStringLiteral("CREATE TABLE nominal (nom_ay TEXT, nom_esp TEXT, categoria TEXT, dibujo TEXT, sonido TEXT)"),
        QStringLiteral("CREATE INDEX nominal_categoria ON nominal (categoria)"),
    };
    for (const QString &s : setup) {
        if (!q.exec(s)) {
            *error = errorText(q.lastError());
            return false;
        }
    }
    return true;
}

// With an empty list the transaction commits with no rows. The query lives in its own block, so it
// is gone before commit. On a failed insert, finish() releases the statement before rollback, so
// none of the words stay.
bool insertWords(QSqlDatabase &db, const QList<Word> &words, QString *error)
{
    if (!db.transaction()) {
        *error = errorText(db.lastError());
        return false;
    }
    {
        QSqlQuery q(db);
        // Columns by name: a table with more fields than these five takes the
        // words all the same.
        if (!q.prepare(QStringLiteral(
                "INSERT INTO nominal (nom_ay, nom_esp, categoria, dibujo, sonido) VALUES (?, ?, ?, ?, ?)"))) {
            *error = errorText(q.lastError());
            db.rollback();
            return false;
        }
        for (const Word &w : words) {
            q.addBindValue(w.nomAy);
            q.addBindValue(w.nomEsp);
            q.addBindValue(w.categoria);
            q.addBindValue(w.dibujo);
            q.addBindValue(w.sonido);
            if (!q.exec()) {
                *error = errorText(q.lastError());
                q.finish();
                db.rollback();
                return false;
            }
        }
    }
    if (!db.commit()) {
        *error = errorText(db.lastError());
        db.rollback();
        return false;
    }
    return true;
}

// Codes are masked to the low byte, so an extended code such as an I/O write error counts as
// SQLITE_IOERR. A full disk (13) reuses the store's ENOSPC text, an I/O error (10) its EIO text.
QString errorText(const QSqlError &error)
{
    const int code = error.nativeErrorCode().toInt() & 0xff;
    if (code == 13) // SQLITE_FULL
        return wordstore::errorText(ENOSPC);
    if (code == 10) // SQLITE_IOERR
        return wordstore::errorText(EIO);
    if (code == database::kInterrupted)
        return database::runawayStatementText();
    return error.text();
}

// The prefix names the connection; uri false makes the path a plain file name, not an SQLite URI.
Connection::Connection(const QString &file, bool readOnly)
    // Another program writing waits this long for the tool, and the tool for it.
    : m_sqlite(QStringLiteral("korivanta-palabras-"), file,
               {.readOnly = readOnly, .busyTimeoutMs = 30000, .uri = false})
{
}

// On Failed the reason is read from this connection's own lastError; NoHandle means the driver
// exposes no SQLite handle. The last return covers a value outside the three cases.
bool Connection::open(QString *error)
{
    switch (m_sqlite.open()) {
    case database::SqliteConnection::Opened::Yes: return true;
    case database::SqliteConnection::Opened::Failed: *error = errorText(db().lastError()); return false;
    case database::SqliteConnection::Opened::NoHandle:
        *error = QStringLiteral("el controlador de SQLite no da acceso a su conexión");
        return false;
    }
    return false;
}

QSqlDatabase Connection::db() const
{
    return m_sqlite.db();
}

QString leaveWalMode(const QString &dbPath)
{
    if (!database::readSqliteHeader(dbPath).walMode())
        return {};
    Connection connection(dbPath, false);
    QSqlDatabase db = connection.db();
    if (QString why; !connection.open(&why))
        return QStringLiteral("no se puede abrir la base de datos «%1» (%2)").arg(dbPath, why);
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA journal_mode=DELETE")) || !q.next() ||
        q.value(0).toString().compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
        return QStringLiteral("la base de datos «%1» está en modo WAL y otro programa la tiene abierta; "
                              "ciérrelo y vuelva a intentarlo")
            .arg(dbPath);
    return {};
}

// The same single step storeWords makes, with no rows to update.
QString appendWords(const QString &dbPath, const QString &copyPrefix, const QList<Word> &words, const QString &top)
{
    return storeWords(dbPath, copyPrefix, words, {}, top);
}

QString storeWords(const QString &dbPath, const QString &copyPrefix, const QList<Word> &added,
                   const QList<WordUpdate> &updated, const QString &top)
{
    return replaceDatabase(
        dbPath, copyPrefix,
        [&](QSqlDatabase &db, QString *error) {
            // Updates run on the copy before the inserts, so each id refers to the rows as they
            // stood before this call's additions.
            if (!updated.isEmpty()) {
                QSqlQuery q(db);
                if (!q.prepare(QStringLiteral("UPDATE nominal SET nom_ay = ?, nom_esp = ?, categoria = ?, dibujo = ?, "
                                              "sonido = ? WHERE rowid = ?"))) {
                    *error = QStringLiteral("no se pueden actualizar las palabras (%1)").arg(errorText(q.lastError()));
                    return false;
                }
                for (const WordUpdate &u : updated) {
                    // Bound in placeholder order, the row id last for the WHERE clause.
                    for (const QString &v :
                         {u.word.nomAy, u.word.nomEsp, u.word.categoria, u.word.dibujo, u.word.sonido})
                        q.addBindValue(v);
                    q.addBindValue(u.id);
                    // Each update must touch exactly one row. If row 42 was deleted meanwhile,
                    // numRowsAffected is 0 and no SQL error is set, so the message says «ya no
                    // está». The updates are not in a transaction of their own; on failure the
                    // copy is dropped and the original stays as it was.
                    if (!q.exec() || q.numRowsAffected() != 1) {
                        *error = QStringLiteral("no se puede actualizar la palabra «%1» (%2)")
                                     .arg(u.word.nomAy, q.lastError().isValid() ? errorText(q.lastError())
                                                                                : QStringLiteral("ya no está"));
                        return false;
                    }
                }
            }
            if (insertWords(db, added, error))
                return true;
            *error = QStringLiteral("no se pueden agregar las palabras (%1)").arg(*error);
            return false;
        },
        top);
}

QString replaceDatabase(const QString &dbPath, const QString &copyPrefix, const Change &change, const QString &top)
{
    const QFileInfo info(dbPath);
    // Opened read-write on the real file only to take its lock; nothing is written through it.
    Connection live(dbPath, false);
    QSqlDatabase liveDb = live.db();
    if (QString why; !live.open(&why))
        return QStringLiteral("no se puede abrir la base de datos «%1» (%2)").arg(dbPath, why);
    // Opened before the lock is taken and closed only after it is released:
    // closing any descriptor of the file would drop the process's POSIX locks
    // on it, SQLite's among them.
    QFile original(dbPath);
    if (!original.open(QIODevice::ReadOnly))
        return QStringLiteral("no se puede leer «%1» (%2)").arg(dbPath, original.errorString());
    QSqlQuery lock(liveDb);
    // The write lock (RESERVED): readers go on reading, no other connection
    // can commit until it is released.
    if (!lock.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return QStringLiteral("otro programa está escribiendo en la base de datos «%1»; inténtelo más tarde (%2)")
            .arg(dbPath, errorText(lock.lastError()));
    // Every return below, success included, ends with ROLLBACK, which releases the lock. Locals
    // are destroyed in reverse order, so this guard runs before `original` closes, as the
    // descriptor rule above needs.
    const auto release = qScopeGuard([&] { lock.exec(QStringLiteral("ROLLBACK")); });
    // The mode is read under the lock: a database another program turned to WAL would keep changes
    // outside the file, which the byte copy would miss, so it is refused.
    if (!lock.exec(QStringLiteral("PRAGMA journal_mode")) || !lock.next() ||
        lock.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("la base de datos «%1» está en modo WAL y otro programa la tiene abierta; "
                              "ciérrelo y vuelva a intentarlo")
            .arg(dbPath);
    lock.finish();

    // The copy is changed in a folder of this program's own, where nobody
    // else can touch it while SQLite works on it, and only then put in place.
    QTemporaryDir own;
    if (!own.isValid())
        return QStringLiteral("no se puede crear una carpeta temporal (%1)").arg(own.errorString());
    const QString copyPath = own.filePath(QStringLiteral("copia.db"));
    {
        QFile copy(copyPath);
        if (!copy.open(QIODevice::WriteOnly))
            return QStringLiteral("no se puede crear una copia temporal de «%1» (%2)").arg(dbPath, copy.errorString());
        // Copied in 1 MiB chunks; an empty chunk before the end is a read error. The flush writes
        // out QFile's buffer before SQLite opens the copy.
        while (!original.atEnd()) {
            const QByteArray chunk = original.read(1 << 20);
            if (chunk.isEmpty())
                return QStringLiteral("no se puede leer «%1» (%2)").arg(dbPath, original.errorString());
            if (copy.write(chunk) != chunk.size())
                return QStringLiteral("no se puede copiar «%1» (%2)").arg(dbPath, copy.errorString());
        }
        if (!copy.flush())
            return QStringLiteral("no se puede copiar «%1» (%2)").arg(dbPath, copy.errorString());
    }
    {
        // Opened only after `copy` was closed at the end of the block above, and closed again
        // before the checks below.
        Connection connection(copyPath, false);
        QSqlDatabase db = connection.db();
        QString error;
        if (!connection.open(&error))
            return QStringLiteral("no se puede abrir la copia de la base de datos (%1)").arg(error);
        if (!change(db, &error)) {
            db.close();
            return error;
        }
        db.close();
    }
    // A leftover "-journal" means a transaction on the copy did not finish; the copy is then
    // refused with the I/O message.
    if (QFileInfo::exists(copyPath + QStringLiteral("-journal")))
        return QStringLiteral("no se pueden guardar las palabras (%1)").arg(wordstore::errorText(EIO));
    if (const QString damage = integrityProblem(copyPath); !damage.isEmpty())
        return QStringLiteral("la copia de la base de datos salió dañada (%1)").arg(damage);
    // The database keeps its mode.
    struct stat st {};
    // Permission, setuid, setgid and sticky bits come from the open original's descriptor: a file
    // with mode rw-rw-r-- gives 0664. When fstat fails, 0644 is used.
    const int mode = ::fstat(original.handle(), &st) == 0 ? int(st.st_mode & 07777) : 0644;
    return wordstore::placeFile(copyPath, dbPath, copyPrefix, mode, top);
}

// Opened read-only. integrity_check answers with one row «ok» when sound, else one row per
// problem, joined with «; ». No rows at all gives «sin respuesta».
QString integrityProblem(const QString &dbPath)
{
    Connection connection(dbPath, true);
    QSqlDatabase db = connection.db();
    if (QString why; !connection.open(&why))
        return why;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA integrity_check")))
        return errorText(q.lastError());
    QStringList problems;
    while (q.next())
        problems << q.value(0).toString();
    if (problems == QStringList{QStringLiteral("ok")})
        return {};
    return problems.isEmpty() ? QStringLiteral("sin respuesta") : problems.join(QStringLiteral("; "));
}

bool readWords(const QString &dbPath, QList<Word> *words, QString *error, QList<qint64> *ids)
{
    // A missing path gets its own message rather than an open error.
    if (!QFileInfo(dbPath).isFile()) {
        *error = QStringLiteral("no existe la base de datos de palabras «%1»").arg(dbPath);
        return false;
    }
    Connection connection(dbPath, true);
    QSqlDatabase db = connection.db();
    if (QString why; !connection.open(&why)) {
        *error = QStringLiteral("no se puede abrir la base de datos «%1» (%2)").arg(dbPath, why);
        return false;
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // A failing SELECT with the statement interrupted (its work bound reached) reads as a damaged
    // database. Any other error, such as no table nominal, reads as a file that is not a words
    // database.
    if (!q.exec(
            QStringLiteral("SELECT rowid, nom_ay, nom_esp, categoria, dibujo, sonido FROM nominal ORDER BY rowid"))) {
        *error = stopped(q.lastError())
                     ? QStringLiteral("la base de datos «%1» está dañada (%2)").arg(dbPath, errorText(q.lastError()))
                     : QStringLiteral("«%1» no es una base de datos de palabras del juego (%2)")
                           .arg(dbPath, errorText(q.lastError()));
        return false;
    }
    // The three text columns are NFC-normalised, so a composed and a decomposed spelling compare
    // equal. Picture and sound names are kept as stored.
    const auto text = [&](int i) { return q.value(i).toString().normalized(QString::NormalizationForm_C); };
    while (q.next()) {
        if (ids)
            ids->append(q.value(0).toLongLong());
        words->append({text(1), text(2), text(3), q.value(4).toString(), q.value(5).toString()});
    }
    // next() also returns false on an error; lastError tells that apart from the end of the rows.
    // Rows read before the error stay in `words` and `ids`.
    if (q.lastError().isValid()) {
        *error =
            stopped(q.lastError())
                ? QStringLiteral("la base de datos «%1» está dañada (%2)").arg(dbPath, errorText(q.lastError()))
                : QStringLiteral("no se puede leer la base de datos «%1» (%2)").arg(dbPath, errorText(q.lastError()));
        return false;
    }
    return true;
}

// No lock is taken and dbPath is never read; the caller chooses the mode. The same journal and
// integrity checks as in replaceDatabase come before placeFile.
QString writeDatabase(const QString &dbPath, const QString &copyPrefix, const QList<Word> &words, int mode,
                      const QString &top)
{
    // Made in a folder of this program's own, then put in place in one step.
    QTemporaryDir own;
    if (!own.isValid())
        return QStringLiteral("no se puede crear una carpeta temporal (%1)").arg(own.errorString());
    const QString made = own.filePath(QStringLiteral("palabras.db"));
    {
        Connection connection(made, false);
        QSqlDatabase db = connection.db();
        QString error;
        if (!connection.open(&error))
            return QStringLiteral("no se puede crear la base de datos «%1» (%2)").arg(dbPath, error);
        if (!createTable(db, &error) || !insertWords(db, words, &error)) {
            db.close();
            return QStringLiteral("no se puede escribir la base de datos «%1» (%2)").arg(dbPath, error);
        }
        db.close();
    }
    if (QFileInfo::exists(made + QStringLiteral("-journal")))
        return QStringLiteral("no se puede escribir la base de datos «%1» (%2)").arg(dbPath, wordstore::errorText(EIO));
    if (const QString damage = integrityProblem(made); !damage.isEmpty())
        return QStringLiteral("la base de datos nueva «%1» salió dañada (%2)").arg(dbPath, damage);
    return wordstore::placeFile(made, dbPath, copyPrefix, mode, top);
}

} // namespace korivanta::wordstore
