/*
 * Loads the window's pictures from resources through the shared QPixmapCache, using the file
 * sharperFile chooses. prepareWindowPictures loads the fixed pictures and both versions of every
 * keyboard key ahead of use.
 */
#include "game/window_pictures.h"

#include "media/sharp_pictures.h"
#include "rules/keyboard_table.h"

#include <QPixmapCache>

namespace korivanta {

QPixmap windowPicture(const QString &name)
{
    const QString file = QStringLiteral(":/pictures/") + name;
    const QString key = sharperFile(file);
    QPixmap picture;
    // The cache key is the chosen file's path, so each file is decoded once while it stays in the
    // cache.
    if (!QPixmapCache::find(key, &picture)) {
        picture = QPixmap(key);
        // A sharper file is marked with kSharpRatio so that it lays out at the same logical size
        // as the plain picture.
        if (key != file)
            picture.setDevicePixelRatio(kSharpRatio);
        QPixmapCache::insert(key, picture);
    }
    return picture;
}

QString keyPictureName(int key, bool grey)
{
    // Key numbers are padded to two digits: key 5 in grey gives "key_05_grey.bmp".
    return QStringLiteral("key_%1%2.bmp").arg(key, 2, 10, QLatin1Char('0')).arg(grey ? "_grey" : "");
}

void prepareWindowPictures()
{
    for (const char *name : {"background.bmp", "chart.bmp", "panel.bmp", "jisaw.bmp", "janiw.bmp"})
        windowPicture(QString::fromLatin1(name));
    for (int key = 0; key < int(kKeyboard.size()); ++key) {
        windowPicture(keyPictureName(key, false));
        windowPicture(keyPictureName(key, true));
    }
}

} // namespace korivanta
