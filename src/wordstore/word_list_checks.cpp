/*
 * Reads a word list's heading into a ListColumns, matching each heading to a column through an
 * alias table without regard to accents or case, and collecting a problem for each unknown,
 * repeated or missing column. That ListColumns is then passed to checkRowWord for every row, which
 * fetches fields by column name and checks the word. fileNamesProblem checks a row's picture and
 * sound names for control characters.
 */
#include "wordstore/word_list_checks.h"

#include "rules/word_rules.h"

#include <algorithm>

namespace korivanta::wordstore {

namespace {

// The column names a word list's heading may use for each column, compared
// without accents and in any case: the tool's own names and Spanish ones.
struct ColumnAlias {
    const char *column;
    const char *heading;
};
// Several headings map to one column, so "aymara" and "palabra" in the same heading count as the
// same column given twice.
constexpr ColumnAlias kColumnAliases[] = {
    {"nom_ay", "nom_ay"},
    {"nom_ay", "aymara"},
    {"nom_ay", "palabra en aymara"},
    {"nom_ay", "palabra"},
    {"nom_esp", "nom_esp"},
    {"nom_esp", "castellano"},
    {"nom_esp", "espanol"},
    {"nom_esp", "palabra en castellano"},
    {"categoria", "categoria"},
    {"dibujo", "dibujo"},
    {"dibujo", "imagen"},
    {"sonido", "sonido"},
    {"sonido", "audio"},
    {"sonido", "voz"},
};

// The column a heading names ("Categoría" -> "categoria"), or empty.
QString columnFor(const QString &heading)
{
    // NFD splits accented letters, and dropping the non-spacing marks leaves the base letters. So
    // "Categoría" becomes "Categoria", and then simplified and case-folded it becomes "categoria".
    QString plain;
    for (const QChar c : heading.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            plain += c;
    plain = plain.simplified().toCaseFolded();
    for (const ColumnAlias &a : kColumnAliases)
        if (plain == QLatin1String(a.heading))
            return QString::fromLatin1(a.column);
    return {};
}

bool blankRow(const QStringList &fields)
{
    return std::all_of(fields.cbegin(), fields.cend(), [](const QString &f) { return f.trimmed().isEmpty(); });
}

} // namespace

QString ListColumns::field(const QStringList &fields, const QString &column) const
{
    // value() gives an empty string when a short row lacks this index. NFC makes composed and
    // decomposed spellings of the same text equal.
    return index.contains(column) ? fields.value(index[column]).trimmed().normalized(QString::NormalizationForm_C)
                                  : QString();
}

ListColumns readHeading(const QStringList &heading)
{
    const QStringList known = {QStringLiteral("nom_ay"), QStringLiteral("nom_esp"), QStringLiteral("categoria"),
                               QStringLiteral("dibujo"), QStringLiteral("sonido")};
    ListColumns columns;
    // Kept so checkRowWord can refuse rows with more fields than the heading. Shorter rows pass,
    // and their missing fields read as empty.
    columns.count = heading.size();
    for (int i = 0; i < heading.size(); ++i) {
        const QString name = columnFor(heading[i]);
        if (name.isEmpty())
            columns.problems << QStringLiteral("columna desconocida «%1» (las columnas son: %2)")
                                    .arg(heading[i], known.join(QStringLiteral(", ")));
        else if (columns.index.contains(name))
            columns.problems << QStringLiteral("la columna «%1» está dos veces").arg(name);
        else
            columns.index.insert(name, i);
    }
    // The first three of `known` (nom_ay, nom_esp, categoria) are required, so its order matters.
    // The picture and sound columns may be left out.
    for (const QString &required : known.mid(0, 3))
        if (!columns.index.contains(required))
            columns.problems << QStringLiteral("falta la columna «%1» (el encabezado debe ser "
                                               "nom_ay,nom_esp,categoria y, si se quiere, dibujo y sonido)")
                                    .arg(required);
    return columns;
}

RowWord checkRowWord(const QStringList &fields, const ListColumns &columns)
{
    RowWord row;
    // Checked before the field count, so ",,,,,," is skipped as blank even under a five-column
    // heading.
    if (blankRow(fields)) {
        row.blank = true;
        return row;
    }
    if (fields.size() > columns.count) {
        row.problem = QStringLiteral("la fila tiene %1 campos y el encabezado %2 (¿falta poner entre comillas un "
                                     "texto con coma?)")
                          .arg(fields.size())
                          .arg(columns.count);
        return row;
    }
    wordstore::Word &w = row.word;
    w.nomAy = rules::keyboardWord(columns.field(fields, QStringLiteral("nom_ay")));
    w.nomEsp = columns.field(fields, QStringLiteral("nom_esp"));
    w.categoria = columns.field(fields, QStringLiteral("categoria"));
    // A recognised category is replaced by its key. Otherwise the text stays as typed for
    // checkWord to judge.
    if (const QString key = rules::categoryKeyFor(w.categoria); !key.isEmpty())
        w.categoria = key;
    row.picture = columns.field(fields, QStringLiteral("dibujo"));
    row.sound = columns.field(fields, QStringLiteral("sonido"));
    row.problem = rules::checkWord(w.nomAy, w.nomEsp, w.categoria);
    return row;
}

QString fileNamesProblem(const RowWord &row)
{
    // Both names are checked in one call, so the message does not say which of the two is at
    // fault.
    const QString control = rules::controlCharacterProblem(row.picture + row.sound);
    return control.isEmpty() ? QString() : QStringLiteral("el nombre de archivo %1").arg(control);
}

} // namespace korivanta::wordstore
