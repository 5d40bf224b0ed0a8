/*
 * Writes processed voice samples as a WAV file by handing fill to files::replaceFile. fill gets a
 * descriptor to write the sound into through libsndfile.
 */
#include "editor/recording/voice_processing.h"

#include "files/atomic_write.h"

#include <QFileInfo>

#include <sndfile.h>

#include <cerrno>

namespace korivanta::recording {

QString writeVoiceWav(const QString &path, const std::vector<std::int16_t> &samples)
{
    // An empty recording is refused before any file is touched.
    if (samples.empty())
        return QStringLiteral("No hay sonido que guardar.");
    QString libraryError;
    // fill reports any failure as EIO and keeps libsndfile's own message in libraryError. That
    // message is then reported in place of replaceFile's.
    const auto fill = [&](int fd) {
        SF_INFO info{};
        info.samplerate = kVoiceSampleRate;
        info.channels = kVoiceChannels;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE *file = sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE);
        if (!file) {
            libraryError = QString::fromLocal8Bit(sf_strerror(nullptr));
            return EIO;
        }
        const auto count = static_cast<sf_count_t>(samples.size());
        const sf_count_t written = sf_write_short(file, samples.data(), count);
        // The error text is read before sf_close, which releases the handle it comes from.
        const QString writeError = QString::fromLocal8Bit(sf_strerror(file));
        if (sf_close(file) != 0 || written != count) {
            libraryError = writeError;
            return EIO;
        }
        return 0;
    };
    // The game and the other users of the computer read the words' sounds.
    const QFileInfo target(path);
    // The temporary name is a dot, the target's name and a dot. Mode 0644 lets the other users
    // read the sound.
    const QString failure = files::replaceFile(path, QStringLiteral(".%1.").arg(target.fileName()), 0644, fill);
    if (!libraryError.isEmpty())
        return QStringLiteral("No se pudo escribir el sonido: %1").arg(libraryError);
    if (!failure.isEmpty())
        return QStringLiteral("No se pudo guardar el sonido: %1").arg(failure);
    return {};
}

} // namespace korivanta::recording
