/*
 * Chooses between a picture file and its sharper copy, by the screen's device pixel ratio.
 */
#include "media/sharp_pictures.h"

#include <QFileInfo>
#include <QGuiApplication>

namespace korivanta {

QString sharperFile(const QString &file)
{
    const auto *app = qobject_cast<const QGuiApplication *>(QCoreApplication::instance());
    if (!app || app->devicePixelRatio() <= 1.0 || file.isEmpty())
        return file;
    const QString sharp = sharpName(file);
    // Both files must exist; otherwise the plain file is read.
    return QFileInfo(file).isFile() && QFileInfo(sharp).isFile() ? sharp : file;
}

} // namespace korivanta
