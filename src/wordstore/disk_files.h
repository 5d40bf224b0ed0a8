// Writing the tools' files so that a failure leaves nothing half written and
// is told in Spanish ("no queda espacio en el disco").
#pragma once

#include "files/atomic_write.h"
#include "files/disk_error.h"
#include "files/folder_below.h"

#include <QByteArray>
#include <QString>

namespace korivanta::wordstore {

// The atomic writes and the safe reaching of the school's folder are the
// files library's (files/atomic_write.h, files/folder_below.h); the store's
// code names them here with the rest of its file operations.
using files::errorText;
using files::openFolderBelow;
using files::placeFile;
using files::untrustedText;
using files::writeNewFile;

// A folder that others may write in (the school's) is never trusted: the
// functions that take a `top` reach what is below it from opened folder
// handles, step by step, and refuse a link on the way instead of following
// it; the last name is never followed either. An empty `top`, or a path not
// below it, is reached by its path as usual.

// Makes a folder, mode 2775 (group-writable, new entries take its group)
// whatever the umask when `groupWritable`, else 0755 less the umask. Returns
// why it failed, or empty.
QString makeFolder(const QString &path, bool groupWritable, const QString &top = {});

// Renames a file to a name in the same folder that must not exist yet.
// Returns why it failed, or empty.
QString renameNew(const QString &from, const QString &to, const QString &top = {});

// Removes a file (never what a link points to), or an empty folder; false
// when it could not.
bool removeFile(const QString &path, const QString &top = {});
bool removeEmptyFolder(const QString &path, const QString &top = {});

// Removes the files of `folder` whose names start with `prefix`: the hidden
// copies a killed run left behind.
void removeFilesStartingWith(const QString &folder, const QString &prefix, const QString &top = {});

// The first thing in the tree under `top` that is neither a plain file nor a
// folder (a link, a FIFO, a device), told in Spanish; empty when there is
// none or `top` does not exist. The tree is walked from opened handles.
QString untrustedEntry(const QString &top);

// Flushes a file or folder to the disk (a folder: the names it holds).
bool syncPath(const QString &path, bool folder);

} // namespace korivanta::wordstore
