#include "editor/recording/voice_processing.h"

#include "wordstore/disk_files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sndfile.h>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace korivanta::recording {

QString writeVoiceWav(const QString &path, const std::vector<std::int16_t> &samples)
{
    if (samples.empty())
        return QStringLiteral("No hay sonido que guardar.");
    const QFileInfo target(path);
    QTemporaryFile temporary(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!temporary.open())
        return QStringLiteral("No se pudo guardar el sonido en %1: %2")
            .arg(target.absolutePath(), temporary.errorString());
    // The game and the other users of the computer read the words' sounds.
    temporary.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);

    SF_INFO info{};
    info.samplerate = kVoiceSampleRate;
    info.channels = kVoiceChannels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *file = sf_open_fd(temporary.handle(), SFM_WRITE, &info, SF_FALSE);
    if (!file)
        return QStringLiteral("No se pudo escribir el sonido: %1").arg(QString::fromLocal8Bit(sf_strerror(nullptr)));
    const auto count = static_cast<sf_count_t>(samples.size());
    const sf_count_t written = sf_write_short(file, samples.data(), count);
    const QString writeError = QString::fromLocal8Bit(sf_strerror(file));
    if (sf_close(file) != 0 || written != count)
        return QStringLiteral("No se pudo escribir el sonido: %1").arg(writeError);
    if (::fsync(temporary.handle()) != 0)
        return QStringLiteral("No se pudo escribir el sonido: %1").arg(diskfiles::errorText(errno));
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return QStringLiteral("No se pudo guardar el sonido en %1: %2").arg(path, diskfiles::errorText(errno));
    temporary.setAutoRemove(false);
    diskfiles::syncPath(target.absolutePath(), true);
    return {};
}

} // namespace korivanta::recording
