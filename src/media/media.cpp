/*
 * Builds the real media set. One MediaPaths is shared by the sound player, the picture loader and
 * each animation player made later.
 */
#include "media/media.h"

#include "media/movie_animation_player.h"
#include "media/picture_loader.h"
#include "media/qt_sound_player.h"
#include "rules/media_paths.h"

namespace korivanta {

Media Media::real(const QString &driveC, const QString &lowerDriveC)
{
    Media m;
    m.paths = std::make_shared<MediaPaths>(driveC, lowerDriveC);
    m.sound = std::make_shared<QtSoundPlayer>(*m.paths);
    m.pictures = std::make_shared<FilePictureLoader>(*m.paths);
    auto paths = m.paths;
    // The lambda holds its own shared pointer to the paths, so they stay alive as long as the
    // factory does.
    m.makeAnimationPlayer = [paths](QWidget *parent) -> AnimationPlayer * {
        return new MovieAnimationPlayer(*paths, parent);
    };
    return m;
}

} // namespace korivanta
