/*
 * Classifies what a path names from its stat mode and names each kind in Spanish for messages.
 * kindAt runs stat and passes the mode to kindOfMode.
 */
#include "files/file_kind.h"

#include <QFile>

#include <cerrno>

#include <sys/stat.h>

namespace korivanta::files {

FileKind kindOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return FileKind::Regular;
    if (S_ISDIR(mode))
        return FileKind::Directory;
    if (S_ISFIFO(mode))
        return FileKind::Fifo;
    if (S_ISSOCK(mode))
        return FileKind::Socket;
    // Character devices and block devices share one kind.
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return FileKind::Device;
    return FileKind::Other;
}

PathKind kindAt(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        return {kindOfMode(st.st_mode), 0};
    // errno is saved at once, before anything else can change it. Only ENOENT counts as Missing;
    // any other stat failure, such as ELOOP or EACCES, is Other and keeps its errno.
    const int error = errno;
    return {error == ENOENT ? FileKind::Missing : FileKind::Other, error};
}

QString kindName(FileKind kind)
{
    switch (kind) {
    case FileKind::Missing: return QStringLiteral("nada");
    case FileKind::Regular: return QStringLiteral("un archivo");
    case FileKind::Directory: return QStringLiteral("una carpeta");
    case FileKind::Fifo: return QStringLiteral("una tubería con nombre, FIFO");
    case FileKind::Socket: return QStringLiteral("un socket");
    case FileKind::Device: return QStringLiteral("un dispositivo");
    // Other breaks out of the switch to the generic wording below, which also covers any value
    // outside the enum.
    case FileKind::Other: break;
    }
    return QStringLiteral("algo que no es un archivo");
}

} // namespace korivanta::files
