// The one chain a spoken word goes through before the game plays it: mixed to
// one channel, resampled to the game's rate with libsoxr, the silence before
// and after the word trimmed (keeping a margin), the peak brought to one level.
// The editor's recorder feeds it the microphone's samples; the synthetic voice
// of the word tool and the editor feeds it the speech synthesiser's file.
//
// Qt Core, libsndfile and libsoxr only: no widgets, no audio device.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace korivanta::wordstore {

// The format of the game's words.
inline constexpr int kVoiceSampleRate = 22050;
inline constexpr int kVoiceChannels = 1;

struct Settings {
    // A sample counts as sound when its magnitude reaches this fraction of the
    // recording's peak (0.1 = -20 dB below the peak)...
    double silenceFraction = 0.1;
    // ...and at least this absolute level (about -46 dBFS), so that the hiss
    // of a quiet room is never taken for a word.
    double silenceFloor = 0.005;
    // Silence kept before the first and after the last sound, in seconds, so
    // the word's soft start and end are not cut.
    double marginSeconds = 0.1;
    // Loudness: the peak is brought to this level (-1 dBFS), quiet or loud.
    // The peak, not an average, because a word is short and must never clip.
    double peakTarget = 0.891250938; // 10^(-1/20)
};

struct Voice {
    std::vector<std::int16_t> samples; // mono, kVoiceSampleRate
    QString error;                     // Spanish; empty when samples hold the word
    bool ok() const { return error.isEmpty(); }
};

// Mono samples (full scale ±1) at `fromRate` resampled to `toRate` with
// libsoxr's high quality filter: tones above the new Nyquist frequency are
// removed, not folded back. Empty when the rates are not positive.
std::vector<float> resample(const std::vector<float> &mono, int fromRate, int toRate);

// The chain over mono samples (full scale ±1) at `sampleRate`: resampled to
// 22050 Hz, trimmed, normalised. A recording with nothing above the floor
// (silence, or no samples) gives an error and no samples.
Voice process(const std::vector<float> &mono, int sampleRate, const Settings &settings = {});

// The chain over interleaved 16-bit samples of `channels` channels, mixed to
// mono first.
Voice process(const std::vector<std::int16_t> &interleaved, int sampleRate, int channels,
              const Settings &settings = {});

// Reads the sound file `source` (any format libsndfile reads), runs it through
// the chain and writes the result to `target` as a 16-bit PCM mono 22050 Hz
// WAV file. Returns why it failed (Spanish), or empty.
QString processFile(const QString &source, const QString &target, const Settings &settings = {});

} // namespace korivanta::wordstore
