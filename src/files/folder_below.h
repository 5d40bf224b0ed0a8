// Reaching a folder that others may write in (the school's) without trusting
// it: what is below `top` is opened from folder handles, one name at a time,
// and a link on the way is refused instead of followed. A path that is not
// below `top` (or an empty `top`) is opened by its path as usual.
#pragma once

#include <QByteArray>
#include <QString>

#include <utility>

namespace korivanta::files {

// A file descriptor, closed when it goes out of scope.
class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : m_fd(fd) {}
    ~UniqueFd();
    UniqueFd(const UniqueFd &) = delete;
    UniqueFd &operator=(const UniqueFd &) = delete;
    UniqueFd(UniqueFd &&other) noexcept : m_fd(other.release()) {}
    UniqueFd &operator=(UniqueFd &&other) noexcept;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// The folder `folder` at or below `top`, opened without following any link
// below `top`: its descriptor, or -1 with why in `error`.
int openFolderBelow(const QString &top, const QString &folder, QString *error);

// A path's folder, opened below `top` (openFolderBelow), and its last name,
// which the callers reach with the *at() calls and never follow.
struct FolderEntry {
    UniqueFd folder; // -1 when it could not be opened (then `error` says why)
    QByteArray name;
    QString error;
};
FolderEntry locate(const QString &path, const QString &top);

// What a teacher is told of a link, FIFO or device found at `path` inside the
// school's folder.
QString untrustedText(const QString &path);

} // namespace korivanta::files
