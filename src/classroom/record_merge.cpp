/*
 * Reads the record files of other computers and merges them into one open record file. Each file
 * passes increasingly costly checks before its records are used: the SQLite header read without a
 * driver, a read-only open, SQLite's quick_check, the application id and version through
 * recordFileProblem, and finally readRecords, which rejects invalid rows. mergeRecordFiles keeps
 * the records of accepted files in memory and writes them to the target in one addMissing call. A
 * refused file adds only its reason to the result.
 */
#include "classroom/record_merge.h"

#include "classroom/record_file.h"
#include "database/sqlite_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

namespace korivanta::classroom {

namespace {

QString damaged(const QString &name)
{
    return QStringLiteral("El archivo de avance «%1» está dañado.").arg(name);
}

// QFileInfo gives an empty canonical path for a file that does not exist, so the existence checks
// keep two missing paths from comparing equal.
bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo fa(a), fb(b);
    return fa.exists() && fb.exists() && fa.canonicalFilePath() == fb.canonicalFilePath();
}

} // namespace

QString readRecordFile(const QString &path, QList<PlayRecord> *records)
{
    const QString name = QDir::toNativeSeparators(path);
    // The header is read before any connection, so a file that is not SQLite at all gets its own
    // message instead of a driver error.
    if (!database::readSqliteHeader(path).isSqlite)
        return QStringLiteral("El archivo «%1» no es un archivo de avance de KORIVANTA.").arg(name);
    // Default OpenOptions open read-only with a 30-second busy wait, so the source is never
    // written. The uniquely named connection is removed when `source` leaves the function.
    database::SqliteConnection source(QStringLiteral("avance-origen-"), path, database::OpenOptions{});
    if (source.open() != database::SqliteConnection::Opened::Yes)
        return QStringLiteral("No se pudo abrir el archivo de avance «%1».").arg(name);
    {
        QSqlQuery check(source.db());
        // A healthy database answers with exactly one row, "ok". Any other text, no row, or a
        // second row counts as damage.
        if (!check.exec(QStringLiteral("PRAGMA quick_check")) || !check.next() ||
            check.value(0).toString() != QLatin1String("ok") || check.next())
            return damaged(name);
    }
    if (QString problem = recordFileProblem(source.db(), path); !problem.isEmpty())
        return problem;
    if (!readRecords(source.db(), records))
        return damaged(name);
    return {};
}

QStringList recordFilesIn(const QString &folder)
{
    QStringList files;
    const QDir dir(folder);
    for (const QString &name :
         dir.entryList({QStringLiteral("avance-*.sqlite")}, QDir::Files | QDir::NoSymLinks, QDir::Name))
        files << dir.filePath(name);
    return files;
}

MergeResult mergeRecordFiles(RecordFile &target, const QStringList &files)
{
    MergeResult result;
    QList<PlayRecord> records;
    for (const QString &file : files) {
        // The target is open for writing, so it is not read again as a source.
        if (sameFile(file, target.path()))
            continue;
        QList<PlayRecord> fromFile;
        // A refused file's partly read records stay in `fromFile` and are dropped, so a file is
        // merged entirely or not at all.
        if (QString why = readRecordFile(file, &fromFile); !why.isEmpty())
            result.refused << why;
        else
            records << fromFile;
    }
    // With nothing to add, the target is not touched, so `error` stays empty and `added` stays 0.
    if (records.isEmpty())
        return result;

    result.error = target.addMissing(records, &result.added);
    return result;
}

MergeResult mergeRecordFolder(RecordFile &target, const QString &folder)
{
    return mergeRecordFiles(target, recordFilesIn(folder));
}

} // namespace korivanta::classroom
