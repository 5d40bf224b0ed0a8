// Runs one SQL statement on a file, as any SQLite program could: for tests
// that spoil or age a file behind the program's back.
#pragma once

#include <QString>

namespace korivanta::test {

// True when the file opened and the statement ran.
bool runSqlOn(const QString &file, const QString &sql);

} // namespace korivanta::test
