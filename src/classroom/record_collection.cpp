#include "classroom/record_collection.h"

#include "classroom/record_file.h"

#include <QFileInfo>
#include <QSet>
#include <QSettings>

#include <algorithm>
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
    for (const QString &file : {sources.ownFile, sources.importedFile})
        if (!file.isEmpty() && QFileInfo::exists(file))
            files << file;
    CollectedRecords collected;
    for (const QString &folder : sources.folders) {
        if (!QFileInfo(folder).isDir())
            collected.refused << QStringLiteral("No se encuentra la carpeta «%1».").arg(folder);
        else
            files << recordFilesIn(folder);
    }

    QSet<QString> seenFiles, seenIds;
    for (const QString &file : files) {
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

} // namespace korivanta::classroom
