// What one stat tells of a file: enough to see that it was replaced (another
// inode, another device) or rewritten in place (another size or time), without
// reading a byte of it. The game's words database and the sound player compare
// a file's identity with the one it had when they last read it.
#pragma once

#include <QString>
#include <QtGlobal>

namespace korivanta::files {

struct FileIdentity {
    bool exists = false;
    quint64 device = 0, inode = 0;
    qint64 size = 0;
    qint64 modified = 0, changed = 0; // nanoseconds since the epoch: content, and inode
    bool operator==(const FileIdentity &) const = default;

    // The identity of what `file` names (following links); an empty one when
    // nothing is there or it cannot be reached.
    static FileIdentity of(const QString &file);
};

} // namespace korivanta::files
