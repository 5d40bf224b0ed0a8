// What kind of thing a path names, so that a reader can refuse anything but a
// regular file before it opens it (a named pipe would block an open for
// reading forever, a device could be endless) and say in Spanish what it
// found instead. The game's words database and the media checks both ask.
#pragma once

#include <QString>

#include <sys/types.h>

namespace korivanta::files {

enum class FileKind { Missing, Regular, Directory, Fifo, Socket, Device, Other };

// The kind of a file from its mode (st_mode of stat or fstat).
FileKind kindOfMode(mode_t mode);

// The kind of what `path` names, following links. When stat fails, `kind` is
// Missing for a path that leads nowhere (ENOENT) and Other otherwise, and
// `error` holds the errno (ELOOP, EACCES, ENOTDIR...).
struct PathKind {
    FileKind kind = FileKind::Missing;
    int error = 0;
};
PathKind kindAt(const QString &path);

// "una carpeta", "una tubería con nombre, FIFO"...: what lies there instead
// of a file, for a sentence of the form "hay %1".
QString kindName(FileKind kind);

} // namespace korivanta::files
