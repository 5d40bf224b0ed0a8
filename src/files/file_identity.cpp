/*
 * Builds a file's identity from one stat call, following links, with both timestamps turned into
 * nanoseconds.
 */
#include "files/file_identity.h"

#include <QFile>

#include <sys/stat.h>

namespace korivanta::files {

FileIdentity FileIdentity::of(const QString &file)
{
    FileIdentity identity;
    struct stat st {};
    // An empty name or a failing stat gives the default identity, with exists false and every
    // number 0, so two unreachable files compare equal.
    if (file.isEmpty() || ::stat(QFile::encodeName(file).constData(), &st) != 0)
        return identity;
    // Seconds and nanoseconds merge into one count: 2 s and 5 ns give 2000000005.
    const auto nanos = [](const timespec &t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; };
    identity.exists = true;
    identity.device = st.st_dev;
    identity.inode = st.st_ino;
    identity.size = st.st_size;
    identity.modified = nanos(st.st_mtim);
    identity.changed = nanos(st.st_ctim);
    return identity;
}

} // namespace korivanta::files
