/*
 * Keeps one computer's play records in an SQLite file and reads any such file back.
 * RecordFile::open makes the folder and, for an empty file, the tables. It then checks that the
 * file is a record file of a known version and prepares one insert that append reuses. addMissing,
 * readAll and removeLearner use the same connection and fail until open has succeeded. readRecords
 * and recordFileProblem work on any connection. The path helpers place each computer's file, named
 * after its sanitized host name, in the account's generic data folder.
 */
#include "classroom/record_file.h"

#include "database/sqlite_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QSysInfo>
#include <QVariant>

namespace korivanta::classroom {

namespace {

const QString kConnectionPrefix = QStringLiteral("avance-");

// The tables of format version 1. `meta` holds one row per setting; the
// records' table is `jugadas`, one row per word played.
constexpr const char *kCreateStatements[] = {
    "CREATE TABLE meta (clave TEXT PRIMARY KEY, valor TEXT NOT NULL)",
    "CREATE TABLE jugadas ("
    "id TEXT PRIMARY KEY, alumno_id TEXT NOT NULL, alumno TEXT NOT NULL, nom_ay TEXT NOT NULL,"
    " categoria INTEGER NOT NULL, grafemas TEXT NOT NULL, resultado TEXT NOT NULL,"
    " milisegundos INTEGER NOT NULL, fecha TEXT NOT NULL, equipo TEXT NOT NULL)",
    "CREATE INDEX jugadas_alumno ON jugadas (alumno_id)",
};

// The insertion of one record; `verb` is "INSERT" or "INSERT OR IGNORE".
QString insertStatement(const char *verb)
{
    // Both verbs share the column list, so append and addMissing bind the same ten values in the
    // same order.
    return QString::fromLatin1(verb) + QStringLiteral(" INTO jugadas (id, alumno_id, alumno, nom_ay, categoria,"
                                                      " grafemas, resultado, milisegundos, fecha, equipo)"
                                                      " VALUES (?,?,?,?,?,?,?,?,?,?)");
}

// A text as bound to a NOT NULL column: an empty QString is bound as NULL
// unless it is made non-null (a word ended before any press has no presses).
QString notNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// Runs a prepared insertStatement() for `r`; returns the error text, or empty.
QString insert(QSqlQuery &q, const PlayRecord &r)
{
    // Such a row could not be read back (readRecords).
    if (r.id.isEmpty() || !r.playedAt.isValid())
        return QStringLiteral("la jugada no tiene identificador o fecha.");
    q.addBindValue(notNull(r.id));
    q.addBindValue(notNull(r.learnerId));
    q.addBindValue(notNull(r.learnerName));
    q.addBindValue(notNull(r.word));
    q.addBindValue(r.categoria);
    q.addBindValue(notNull(formatPresses(r.presses)));
    q.addBindValue(outcomeText(r.outcome));
    q.addBindValue(r.milliseconds);
    q.addBindValue(playedAtText(r.playedAt));
    q.addBindValue(notNull(r.computer));
    // finish releases the statement's results while keeping it prepared, so the same query can be
    // bound and run again for the next record.
    const QString error = q.exec() ? QString() : q.lastError().text();
    q.finish();
    return error;
}

QString notWritten(const QString &path, const QString &why)
{
    return QStringLiteral("No se pudo guardar en el archivo de avance «%1»: %2").arg(path, why);
}

QString notOpened(const QString &path, const QString &why)
{
    return QStringLiteral("No se pudo abrir el archivo de avance «%1»: %2").arg(path, why);
}

// Runs `sql` and returns its error text, or empty.
QString run(QSqlQuery &q, const QString &sql)
{
    return q.exec(sql) ? QString() : q.lastError().text();
}

// The single value a statement returns, or an invalid one.
QVariant single(const QSqlDatabase &db, const QString &sql)
{
    // A failed query or an empty result gives an invalid QVariant, which converts to 0 and leaves
    // toInt's ok flag false.
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        return {};
    return q.value(0);
}

// Makes the tables of an empty file, unless another program has just made
// them. Returns the error text, or empty.
QString createTables(QSqlDatabase db)
{
    QSqlQuery q(db);
    // BEGIN IMMEDIATE takes the write lock before the check. When two programs open a new file at
    // once, one makes the tables and the other then finds them and makes nothing.
    if (QString e = run(q, QStringLiteral("BEGIN IMMEDIATE")); !e.isEmpty())
        return e;
    QString error;
    // An empty schema means a file just made. A file with any table is left as it is, and
    // recordFileProblem judges it.
    if (single(db, QStringLiteral("SELECT count(*) FROM sqlite_schema")).toInt() == 0) {
        // The application id marks the file as a record file; recordFileProblem compares it on
        // every open.
        error = run(q, QStringLiteral("PRAGMA application_id=%1").arg(kRecordApplicationId));
        // Each statement runs only while no error has occurred, so the first error is the one
        // reported.
        for (const char *statement : kCreateStatements)
            if (error.isEmpty())
                error = run(q, QString::fromLatin1(statement));
        if (error.isEmpty()) {
            // The version row is what recordFileProblem reads; without it the file would be judged
            // damaged.
            q.prepare(QStringLiteral("INSERT INTO meta (clave, valor) VALUES ('version', ?)"));
            q.addBindValue(QString::number(kRecordFormatVersion));
            if (!q.exec())
                error = q.lastError().text();
        }
    }
    if (error.isEmpty())
        return run(q, QStringLiteral("COMMIT"));
    // A failure undoes every statement of the creation, so a file never keeps half its tables.
    run(q, QStringLiteral("ROLLBACK"));
    return error;
}

} // namespace

QString sanitizedComputerName(const QString &hostName)
{
    QString name = hostName;
    // Every UTF-16 unit other than an ASCII letter, a digit, '.', '_' or '-' becomes '_'. So "Aula
    // 3/PC" gives "Aula_3_PC", "Niño" gives "Ni_o", and an empty host name gives "equipo".
    for (QChar &c : name) {
        const bool allowed = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
                             c == u'.' || c == u'_' || c == u'-';
        if (!allowed)
            c = u'_';
    }
    return name.isEmpty() ? QStringLiteral("equipo") : name;
}

QString thisComputerName()
{
    return sanitizedComputerName(QSysInfo::machineHostName());
}

QString recordFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/korivanta");
}

