// The teacher's collection of play records, which the class report reads:
// this computer's record file, the records the teacher imported (merged into
// one file of their own beside it), and every record file of the folders the
// teacher named (a folder that a synchroniser or a school's network share
// fills with the record file of each computer of a lab). Nothing is written
// to those folders: each computer writes only its own file there.
#pragma once

#include "classroom/play_record.h"
#include "classroom/record_file.h"
#include "classroom/record_merge.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korivanta::classroom {

// The file the teacher's imports are merged into, beside this computer's
// record file: "<record folder>/avance-importado.sqlite".
QString importedRecordFilePath();

struct RecordSources {
    QString ownFile = recordFilePath();
    QString importedFile = importedRecordFilePath();
    QStringList folders; // every "avance-*.sqlite" in them is read
};

struct CollectedRecords {
    QList<PlayRecord> records; // each record once, oldest first
    QStringList refused;       // why a file was not read, in Spanish
    int files = 0;             // record files read
};

// Reads every record of the sources. A missing own or imported file is no
// problem (nothing was played or imported yet); a file that cannot be read is
// named in `refused` and the others are still read.
CollectedRecords collectRecords(const RecordSources &sources);

// Merges the record files `paths` (a file, or a folder of record files) into
// the imported file, made when missing. Refused files add nothing.
MergeResult importRecords(const RecordSources &sources, const QStringList &paths);

// Deletes every record of one learner from the own and imported files (the
// files of the folders belong to other computers and are left alone). Returns
// why it failed, in Spanish, or empty.
QString deleteLearnerRecords(const RecordSources &sources, const QString &learnerId);

// The folders the report reads, as kept in this account's settings.
// Writes a consistent copy of the record file `own` (this account's) to `target`
// (SQLite's VACUUM INTO, into a new file beside it, then renamed into place),
// so that a copy is never half written, even while the game plays. A target
// that exists is replaced only when it is a record file. Returns why it
// failed, in Spanish, or empty.
QString exportRecordFile(const QString &own, const QString &target);

QStringList savedReportFolders();
void saveReportFolders(const QStringList &folders);

} // namespace korivanta::classroom
