// The checks of a teacher's word list that need nothing but its text: its
// heading (which columns, by the tool's names or Spanish ones) and each row's
// word (its fields, spelling, category, the file names it gives). Pure
// functions, so that every message is pinned by a table; the import adds
// what needs the disk and the database (the files named, the words there).
//
// Messages are Spanish phrases without the "<list>, línea N: " the import
// puts before them.
#pragma once

#include "wordstore/words_db.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace korivanta::wordstore {

// The columns a heading gives: each known column's index.
struct ListColumns {
    QHash<QString, int> index; // "nom_ay", "nom_esp", "categoria", "dibujo", "sonido"
    qsizetype count = 0;       // fields in the heading
    QStringList problems;      // an unknown or repeated column, a missing one

    // A row's field for a column, trimmed and precomposed; empty when the
    // heading has no such column.
    QString field(const QStringList &fields, const QString &column) const;
};

// Reads a word list's heading: the three word columns, optionally dibujo and
// sonido, in any order, named by the tool's names or Spanish ones, compared
// without accents and in any case.
ListColumns readHeading(const QStringList &heading);

// One row checked on its own.
struct RowWord {
    bool blank = false;     // a row with nothing in it: skipped
    QString problem;        // why the row cannot be a word; empty when it can
    wordstore::Word word;   // nom_ay as the keyboard writes it, the category as its key
    QString picture, sound; // the file names the row gives (may be empty)
};

// The row's word: its field count against the heading's, then the word as
// the keyboard writes it, its category key (a teacher's name for it), and the
// word's rules (rules::checkWord).
RowWord checkRowWord(const QStringList &fields, const ListColumns &columns);

// Why the file names a row gives cannot be used (control characters), or empty.
QString fileNamesProblem(const RowWord &row);

} // namespace korivanta::wordstore
