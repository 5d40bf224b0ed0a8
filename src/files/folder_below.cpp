/*
 * Opens a folder below the school's top folder one name at a time, using openat with O_NOFOLLOW,
 * so a link placed inside is refused instead of followed. locate splits a path into that folder's
 * descriptor and the last name, which the *at() calls in atomic_write then use. UniqueFd owns each
 * descriptor along the way and closes it, and release hands the final one to the caller. A folder
 * outside top is opened by its path.
 */
#include "files/folder_below.h"

#include "files/disk_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korivanta::files {

UniqueFd::~UniqueFd()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// Closes the held descriptor before taking the other's. The self check keeps a self-move from
// closing the descriptor that would be kept.
UniqueFd &UniqueFd::operator=(UniqueFd &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.release();
    }
    return *this;
}

namespace {

// Compares strings only, after the caller's cleanPath. The added slash keeps /a/bc from counting
// as below /a/b.
bool below(const QString &top, const QString &path)
{
    return !top.isEmpty() && (path == top || path.startsWith(top + QLatin1Char('/')));
}

} // namespace

int openFolderBelow(const QString &top, const QString &folder, QString *error)
{
    const QString cleanTop = QDir::cleanPath(top);
    const QString cleanFolder = QDir::cleanPath(folder);
    // A folder outside top, or any folder when top is empty, is opened by its path, following
    // links.
    if (!below(cleanTop, cleanFolder)) {
        const int fd = ::open(QFile::encodeName(cleanFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            *error = QStringLiteral("no se puede abrir la carpeta «%1»: %2").arg(cleanFolder, errorText(errno));
        return fd;
    }
    // The top itself is the school's folder, which only root places; nothing
    // under it is followed if it is a link.
    UniqueFd current(::open(QFile::encodeName(cleanTop).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (current.get() < 0) {
        *error = QStringLiteral("no se puede abrir la carpeta «%1»: %2").arg(cleanTop, errorText(errno));
        return -1;
    }
    QString reached = cleanTop;
    // The part after top is split into names: top /s and folder /s/x/y give x, then y. A folder
    // equal to top gives no names, so top's own descriptor is returned.
    const QStringList parts = cleanFolder.mid(cleanTop.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        reached += QLatin1Char('/') + part;
        // Each step opens only a real directory under the current handle. O_NOFOLLOW makes a link
        // fail with ELOOP.
        const int next = ::openat(current.get(), QFile::encodeName(part).constData(),
                                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            const int failure = errno;
            struct stat st {};
            // A link (ELOOP), a non-folder on the way (ENOTDIR), or a name that exists but is not
            // a folder gets the untrusted-path message. Other failures, such as a missing folder,
            // get the plain errno text.
            if (failure == ELOOP || failure == ENOTDIR ||
                (::fstatat(current.get(), QFile::encodeName(part).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                 !S_ISDIR(st.st_mode)))
                *error = untrustedText(reached);
            else
                *error = QStringLiteral("no se puede abrir la carpeta «%1»: %2").arg(reached, errorText(failure));
            return -1;
        }
        // The move assignment closes the previous folder's descriptor.
        current = UniqueFd(next);
    }
    // release keeps the destructor from closing the descriptor handed to the caller.
    return current.release();
}

FolderEntry locate(const QString &path, const QString &top)
{
    FolderEntry entry;
    const QFileInfo info(path);
    // The last name is encoded to bytes for the *at() calls. The folder is taken as an absolute
    // path so that below() can compare it with top.
    entry.name = QFile::encodeName(info.fileName());
    entry.folder = UniqueFd(openFolderBelow(top, info.absolutePath(), &entry.error));
    return entry;
}

QString untrustedText(const QString &path)
{
    return QStringLiteral(
               "«%1» no es un archivo ni una carpeta común sino un enlace u otra cosa que alguien puso en "
               "la carpeta de las palabras de la escuela; por seguridad no se escribe, cambia ni borra nada a "
               "través de él (bórrelo y vuelva a intentarlo)")
        .arg(path);
}

} // namespace korivanta::files
