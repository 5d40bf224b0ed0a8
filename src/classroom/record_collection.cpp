/*
 * Gathers the play records the class report shows and manages the teacher's own files.
 * collectRecords reads this computer's file, the imported file and every record file of the named
 * folders, keeping each file and each record id once. importRecords merges chosen files into the
 * imported file, and deleteLearnerRecords touches only the own and imported files.
 * exportRecordFile copies the own file out in one piece. The folder list lives in this account's
 * settings under the report's own organization and application names.
 */
#include "classroom/record_collection.h"

#include "classroom/record_file.h"
#include "classroom/record_merge.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>
#include <tuple>

namespace korivanta::classroom {

namespace {

const QString kFoldersKey = QStringLiteral("avance/carpetas");

// This account's settings of the report, apart from the game's and the editor's.
const QString kOrganization = QStringLiteral("korivanta");
const QString kApplication = QStringLiteral("avance");

} // namespace

QString importedRecordFilePath()
{
    return recordFolder() + QStringLiteral("/avance-importado.sqlite");
}

CollectedRecords collectRecords(const RecordSources &sources)
{
    QStringList files;
    // The own and imported files come first, so when a record id also appears in a folder's file,
    // the copy read from them is the one kept.
    for (const QString &file : {sources.ownFile, sources.importedFile})
        if (!file.isEmpty() && QFileInfo::exists(file))
            files << file;
    CollectedRecords collected;
    for (const QString &folder : sources.folders) {
        // A missing folder is reported and skipped; the remaining folders are still read.
        if (!QFileInfo(folder).isDir())
            collected.refused << QStringLiteral("No se encuentra la carpeta «%1».").arg(folder);
        else
            files << recordFilesIn(folder);
    }

    QSet<QString> seenFiles, seenIds;
    for (const QString &file : files) {
        // Comparing canonical paths reads a file only once even when it is reached twice, as when
        // a named folder is the record folder itself.
        const QString canonical = QFileInfo(file).canonicalFilePath();
        if (seenFiles.contains(canonical))
            continue;
        seenFiles.insert(canonical);
        QList<PlayRecord> records;
        if (QString why = readRecordFile(file, &records); !why.isEmpty()) {
            collected.refused << why;
            continue;
        }
        ++collected.files;
        for (PlayRecord &r : records)
            if (!seenIds.contains(r.id)) {
                seenIds.insert(r.id);
                collected.records.append(std::move(r));
            }
    }
    // Sorting by time, then id, gives the same order whatever order the files were read in.
    std::sort(collected.records.begin(), collected.records.end(), [](const PlayRecord &a, const PlayRecord &b) {
        return std::tie(a.playedAt, a.id) < std::tie(b.playedAt, b.id);
    });
    return collected;
}

MergeResult importRecords(const RecordSources &sources, const QStringList &paths)
{
    QStringList files;
    for (const QString &path : paths)
        files << (QFileInfo(path).isDir() ? recordFilesIn(path) : QStringList{path});
    RecordFile target(sources.importedFile);
    MergeResult result;
    // Opening the target makes it when missing; if that fails nothing is merged.
    if (QString e = target.open(); !e.isEmpty()) {
        result.error = e;
        return result;
    }
    // The own file is already read by the report: importing it adds nothing.
    files.removeIf([&](const QString &f) {
        return QFileInfo::exists(sources.ownFile) &&
               QFileInfo(f).canonicalFilePath() == QFileInfo(sources.ownFile).canonicalFilePath();
    });
    return mergeRecordFiles(target, files);
}

QString deleteLearnerRecords(const RecordSources &sources, const QString &learnerId)
{
    // Stops at the first failure, so the own file may already have lost the learner's rows when
    // the imported file reports an error.
    for (const QString &path : {sources.ownFile, sources.importedFile}) {
        if (path.isEmpty() || !QFileInfo::exists(path))
            continue;
        RecordFile file(path);
        if (QString e = file.open(); !e.isEmpty())
            return e;
        if (QString e = file.removeLearner(learnerId); !e.isEmpty())
            return e;
    }
    return {};
}

QStringList savedReportFolders()
{
    const QSettings settings(kOrganization, kApplication);
    return settings.value(kFoldersKey).toStringList();
}

void saveReportFolders(const QStringList &folders)
{
    QSettings settings(kOrganization, kApplication);
    settings.setValue(kFoldersKey, folders);
}

QString exportRecordFile(const QString &own, const QString &target)
{
    if (!QFileInfo::exists(own))
        return QStringLiteral("esta cuenta no tiene jugadas guardadas (%1).").arg(QDir::toNativeSeparators(own));
    const QFileInfo targetInfo(target);
    if (targetInfo.exists()) {
        QList<PlayRecord> ignored;
        // An existing target is replaced only when it reads as a record file, so any other file at
        // that name is kept.
        if (!targetInfo.isFile() || !readRecordFile(target, &ignored).isEmpty())
            return QStringLiteral("el archivo «%1» ya existe y no es un archivo de avance: no se reemplaza.")
                .arg(QDir::toNativeSeparators(target));
        if (targetInfo.canonicalFilePath() == QFileInfo(own).canonicalFilePath())
            return QStringLiteral("«%1» es el mismo archivo de avance de esta cuenta.")
                .arg(QDir::toNativeSeparators(target));
    }
    RecordFile file(own);
    if (QString e = file.open(); !e.isEmpty())
        return e;

    // The temporary copy sits beside the target so the final rename stays within one folder.
    QTemporaryFile copy(targetInfo.absolutePath() + QStringLiteral("/.avance-XXXXXX.sqlite"));
    if (!copy.open())
        return QStringLiteral("no se puede escribir en la carpeta «%1».")
            .arg(QDir::toNativeSeparators(targetInfo.absolutePath()));
    // Closed and left empty, because SQLite's VACUUM INTO writes only to a file that is missing or
    // empty.
    copy.close();
    QSqlQuery q(file.db());
    q.prepare(QStringLiteral("VACUUM INTO ?"));
    q.addBindValue(copy.fileName());
    if (!q.exec())
        return QStringLiteral("no se pudo copiar el archivo de avance: %1").arg(q.lastError().text());
    // Only the finished copy is renamed onto the target, so the target never holds a half-written
    // copy.
    if (std::rename(QFile::encodeName(copy.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return QStringLiteral("no se pudo guardar «%1».").arg(QDir::toNativeSeparators(target));
    // After the rename the temporary name no longer exists. On any earlier return the temporary
    // file is still removed.
    copy.setAutoRemove(false);
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return {};
}

} // namespace korivanta::classroom
