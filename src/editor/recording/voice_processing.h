// Turning what the microphone gave into the voice of a word, as the game plays
// it: 16-bit PCM, mono, 22050 Hz, without the silence before and after the
// word, at one loudness for every word.
//
// Pure functions: samples in, samples out (or a WAV file out), no audio device.
// The processing itself is the store's voice chain (wordstore/voice_chain.h).
#pragma once

#include "wordstore/voice_chain.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace korivanta::recording {

// The recorder's samples go through the store's voice chain, the one the
// synthetic voice goes through too.
inline constexpr int kVoiceSampleRate = wordstore::kVoiceSampleRate;
inline constexpr int kVoiceChannels = wordstore::kVoiceChannels;
using VoiceProcessingSettings = wordstore::Settings;
using ProcessedVoice = wordstore::Voice;

// Processes interleaved 16-bit samples of `channels` channels at `sampleRate`:
// mixes them to mono, resamples them to 22050 Hz with libsoxr, trims the
// leading and trailing silence keeping the margin, and normalises the peak. A
// recording with nothing above the floor (silence, or no samples) gives an
// error and no samples.
inline ProcessedVoice processVoice(const std::vector<std::int16_t> &interleaved, int sampleRate, int channels,
                                   const VoiceProcessingSettings &settings = {})
{
    return wordstore::process(interleaved, sampleRate, channels, settings);
}

// Writes mono 22050 Hz samples as a 16-bit PCM WAV file at `path`, through a
// temporary file in the same folder renamed over `path` once complete and
// synced, so `path` holds either its old content or the whole new file.
// Returns why it failed (Spanish), or empty.
QString writeVoiceWav(const QString &path, const std::vector<std::int16_t> &samples);

} // namespace korivanta::recording
