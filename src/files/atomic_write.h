// Writing a file so that a failure or a crash leaves nothing half written:
// the bytes go into a new hidden file beside the target, made exclusively
// (O_EXCL, never through a link), written in full (again after EINTR),
// synced, and renamed over the target; the folder is synced last, so the
// rename itself is on the disk. A reader sees the old file or the whole new
// one, never a mix.
//
// Below `top` (the school's folder) the target's folder is reached from folder
// handles without following links (folder_below.h); an empty `top`, or a
// target that is not below it, is reached by its path. Every failure is told
// in Spanish.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace korivanta::files {

// Writes all `size` bytes to `fd`, again after an interrupted write: 0, or
// the errno of the failure.
int writeAll(int fd, const char *data, qsizetype size);

// Writes `bytes` to a file that must not exist yet, and syncs it to the disk.
// On failure nothing is left at `path`; returns why (errorText), or empty. A
// group-writable file gets mode 0664 whatever the umask, else the umask's
// share of 0644.
QString writeNewFile(const QString &path, const QByteArray &bytes, bool groupWritable = false, const QString &top = {});

// What fills the hidden file before it replaces the target: writes to `fd`
// and returns 0, or the errno of the failure.
using Filler = std::function<int(int fd)>;

// Replaces `path` in one step with what `fill` writes: into a new hidden file
// beside it, named `prefix` and six random letters, with mode `mode`; synced,
// renamed over `path`, and the folder synced. Returns why it failed, or
// empty; on failure `path` is as it was and nothing is left beside it.
QString replaceFile(const QString &path, const QString &prefix, int mode, const Filler &fill, const QString &top = {});

// replaceFile with these bytes.
QString replaceWithBytes(const QString &path, const QByteArray &bytes, const QString &prefix, int mode,
                         const QString &top = {});

// replaceFile with a copy of `made` (a file in this program's own private
// folder, such as a database SQLite just wrote).
QString placeFile(const QString &made, const QString &path, const QString &prefix, int mode, const QString &top = {});

// The last step for a file some library wrote under a temporary name beside
// `path` (a zip archive): syncs it, renames it over `path` and syncs the
// folder. Returns 0, or the errno of the failure (the temporary file is then
// removed).
int renameIntoPlace(const QString &temporary, const QString &path);

} // namespace korivanta::files
