/*
 * Does the store's file operations with the POSIX *at calls on a folder handle from files::locate,
 * so the last step to a name is taken from an opened parent folder rather than by a fresh path
 * lookup. Each operation locates the parent of its target and then acts on the name inside it.
 * Failures come back as Spanish text from errorText or untrustedText, or as false. untrustedEntry
 * walks a whole tree the same way from handles, and syncPath flushes a file or folder to the disk.
 */
#include "wordstore/disk_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace korivanta::wordstore {

namespace {

using files::FolderEntry;
using files::locate;
using files::UniqueFd;

} // namespace

QString makeFolder(const QString &path, bool groupWritable, const QString &top)
{
    const FolderEntry place = locate(path, top);
    // locate reports failure with a negative handle and its own reason.
    if (place.folder.get() < 0)
        return place.error;
    // mkdirat applies the umask, so in the group-writable case the mode is set again below; 02775
    // is setgid plus rwxrwxr-x.
    if (::mkdirat(place.folder.get(), place.name.constData(), groupWritable ? 02775 : 0755) != 0)
        return errorText(errno);
    if (!groupWritable)
        return {};
    // The mode is set on the folder just made, reached without following a
    // link that someone may have put in its place meanwhile.
    const UniqueFd made(
        ::openat(place.folder.get(), place.name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (made.get() < 0)
        return untrustedText(QDir::cleanPath(path));
    // errno is saved first because unlinkat may overwrite it. The half-set folder is then removed
    // so that no folder with the wrong mode is left behind.
    if (::fchmod(made.get(), 02775) != 0) {
        const int failure = errno;
        ::unlinkat(place.folder.get(), place.name.constData(), AT_REMOVEDIR);
        return errorText(failure);
    }
    return {};
}

QString renameNew(const QString &from, const QString &to, const QString &top)
{
    const FolderEntry place = locate(to, top);
    if (place.folder.get() < 0)
        return place.error;
    // Both names are resolved in the one located folder, so a source in another folder is refused
    // as EXDEV before anything moves.
    if (QFileInfo(from).absolutePath() != QFileInfo(to).absolutePath())
        return errorText(EXDEV);
    const QByteArray fromName = QFile::encodeName(QFileInfo(from).fileName());
    // RENAME_NOREPLACE makes the call fail with EEXIST instead of overwriting an existing target.
    if (::renameat2(place.folder.get(), fromName.constData(), place.folder.get(), place.name.constData(),
                    RENAME_NOREPLACE) != 0)
        return errorText(errno);
    return {};
}

bool removeFile(const QString &path, const QString &top)
{
    const FolderEntry place = locate(path, top);
    // Flag 0 removes only a non-folder; a link is removed itself, never its target.
    return place.folder.get() >= 0 && ::unlinkat(place.folder.get(), place.name.constData(), 0) == 0;
}

void removeFilesStartingWith(const QString &folder, const QString &prefix, const QString &top)
{
    const QDir dir(folder);
    // Hidden and system files are listed too; each goes through removeFile so the `top` rule
    // holds, and failures are ignored.
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (name.startsWith(prefix))
            removeFile(dir.absoluteFilePath(name), top);
}

bool removeEmptyFolder(const QString &path, const QString &top)
{
    const FolderEntry place = locate(path, top);
    return place.folder.get() >= 0 && ::unlinkat(place.folder.get(), place.name.constData(), AT_REMOVEDIR) == 0;
}

QString untrustedEntry(const QString &top)
{
    struct stat st {};
    const QByteArray topName = QFile::encodeName(QDir::cleanPath(top));
    // A `top` that lstat cannot reach, for instance a missing one, reports nothing.
    if (::lstat(topName.constData(), &st) != 0)
        return {};
    // lstat does not follow links, so a link or other non-folder at `top` itself is reported.
    if (!S_ISDIR(st.st_mode))
        return untrustedText(QDir::cleanPath(top));
    // Depth first, each folder opened from its parent's handle.
    struct Pending {
        int fd;
        QString path;
    };
    std::vector<Pending> pending;
    // If `top` cannot be opened as a folder without following a link, the walk reports nothing.
    const int first = ::open(topName.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (first < 0)
        return {};
    pending.push_back({first, QDir::cleanPath(top)});
    QString found;
    while (!pending.empty()) {
        // Taking from the back of the vector makes the walk depth first.
        const Pending folder = pending.back();
        pending.pop_back();
        // fdopendir takes over the handle and closedir closes it later; on failure the handle is
        // closed here.
        DIR *dir = ::fdopendir(folder.fd);
        if (!dir) {
            ::close(folder.fd);
            continue;
        }
        while (found.isEmpty()) {
            const struct dirent *entry = ::readdir(dir);
            if (!entry)
                break;
            const QByteArray name(entry->d_name);
            if (name == "." || name == "..")
                continue;
            const QString path = folder.path + QLatin1Char('/') + QFile::decodeName(name);
            // AT_SYMLINK_NOFOLLOW makes a link show up as a link, which then falls into the
            // non-regular case below.
            if (::fstatat(::dirfd(dir), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue; // gone meanwhile
            if (S_ISDIR(st.st_mode)) {
                const int fd =
                    ::openat(::dirfd(dir), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                // ELOOP or ENOTDIR means the name stopped being a plain folder between fstatat and
                // openat. Other errors, such as EACCES, skip the folder silently.
                if (fd >= 0)
                    pending.push_back({fd, path});
                else if (errno == ELOOP || errno == ENOTDIR)
                    found = untrustedText(path);
            } else if (!S_ISREG(st.st_mode)) {
                found = untrustedText(path);
            }
        }
        ::closedir(dir);
        if (!found.isEmpty())
            break;
    }
    // Handles of folders left unvisited when the walk stops early are closed here.
    for (const Pending &p : pending)
        ::close(p.fd);
    return found;
}

bool syncPath(const QString &path, bool folder)
{
    // A folder is opened with O_DIRECTORY so that fsync flushes the names it holds.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace korivanta::wordstore
