/*
 * Writes new files under hidden temporary names beside their final names and makes any missing
 * folders, then renames them all into place on request. A caller calls makeFolder for each
 * destination folder and write for each file, then putInPlace, then keep once whatever names the
 * files is stored. Without keep, the destructor removes the files newest first: the final name of
 * each one already placed, the temporary name otherwise. It then removes the folders it made,
 * newest first, so a child folder goes before its parent. Every disk call is passed m_top.
 */
#include "wordstore/pending_files.h"

#include "wordstore/disk_files.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

namespace korivanta::wordstore {

namespace {

// isTemporaryName depends on write building each temporary name as a dot, the file name, this mark
// and a number.
const QString kTemporaryMark = QStringLiteral(".nuevo-");

} // namespace

PendingFiles::PendingFiles(QString top, bool groupWritable) : m_top(std::move(top)), m_groupWritable(groupWritable) {}

PendingFiles::~PendingFiles()
{
    if (m_keep)
        return;
    for (auto f = m_files.crbegin(); f != m_files.crend(); ++f)
        wordstore::removeFile(f->placed ? f->final : f->temporary, m_top);
    for (auto d = m_folders.crbegin(); d != m_folders.crend(); ++d)
        wordstore::removeEmptyFolder(*d, m_top);
}

QString PendingFiles::makeFolder(const QString &folder)
{
    QStringList missing;
    // Walks up from the cleaned path to the first path that exists, prepending each missing one so
    // the list runs outermost first; for /a/b/c where only /a exists, missing becomes [/a/b,
    // /a/b/c].
    for (QString d = QDir::cleanPath(folder); !QFileInfo::exists(d); d = QFileInfo(d).absolutePath()) {
        missing.prepend(d);
        // A root is its own parent, so this stops the walk even when the root does not exist.
        if (QFileInfo(d).absolutePath() == d)
            break;
    }
    for (const QString &d : std::as_const(missing)) {
        const QString error = wordstore::makeFolder(d, m_groupWritable, m_top);
        if (!error.isEmpty())
            return QStringLiteral("no se puede crear la carpeta «%1»: %2").arg(d, error);
        // Only folders this call created are recorded, so the destructor never removes a folder
        // that was there before; folders made before a later failure stay recorded.
        m_folders.append(d);
    }
    return {};
}

QString PendingFiles::write(const QString &file, const QByteArray &bytes)
{
    const QFileInfo info(file);
    QString error;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // For "/x/y.png" this gives a name like "/x/.y.png.nuevo-482913"; the number is below
        // 1000000.
        const QString temporary = info.absolutePath() + QStringLiteral("/.") + info.fileName() + kTemporaryMark +
                                  QString::number(QRandomGenerator::global()->generate() % 1000000);
        error = wordstore::writeNewFile(temporary, bytes, m_groupWritable, m_top);
        if (error.isEmpty()) {
            m_files.append({temporary, file});
            return {};
        }
        // A failure because the name is now taken, even by a dangling link, tries another number,
        // up to 100 attempts; any other failure stops at once with that error.
        if (QFileInfo::exists(temporary) || QFileInfo(temporary).isSymLink())
            continue; // a name taken meanwhile: another one
        break;
    }
    return QStringLiteral("no se puede escribir «%1»: %2").arg(file, error);
}

QString PendingFiles::putInPlace()
{
    // Files already placed are skipped, so after a failure partway a second call resumes with the
    // first unplaced file.
    for (File &f : m_files) {
        if (f.placed)
            continue;
        const QString error = wordstore::renameNew(f.temporary, f.final, m_top);
        if (!error.isEmpty())
            return QStringLiteral("no se puede escribir «%1»: %2").arg(f.final, error);
        f.placed = true;
    }
    return {};
}

bool PendingFiles::isTemporaryName(const QString &fileName)
{
    return fileName.startsWith(QLatin1Char('.')) && fileName.contains(kTemporaryMark);
}

} // namespace korivanta::wordstore
