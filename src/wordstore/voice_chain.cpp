/*
 * Runs a recording through the game's voice chain. The 16-bit process mixes to mono floats and
 * calls the float process, which resamples through resample, trims the silence around the word and
 * scales its peak. processFile reads any libsndfile format through a Qt file handle, mixes and
 * processes it the same way, then writes 16-bit mono WAV at kVoiceSampleRate. Failures come back
 * as Spanish text in Voice::error or as the returned string.
 */
#include "wordstore/voice_chain.h"

#include <QFile>

#include <sndfile.h>
#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace korivanta::wordstore {

namespace {

// Lets every early return in processFile close the libsndfile handle.
struct SndFileCloser {
    void operator()(SNDFILE *f) const { sf_close(f); }
};
using SndFile = std::unique_ptr<SNDFILE, SndFileCloser>;

// The longest sound the chain reads: a word, never a whole recording session.
constexpr sf_count_t kMaxSeconds = 60;

} // namespace

std::vector<float> resample(const std::vector<float> &mono, int fromRate, int toRate)
{
    if (fromRate < 1 || toRate < 1)
        return {};
    // Same rate or no samples: the input comes back unchanged; non-positive rates gave an empty
    // result above.
    if (fromRate == toRate || mono.empty())
        return mono;
    // E.g. 1000 samples from 44100 to 22050 Hz gives ceil(500) = 500; one more slot is added as
    // slack.
    const auto room = static_cast<std::size_t>(
        std::ceil(static_cast<double>(mono.size()) * toRate / fromRate)); // soxr makes at most this many
    std::vector<float> out(room + 1);
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    std::size_t made = 0;
    // soxr_oneshot returns a null error on success; any error gives no samples, and `made` holds
    // how many were produced.
    if (soxr_oneshot(fromRate, toRate, 1, mono.data(), mono.size(), nullptr, out.data(), out.size(), &made, &io,
                     &quality, nullptr) != nullptr)
        return {};
    out.resize(made);
    return out;
}

Voice process(const std::vector<float> &mono, int sampleRate, const Settings &settings)
{
    Voice result;
    if (sampleRate < 1) {
        result.error = QStringLiteral("El formato de la grabación no es válido.");
        return result;
    }
    const std::vector<float> voice = resample(mono, sampleRate, kVoiceSampleRate);

    // An empty recording leaves the peak at 0, below the floor, so it ends in the silence error.
    float peak = 0;
    for (float s : voice)
        peak = std::max(peak, std::fabs(s));
    if (peak < settings.silenceFloor) {
        result.error = QStringLiteral("La grabación está en silencio: acérquese al micrófono y grabe de nuevo.");
        return result;
    }

    // E.g. a peak of 0.5 gives max(0.005, 0.05) = 0.05; with the default fraction the peak sample
    // itself passes, so both searches find a sample.
    const double threshold = std::max(settings.silenceFloor, settings.silenceFraction * peak);
    const auto loud = [threshold](float s) { return std::fabs(s) >= threshold; };
    const auto first = static_cast<std::size_t>(std::find_if(voice.begin(), voice.end(), loud) - voice.begin());
    const auto last =
        voice.size() - 1 - static_cast<std::size_t>(std::find_if(voice.rbegin(), voice.rend(), loud) - voice.rbegin());
    // 0.1 s at 22050 Hz is 2205 samples, clamped at the start and end of the recording.
    const auto margin = static_cast<std::size_t>(std::lround(settings.marginSeconds * kVoiceSampleRate));
    const std::size_t begin = first > margin ? first - margin : 0;
    const std::size_t end = std::min(voice.size(), last + 1 + margin);

    // E.g. a peak of 0.5 gives a gain of about 1.78, so the loudest sample lands at -1 dBFS, about
    // 29204.
    const double gain = settings.peakTarget / peak;
    result.samples.reserve(end - begin);
    for (std::size_t i = begin; i < end; ++i) {
        // The limits are long literals so std::clamp gets the same type as lround's result.
        const double value = std::clamp(std::lround(voice[i] * gain * 32767.0), -32768L, 32767L);
        result.samples.push_back(static_cast<std::int16_t>(value));
    }
    return result;
}

Voice process(const std::vector<std::int16_t> &interleaved, int sampleRate, int channels, const Settings &settings)
{
    if (channels < 1 || sampleRate < 1) {
        Voice result;
        result.error = QStringLiteral("El formato de la grabación no es válido.");
        return result;
    }
    // A trailing partial frame is dropped; dividing by 32768 times the channel count averages the
    // channels into ±1.
    const std::size_t frames = interleaved.size() / static_cast<std::size_t>(channels);
    std::vector<float> mono(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        float sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += interleaved[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
        mono[f] = sum / (32768.0f * static_cast<float>(channels));
    }
    return process(mono, sampleRate, settings);
}

QString processFile(const QString &source, const QString &target, const Settings &settings)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("no se puede leer el sonido «%1»: %2").arg(source, in.errorString());
    SF_INFO info{};
    // SF_FALSE leaves the descriptor to QFile, which is declared first and so closes it after the
    // reader.
    SndFile reader(sf_open_fd(in.handle(), SFM_READ, &info, SF_FALSE));
    if (!reader || info.channels < 1 || info.samplerate < 1)
        return QStringLiteral("«%1» no es un sonido que se pueda leer").arg(source);
    if (info.frames > kMaxSeconds * info.samplerate)
        return QStringLiteral("«%1» dura más de %2 segundos").arg(source).arg(kMaxSeconds);
    const auto channels = static_cast<std::size_t>(info.channels);
    std::vector<float> interleaved(static_cast<std::size_t>(info.frames) * channels);
    const sf_count_t read = sf_readf_float(reader.get(), interleaved.data(), info.frames);
    // Fewer frames than the header promised means the file is damaged.
    if (read != info.frames)
        return QStringLiteral("«%1» está dañado o incompleto").arg(source);
    std::vector<float> mono(static_cast<std::size_t>(read));
    for (std::size_t f = 0; f < mono.size(); ++f) {
        float sum = 0;
        for (std::size_t c = 0; c < channels; ++c)
            sum += interleaved[f * channels + c];
        mono[f] = sum / static_cast<float>(channels);
    }
    const Voice voice = process(mono, info.samplerate, settings);
    if (!voice.ok())
        return voice.error;

    QFile out(target);
    // An existing target is overwritten.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("no se puede guardar el sonido en «%1»: %2").arg(target, out.errorString());
    SF_INFO outInfo{};
    outInfo.samplerate = kVoiceSampleRate;
    outInfo.channels = kVoiceChannels;
    outInfo.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SndFile writer(sf_open_fd(out.handle(), SFM_WRITE, &outInfo, SF_FALSE));
    if (!writer)
        return QStringLiteral("no se puede guardar el sonido en «%1»").arg(target);
    const auto count = static_cast<sf_count_t>(voice.samples.size());
    // With one channel the item count equals the frame count.
    if (sf_write_short(writer.get(), voice.samples.data(), count) != count)
        return QStringLiteral("no se puede guardar el sonido en «%1»").arg(target);
    return {};
}

} // namespace korivanta::wordstore