QString recordFilePath()
{
    // Naming the file after the computer keeps apart the files of a lab's computers when they
    // share a folder.
    return recordFolder() + QStringLiteral("/avance-%1.sqlite").arg(thisComputerName());
}

RecordFile::RecordFile(const QString &path) : m_path(path) {}

RecordFile::~RecordFile()
{
    // The prepared insert belongs to the connection, so it is destroyed first, whatever order the
    // members are declared in.
    m_insert.reset(); // before its connection goes
}

QString RecordFile::open()
{
    m_insert.reset();
    m_connection.reset();

    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        // The parent is made with default permissions, then the record folder itself with access
        // for the owner only. A mkdir that fails because another process made the folder meanwhile
        // is no error.
        QDir().mkpath(QFileInfo(folder).absolutePath());
        if (!QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) && !QFileInfo(folder).isDir())
            return QStringLiteral("No se pudo crear la carpeta «%1».").arg(folder);
    }

    auto connection = std::make_unique<database::SqliteConnection>(kConnectionPrefix, m_path,
                                                                   database::OpenOptions{.readOnly = false});
    if (connection->open() != database::SqliteConnection::Opened::Yes)
        return notOpened(m_path, connection->db().lastError().text());
    QSqlDatabase db = connection->db();
    // Tables are made before the checks so a new empty file passes them; an existing file with
    // other tables is left untouched and refused next.
    if (QString e = createTables(db); !e.isEmpty())
        return notOpened(m_path, e);
    if (QString problem = recordFileProblem(db, m_path); !problem.isEmpty())
        return problem;

    // Each word played is one small transaction: the write-ahead log makes it
    // an append of well under a millisecond, synced at checkpoints only. A
    // power cut may lose the last words, never the file. Closing the file
    // (the game does when it ends) folds the log back into it.
    QSqlQuery q(db);
    if (QString e = run(q, QStringLiteral("PRAGMA journal_mode=WAL")); !e.isEmpty())
        return notOpened(m_path, e);
    if (QString e = run(q, QStringLiteral("PRAGMA synchronous=NORMAL")); !e.isEmpty())
        return notOpened(m_path, e);

    auto insert = std::make_unique<QSqlQuery>(db);
    if (!insert->prepare(insertStatement("INSERT")))
        return notOpened(m_path, insert->lastError().text());
    // The members are set only after every step succeeded, so a half-opened file counts as not
    // open for append and the others.
    m_connection = std::move(connection);
    m_insert = std::move(insert);
    return {};
}

QString RecordFile::append(const PlayRecord &record)
{
    if (!m_insert)
        return QStringLiteral("El archivo de avance «%1» no está abierto.").arg(m_path);
    if (QString e = insert(*m_insert, record); !e.isEmpty())
        return notWritten(m_path, e);
    return {};
}

