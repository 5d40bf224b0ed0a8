/*
 * Puts bytes on disk so that a reader sees either the old file or the whole new one. writeNewFile
 * and replaceFile both reach the target's folder through locate, create their file relative to
 * that folder handle with O_EXCL and O_NOFOLLOW, then write, fsync and close it, and remove their
 * own file on any failure. replaceFile then renames its hidden file over the target and syncs the
 * folder. replaceWithBytes and placeFile only pass replaceFile a filler that runs writeAll or a
 * read loop on the new descriptor. renameIntoPlace does the same closing steps, by plain paths,
 * for a temporary file some library already wrote.
 */
#include "files/atomic_write.h"

#include "files/disk_error.h"
#include "files/folder_below.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korivanta::files {

// Loops until every byte is written, because write may take fewer bytes than asked. An EINTR (n <
// 0) neither advances the count nor stops the loop. Example: with size 10, if the first write
// takes 6, the next call is asked for the remaining 4 from data + 6.
int writeAll(int fd, const char *data, qsizetype size)
{
    for (qsizetype done = 0; done < size;) {
        const ssize_t n = ::write(fd, data + done, size_t(size - done));
        if (n < 0 && errno != EINTR)
            return errno;
        if (n > 0)
            done += n;
    }
    return 0;
}

// Creation is relative to the folder descriptor from locate, so a link on the way below top is
// refused. O_EXCL makes an existing name fail with EEXIST instead of being overwritten.
QString writeNewFile(const QString &path, const QByteArray &bytes, bool groupWritable, const QString &top)
{
    const FolderEntry place = locate(path, top);
    if (place.folder.get() < 0)
        return place.error;
    const int fd = ::openat(place.folder.get(), place.name.constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return errorText(errno);
    // The first errno is kept, because each later step runs only while failure is 0. close is the
    // exception: it always runs, but its errno counts only when nothing failed before it.
    int failure = 0;
    // The open mode 0644 is reduced by the umask, while fchmod is not, so a group-writable file
    // gets exactly 0664.
    if (groupWritable && ::fchmod(fd, 0664) != 0)
        failure = errno;
    if (!failure)
        failure = writeAll(fd, bytes.constData(), bytes.size());
    if (!failure && ::fsync(fd) != 0)
        failure = errno;
    if (::close(fd) != 0 && !failure)
        failure = errno;
    // The name is removed only here, after O_EXCL proved it was new, so a failed write leaves
    // nothing at path.
    if (failure) {
        ::unlinkat(place.folder.get(), place.name.constData(), 0);
        return errorText(failure);
    }
    return {};
}

QString replaceFile(const QString &path, const QString &prefix, int mode, const Filler &fill, const QString &top)
{
    const FolderEntry place = locate(path, top);
    if (place.folder.get() < 0)
        return place.error;
    // The table holds 62 characters. sizeof also counts the terminating NUL, hence the minus one
    // passed to bounded.
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name;
    int fd = -1;
    // Up to 100 random names are tried. Only EEXIST, a name already taken, leads to another try;
    // any other error stops the loop at once, and its errno is reported. Each name is the encoded
    // prefix followed by six of the 62 characters.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        name = QFile::encodeName(prefix);
        for (int i = 0; i < 6; ++i)
            name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
        fd = ::openat(place.folder.get(), name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return QStringLiteral("no se puede crear un archivo nuevo junto a «%1»: %2").arg(path, errorText(errno));
    // Creating the file with 0600 keeps it private while it is filled. The final mode is set
    // before any byte is written.
    int failure = ::fchmod(fd, mode_t(mode)) == 0 ? 0 : errno;
    if (!failure)
        failure = fill(fd);
    if (!failure && ::fsync(fd) != 0)
        failure = errno;
    if (::close(fd) != 0 && !failure)
        failure = errno;
    // renameat within one folder handle replaces the target in one step. It is skipped when
    // anything earlier failed, so path keeps its old content.
    if (!failure && ::renameat(place.folder.get(), name.constData(), place.folder.get(), place.name.constData()) != 0)
        failure = errno;
    // The hidden name is removed in every failure case, whether or not the filler wrote anything.
    if (failure) {
        ::unlinkat(place.folder.get(), name.constData(), 0);
        return QStringLiteral("no se puede escribir «%1»: %2").arg(path, errorText(failure));
    }
    // The rename itself is on the disk once the folder is synced.
    ::fsync(place.folder.get());
    return {};
}

// The lambda captures bytes by reference and is run by replaceFile before it returns.
QString replaceWithBytes(const QString &path, const QByteArray &bytes, const QString &prefix, int mode,
                         const QString &top)
{
    return replaceFile(
        path, prefix, mode, [&](int fd) { return writeAll(fd, bytes.constData(), bytes.size()); }, top);
}

QString placeFile(const QString &made, const QString &path, const QString &prefix, int mode, const QString &top)
{
    // The source is opened before any hidden file is made, so an unreadable source fails without
    // touching the target's folder. UniqueFd closes the source when placeFile returns.
    const UniqueFd source(::open(QFile::encodeName(made).constData(), O_RDONLY | O_CLOEXEC));
    if (source.get() < 0)
        return QStringLiteral("no se puede leer «%1»: %2").arg(made, errorText(errno));
    return replaceFile(
        path, prefix, mode,
        [&](int fd) {
            // Each chunk read into the 64 KiB stack buffer goes whole to writeAll. An interrupted
            // read is retried, and a read of 0 bytes (end of file) ends the filler with 0.
            char buffer[1 << 16];
            for (;;) {
                const ssize_t n = ::read(source.get(), buffer, sizeof buffer);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0)
                    return errno;
                if (n == 0)
                    return 0;
                if (const int failure = writeAll(fd, buffer, n))
                    return failure;
            }
        },
        top);
}

// Unlike replaceFile, this works on plain paths, with no folder handle below a top.
int renameIntoPlace(const QString &temporary, const QString &path)
{
    const QByteArray from = QFile::encodeName(temporary);
    int failure = 0;
    {
        // The inner block closes the descriptor before the rename. O_NOFOLLOW makes a link at the
        // temporary name fail the open.
        const UniqueFd fd(::open(from.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        if (fd.get() < 0 || ::fsync(fd.get()) != 0)
            failure = errno;
    }
    if (!failure && std::rename(from.constData(), QFile::encodeName(path).constData()) != 0)
        failure = errno;
    // On failure the temporary file is unlinked, so nothing is left beside path.
    if (failure) {
        ::unlink(from.constData());
        return failure;
    }
    // The result of the folder sync is ignored: the rename has already happened, so 0 is returned
    // either way.
    const UniqueFd folder(
        ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0)
        ::fsync(folder.get());
    return 0;
}

} // namespace korivanta::files
