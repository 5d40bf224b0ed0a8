/*
 * Maps errno values to Spanish sentences for a teacher. The common disk failures have their own
 * wording, and any other value falls back to the C library's text.
 */
#include "files/disk_error.h"

#include <cerrno>
#include <cstring>

namespace korivanta::files {

QString errorText(int errnum)
{
    switch (errnum) {
    case ENOSPC: return QStringLiteral("no queda espacio en el disco");
    case EDQUOT: return QStringLiteral("se acabó el espacio en disco permitido a este usuario");
    // EACCES and EPERM are both shown as a lack of permission to write.
    case EACCES:
    case EPERM: return QStringLiteral("no hay permiso para escribir allí");
    case EROFS: return QStringLiteral("el disco es de solo lectura");
    case EIO: return QStringLiteral("error de lectura o escritura en el disco");
    case EEXIST: return QStringLiteral("ya existe un archivo con ese nombre");
    case ENOENT: return QStringLiteral("la carpeta no existe");
    // The text from strerror depends on the process locale and is decoded with fromLocal8Bit.
    default: return QString::fromLocal8Bit(std::strerror(errnum));
    }
}

} // namespace korivanta::files
