/*
 * Maps ClassroomSettings to key/value rows through kSwitchKeys, and moves the learners and those
 * rows in and out of tables alumnos and ajustes of an SQLite connection. The readers first look
 * the table up in sqlite_master, so a database without it reads as empty instead of failing. The
 * writers assume createClassTables has run. Each failure goes through failed(), which fills the
 * optional message and returns false, so callers return its result directly.
 */
#include "wordstore/class_tables.h"

#include "wordstore/words_db.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace korivanta::wordstore {

namespace {

bool hasTable(QSqlDatabase &db, const QString &table)
{
    // A failed query counts the same as a missing table: true only when the query runs and yields
    // a row.
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"));
    q.addBindValue(table);
    return q.exec() && q.next();
}

bool failed(const QSqlQuery &q, const QString &what, QString *error)
{
    // `error` may be null, and the result is always false, so callers can write `return
    // failed(...)`.
    if (error)
        *error = QStringLiteral("%1 (%2)").arg(what, errorText(q.lastError()));
    return false;
}

} // namespace

QList<std::pair<QString, QString>> settingsRows(const ClassroomSettings &settings)
{
    QList<std::pair<QString, QString>> rows;
    // Each switch is read through its pointer-to-member and written as "1" for on or "0" for off,
    // in kSwitchKeys order.
    for (const SwitchKey &s : kSwitchKeys)
        rows.append({QString::fromLatin1(s.key), settings.*s.flag ? QStringLiteral("1") : QStringLiteral("0")});
    // The miss count is written as a plain decimal, so the 0 of "off" is stored too.
    rows.append({QString::fromLatin1(kAnswerAfterMissesKey), QString::number(settings.answerAfterMisses)});
    return rows;
}

ClassroomSettings settingsFromRows(const QHash<QString, QString> &rows)
{
    ClassroomSettings settings;
    // Anything but exactly "1" after trimming reads as off, including a missing key or "true".
    for (const SwitchKey &s : kSwitchKeys)
        settings.*s.flag = rows.value(QString::fromLatin1(s.key)).trimmed() == QLatin1String("1");
    bool ok = false;
    const int misses = rows.value(QString::fromLatin1(kAnswerAfterMissesKey)).trimmed().toInt(&ok);
    // For example, "5" gives 5, while "21", "-3", "0" and "abc" all give 0, so an out-of-range
    // value turns the feature off.
    settings.answerAfterMisses = ok && misses > 0 && misses <= kMostAnswerAfterMisses ? misses : 0;
    return settings;
}

bool createClassTables(QSqlDatabase &db, QString *error)
{
    QSqlQuery q(db);
    // IF NOT EXISTS means a database that already has the tables is left as it is.
    if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS alumnos (id TEXT PRIMARY KEY, nombre TEXT NOT NULL, "
                               "dibujo TEXT NOT NULL, orden INTEGER)")))
        return failed(q, QStringLiteral("no se puede crear la lista de la clase"), error);
    if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS ajustes (clave TEXT PRIMARY KEY, valor TEXT)")))
        return failed(q, QStringLiteral("no se pueden crear los ajustes del aula"), error);
    return true;
}

bool readLearners(QSqlDatabase &db, QList<classroom::Learner> *learners, QString *error)
{
    learners->clear();
    if (!hasTable(db, QStringLiteral("alumnos")))
        return true;
    QSqlQuery q(db);
    // Ordering by orden, then rowid, restores the list order writeLearners stored; rowid breaks
    // ties, including null orden.
    if (!q.exec(QStringLiteral("SELECT id, nombre, dibujo FROM alumnos ORDER BY orden, rowid")))
        return failed(q, QStringLiteral("no se puede leer la lista de la clase"), error);
    while (q.next()) {
        classroom::Learner l{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
        // Rows with an empty id or a blank name are dropped without error.
        if (!l.id.isEmpty() && !l.name.trimmed().isEmpty())
            learners->append(l);
    }
    return true;
}

bool readSettings(QSqlDatabase &db, ClassroomSettings *settings, QString *error)
{
    *settings = {};
    if (!hasTable(db, QStringLiteral("ajustes")))
        return true;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT clave, valor FROM ajustes")))
        return failed(q, QStringLiteral("no se pueden leer los ajustes del aula"), error);
    QHash<QString, QString> rows;
    // clave is the primary key, so each key comes at most once.
    while (q.next())
        rows.insert(q.value(0).toString(), q.value(1).toString());
    *settings = settingsFromRows(rows);
    return true;
}

bool writeLearners(QSqlDatabase &db, const QList<classroom::Learner> &learners, QString *error)
{
    QSqlQuery q(db);
    // All rows go first, so the table ends up holding exactly the given list.
    if (!q.exec(QStringLiteral("DELETE FROM alumnos")))
        return failed(q, QStringLiteral("no se puede guardar la lista de la clase"), error);
    q.prepare(QStringLiteral("INSERT INTO alumnos (id, nombre, dibujo, orden) VALUES (?, ?, ?, ?)"));
    for (qsizetype i = 0; i < learners.size(); ++i) {
        q.addBindValue(learners[i].id);
        q.addBindValue(learners[i].name);
        q.addBindValue(learners[i].picture);
        // orden is the list index (0, 1, 2, ...), which readLearners sorts by.
        q.addBindValue(qint64(i));
        // Writing stops at the first failed learner, whose name goes into the message.
        if (!q.exec())
            return failed(q, QStringLiteral("no se puede guardar «%1» en la lista de la clase").arg(learners[i].name),
                          error);
    }
    return true;
}

bool writeSettings(QSqlDatabase &db, const ClassroomSettings &settings, QString *error)
{
    QSqlQuery q(db);
    // INSERT OR REPLACE overwrites each key settingsRows gives; rows with other keys stay in the
    // table.
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO ajustes (clave, valor) VALUES (?, ?)"));
    for (const auto &[key, value] : settingsRows(settings)) {
        q.addBindValue(key);
        q.addBindValue(value);
        if (!q.exec())
            return failed(q, QStringLiteral("no se pueden guardar los ajustes del aula"), error);
    }
    return true;
}

} // namespace korivanta::wordstore
