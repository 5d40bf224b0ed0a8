// Gathering the classroom's progress: the record files of several computers
// (record_file.h), brought on a memory stick or found in a shared folder, are
// merged into one record file as the union of their records by id. A record
// is never changed, so the order of the files does not matter and merging a
// file again adds nothing.
//
// Every file is checked in full before anything is written: one that is not
// SQLite, of another program, of a newer version or damaged is refused with
// the reason, and none of its records is merged.
#pragma once

#include "classroom/play_record.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korivanta::classroom {

class RecordFile;

struct MergeResult {
    int added = 0;       // records new to the target
    QStringList refused; // why each refused file was refused, in Spanish
    QString error;       // the target could not be written: nothing was merged
};

// Reads every record of the record file at `path`, checked in full, without
// writing to it. Returns why the file is refused, in Spanish, or empty.
QString readRecordFile(const QString &path, QList<PlayRecord> *records);

// The record files in `folder`: every "avance-*.sqlite" that is a plain file
// and not a symbolic link, sorted by name.
QStringList recordFilesIn(const QString &folder);

// Merges the records of `files` into `target` (open) in one transaction. A
// file that is the target itself is skipped.
MergeResult mergeRecordFiles(RecordFile &target, const QStringList &files);

// mergeRecordFiles with the record files of `folder`.
MergeResult mergeRecordFolder(RecordFile &target, const QString &folder);

} // namespace korivanta::classroom
