// Writing CSV the way the word lists and the class's files are read back
// (wordstore/csv.h): comma-separated, a field quoted when it must be.
#pragma once

#include <QString>
#include <QStringList>

namespace korivanta::files {

// One field, quoted (its quotes doubled) when it holds a comma, a quote, a
// line break or spaces at its ends; else as it is.
QString csvField(const QString &text);

// The fields as one line, ending in a line feed.
QString csvLine(const QStringList &fields);

} // namespace korivanta::files
