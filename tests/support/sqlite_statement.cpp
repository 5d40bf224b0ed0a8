/*
 * Opens the file writable through the program's own SqliteConnection and runs one statement; false
 * when the open fails or the statement fails.
 */
#include "sqlite_statement.h"

#include "database/sqlite_file.h"

#include <QSqlQuery>

namespace korivanta::test {

bool runSqlOn(const QString &file, const QString &sql)
{
    database::SqliteConnection c(QStringLiteral("prueba-"), file, {.readOnly = false});
    if (c.open() != database::SqliteConnection::Opened::Yes)
        return false;
    QSqlQuery q(c.db());
    return q.exec(sql);
}

} // namespace korivanta::test