QString RecordFile::addMissing(const QList<PlayRecord> &records, int *added)
{
    *added = 0;
    if (!m_connection)
        return QStringLiteral("El archivo de avance «%1» no está abierto.").arg(m_path);
    QSqlDatabase db = m_connection->db();
    // All records go in one transaction with INSERT OR IGNORE, so ids already in the file are
    // skipped. Any error rolls every insert back and leaves *added at 0. The row counts before and
    // after give the number added: 10 rows plus 4 records, 1 of them already present, end at 13
    // with *added = 3.
    if (!db.transaction())
        return notWritten(m_path, db.lastError().text());
    QSqlQuery q(db);
    // A failed prepare is kept as the error, so the loop inserts nothing and the transaction is
    // rolled back.
    QString error = q.prepare(insertStatement("INSERT OR IGNORE")) ? QString() : q.lastError().text();
    const int before = single(db, QStringLiteral("SELECT count(*) FROM jugadas")).toInt();
    for (const PlayRecord &r : records) {
        if (!error.isEmpty())
            break;
        error = insert(q, r);
    }
    const int after = single(db, QStringLiteral("SELECT count(*) FROM jugadas")).toInt();
    if (error.isEmpty() && !db.commit())
        error = db.lastError().text();
    if (!error.isEmpty()) {
        db.rollback();
        return notWritten(m_path, error);
    }
    *added = after - before;
    return {};
}

QList<PlayRecord> RecordFile::readAll(QString *error) const
{
    QList<PlayRecord> records;
    // One unreadable row fails the whole read. The list comes back empty, and the error text is
    // set only when the caller passed somewhere to put it.
    if (!m_connection || !readRecords(m_connection->db(), &records)) {
        if (error)
            *error = QStringLiteral("No se pudo leer el archivo de avance «%1».").arg(m_path);
        return {};
    }
    return records;
}

QString RecordFile::removeLearner(const QString &learnerId)
{
    if (!m_connection)
        return QStringLiteral("El archivo de avance «%1» no está abierto.").arg(m_path);
    QSqlQuery q(m_connection->db());
    // An id with no rows deletes nothing and is not an error.
    q.prepare(QStringLiteral("DELETE FROM jugadas WHERE alumno_id = ?"));
    q.addBindValue(learnerId);
    if (!q.exec())
        return QStringLiteral("No se pudo borrar el avance del alumno en «%1»: %2").arg(m_path, q.lastError().text());
    return {};
}

QSqlDatabase RecordFile::db() const
{
    return m_connection ? m_connection->db() : QSqlDatabase();
}

QString recordFileProblem(const QSqlDatabase &db, const QString &path)
{
    const QString name = QDir::toNativeSeparators(path);
    // A file another program made, or any SQLite file without this id, is refused before its
    // tables are read.
    if (single(db, QStringLiteral("PRAGMA application_id")).toLongLong() != kRecordApplicationId)
        return QStringLiteral("El archivo «%1» no es un archivo de avance de KORIVANTA.").arg(name);
    bool ok = false;
    // A missing or non-numeric version reads as not ok. Versions from 1 up to kRecordFormatVersion
    // are accepted.
    const int version = single(db, QStringLiteral("SELECT valor FROM meta WHERE clave = 'version'")).toInt(&ok);
    if (!ok || version < 1)
        return QStringLiteral("El archivo de avance «%1» está dañado.").arg(name);
    if (version > kRecordFormatVersion)
        return QStringLiteral("El archivo de avance «%1» es de una versión más nueva del programa.").arg(name);
    return {};
}

bool readRecords(const QSqlDatabase &db, QList<PlayRecord> *records)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // All dates are written by playedAtText in the same UTC form, so ordering the text orders by
    // time. The id breaks ties, as collectRecords does.
    if (!q.exec(QStringLiteral("SELECT id, alumno_id, alumno, nom_ay, categoria, grafemas, resultado, milisegundos,"
                               " fecha, equipo FROM jugadas ORDER BY fecha, id")))
        return false;
    QList<PlayRecord> read;
    while (q.next()) {
        PlayRecord r;
        bool categoriaOk = false, millisecondsOk = false;
        r.id = q.value(0).toString();
        r.learnerId = q.value(1).toString();
        r.learnerName = q.value(2).toString();
        r.word = q.value(3).toString();
        r.categoria = q.value(4).toInt(&categoriaOk);
        const std::optional<QList<Press>> presses = parsePresses(q.value(5).toString());
        const std::optional<Outcome> outcome = outcomeFromText(q.value(6).toString());
        r.milliseconds = q.value(7).toLongLong(&millisecondsOk);
        r.playedAt = playedAtFromText(q.value(8).toString());
        r.computer = q.value(9).toString();
        // A row with no id, a bad number, unparsable presses, an unknown outcome or an invalid
        // date makes the whole file unreadable, not just that row.
        if (r.id.isEmpty() || !categoriaOk || !millisecondsOk || !presses || !outcome || !r.playedAt.isValid())
            return false;
        r.presses = *presses;
        r.outcome = *outcome;
        read.append(std::move(r));
    }
    // An error while stepping through the rows also fails the read.
    if (q.lastError().isValid())
        return false;
    *records = std::move(read);
    // The caller's list is replaced only after every row was read, so a failed read leaves it as
    // it was.
    return true;
}

} // namespace korivanta::classroom
