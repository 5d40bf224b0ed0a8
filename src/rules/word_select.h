// A query of the words: every row of one table, or the rows a condition
// keeps. The game reads it page by page in rowid order (the order in which
// SQLite gives a plain query over one table of rowids): the statements for
// the first page and for the page after a rowid are put together from the
// table and the condition, never parsed back out of the query's text.
#pragma once

#include <QString>

namespace korivanta {

struct WordSelect {
    QString from;      // the table as the statement names it (bare or quoted)
    QString table;     // the table's own name
    QString condition; // the rows kept; empty: every row
    QString text;      // the statement as written, for reading it whole and for messages

    // "SELECT rowid, * FROM <from> WHERE [(<condition>) AND ]1 ORDER BY rowid LIMIT ?"
    QString firstPage() const;
    // The same, with "rowid > ?" in place of 1: the page after a rowid.
    QString nextPage() const;
};

// Every row of a table, named quoted: SELECT * FROM "<table>".
WordSelect wholeTable(const QString &table);

} // namespace korivanta
