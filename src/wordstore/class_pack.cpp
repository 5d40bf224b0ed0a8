/*
 * Turns a classroom into two CSV pack entries, reads them back from an unpacked pack's folder, and
 * hands the result to the school's store. readPackedClass reads the class list first and the
 * settings second, and stops at the first error. A file that is absent leaves its optional empty,
 * which is how a pack without a class is told apart from a broken one. importPackedClass builds on
 * that: when only settings came, it keeps the store's own learners and calls replaceClass once
 * with both.
 */
#include "wordstore/class_pack.h"

#include "files/csv_line.h"
#include "wordstore/class_tables.h"
#include "wordstore/csv.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace korivanta::wordstore {

namespace {

// The records of one of the pack's class files after its header, which must
// be `header`; nullopt when the file is not there.
std::optional<QList<CsvRecord>> readRecords(const QString &folder, const char *entry, const QStringList &header,
                                            QString *error)
{
    // The entry name is taken relative to the unpacked folder, beside the pack's word list.
    const QString path = QDir(folder).filePath(QString::fromLatin1(entry));
    // A missing file is not an error; nullopt tells the caller the pack never carried it, unlike
    // an empty list returned with `error` set.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    const CsvText text = readCsvFile(path, error);
    // This relies on `*error` being empty on entry, since readCsvFile only writes it on failure.
    if (!error->isEmpty())
        return QList<CsvRecord>{};
    QList<CsvRecord> records = parseCsvRecords(text.text, text.separator);
    // The header is matched after trimming and lowering, so " ID ,Nombre,DIBUJO" matches
    // "id,nombre,dibujo".
    QStringList first = records.isEmpty() ? QStringList() : records.first().fields;
    for (QString &f : first)
        f = f.trimmed().toLower();
    // An empty file gives an empty `first`, which never equals a header, so it is refused rather
    // than read as a class with no rows.
    if (first != header) {
        *error = QStringLiteral("«%1» no empieza con las columnas %2")
                     .arg(QString::fromLatin1(entry), header.join(QLatin1Char(',')));
        return QList<CsvRecord>{};
    }
    // Only the header row is dropped; what is left are the data rows with their file line numbers.
    records.removeFirst();
    return records;
}

} // namespace

QList<PackEntry> classPackEntries(const classroom::Classroom &room)
{
    // With no list and default settings there are no entries, so the pack reads later as one
    // without a class.
    if (!room.hasClassList() && room.settings == ClassroomSettings{})
        return {};
    // These column names must match the header that readPackedClass checks.
    QString list = files::csvLine({QStringLiteral("id"), QStringLiteral("nombre"), QStringLiteral("dibujo")});
    for (const classroom::Learner &l : room.learners)
        list += files::csvLine({l.id, l.name, l.picture});
    QString settings = files::csvLine({QStringLiteral("clave"), QStringLiteral("valor")});
    for (const auto &[key, value] : settingsRows(room.settings))
        settings += files::csvLine({key, value});
    return {{QString::fromLatin1(kClassListEntry), list.toUtf8()},
            {QString::fromLatin1(kSettingsEntry), settings.toUtf8()}};
}

PackedClass readPackedClass(const QString &folder)
{
    PackedClass packed;
    const auto records =
        readRecords(folder, kClassListEntry, {QStringLiteral("id"), QStringLiteral("nombre"), QStringLiteral("dibujo")},
                    &packed.error);
    if (!packed.error.isEmpty())
        return packed;
    if (records) {
        QList<classroom::Learner> learners;
        for (const CsvRecord &r : *records) {
            // Each class-list row must have exactly three fields; the record's starting line goes
            // into the message.
            if (r.fields.size() != 3) {
                packed.error = QStringLiteral("la línea %1 de «%2» no tiene tres columnas")
                                   .arg(r.line)
                                   .arg(QString::fromLatin1(kClassListEntry));
                return packed;
            }
            learners.append({r.fields[0], r.fields[1], r.fields[2]});
        }
        // A file holding only the header still sets an empty list, which replaces the class
        // instead of leaving it.
        packed.learners = learners;
    }
    const auto rows =
        readRecords(folder, kSettingsEntry, {QStringLiteral("clave"), QStringLiteral("valor")}, &packed.error);
    if (!packed.error.isEmpty())
        return packed;
    if (rows) {
        QHash<QString, QString> values;
        // Settings rows of any other width are skipped without error, unlike class-list rows; the
        // value is trimmed later by settingsFromRows.
        for (const CsvRecord &r : *rows)
            if (r.fields.size() == 2)
                values.insert(r.fields[0].trimmed(), r.fields[1]);
        packed.settings = settingsFromRows(values);
    }
    return packed;
}

QString importPackedClass(SchoolStore &store, const QString &folder, bool *brought)
{
    if (brought)
        *brought = false;
    const PackedClass packed = readPackedClass(folder);
    if (!packed.error.isEmpty())
        return packed.error;
    // Neither file is present, so nothing is imported and `brought` stays false.
    if (!packed.learners && !packed.settings)
        return {};
    QString error;
    // Without a class list, the store's current learners are read so that replaceClass keeps them.
    const QList<classroom::Learner> learners = packed.learners ? *packed.learners : store.learners(&error);
    if (!error.isEmpty())
        return error;
    error = store.replaceClass(learners, packed.settings);
    if (error.isEmpty() && brought)
        *brought = true;
    return error;
}

} // namespace korivanta::wordstore
