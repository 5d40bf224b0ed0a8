/*
 * Builds the file paths of the package's words and the school's from the two roots in StorePaths,
 * and chooses those roots for a running program. The school's paths are joined as written, while
 * the package's database is found through MediaPaths, so its folder names match whatever case they
 * have on disk.
 */
#include "rules/media_paths.h"
#include "wordstore/school_store.h"

#include <QDir>
#include <QFileInfo>

namespace korivanta::wordstore {

namespace {

// The words file and folder names under a drive C, as the game names them
// ("C:\Trab_zumel\diccionario.mdb").
const QString kTrabZumel = QStringLiteral("Trab_zumel");
const QString kDatabaseName = QStringLiteral("diccionario.mdb");

} // namespace

QString StorePaths::schoolDatabase() const
{
    return QDir(schoolDir).filePath(QStringLiteral("palabras-escuela.db"));
}

QString StorePaths::schoolDriveC() const
{
    return QDir(schoolDir).filePath(QStringLiteral("drive_c"));
}

QString StorePaths::composedDatabase() const
{
    // Joined literally, with no case matching, unlike packageDatabase below.
    return schoolDriveC() + QLatin1Char('/') + kTrabZumel + QLatin1Char('/') + kDatabaseName;
}

QString StorePaths::packageDatabase() const
{
    // The package's folders are found as the game finds them, whatever their case.
    return MediaPaths(packageDriveC).resolve(QStringLiteral("C:\\") + kTrabZumel + QLatin1Char('\\') + kDatabaseName);
}

StorePaths StorePaths::locate(const QString &executableDir)
{
    StorePaths paths;
    paths.packageDriveC = MediaPaths::locateDriveC(executableDir);
    const QString chosen = qEnvironmentVariable("KORIVANTA_ESCUELA");
    // Installed means no drive_c beside the executable and the package's drive C found at
    // ../share/korivanta/drive_c from it, e.g. /usr/bin giving /usr/share/korivanta/drive_c.
    const bool installed =
        !QFileInfo(QDir(executableDir).filePath(QStringLiteral("drive_c"))).isDir() &&
        paths.packageDriveC ==
            QDir::cleanPath(QDir(executableDir).filePath(QStringLiteral("../share/korivanta/drive_c")));
    // The variable wins over both cases; a relative value is resolved against the current working
    // directory, not the executable's folder.
    if (!chosen.isEmpty())
        paths.schoolDir = QDir::cleanPath(QDir::current().absoluteFilePath(chosen));
    else if (installed)
        paths.schoolDir = QStringLiteral("/var/lib/korivanta");
    else
        paths.schoolDir = QDir::cleanPath(QDir(executableDir).filePath(QStringLiteral("escuela")));
    return paths;
}

} // namespace korivanta::wordstore
