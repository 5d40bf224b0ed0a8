// The voice chain a recording and the synthetic voice go through, on
// synthetic samples: resampled to 22050 Hz without aliasing (energy measured
// by a small DFT), silence trimmed with a margin, peak normalised, any capture
// format turned into mono 22050 Hz, silence refused; a sound file run through
// the chain; and the recorder's WAV written.
#include "editor/recording/voice_processing.h"
#include "stored_voice.h"
#include "support/media_fixtures.h"
#include "support/words_fixture.h"
#include "wordstore/voice_chain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace korivanta;
using namespace korivanta::recording;

namespace {

struct Signal {
    std::vector<std::int16_t> interleaved;
};

// `silenceBefore` seconds of silence, `toneSeconds` of a sine of `frequency`
// at `amplitude` (0..1) in every channel (the right one at `rightScale` of
// it), then `silenceAfter` seconds of silence, plus a little hiss everywhere.
std::vector<std::int16_t> makeSignal(int rate, int channels, double silenceBefore, double toneSeconds,
                                     double silenceAfter, double frequency, double amplitude, double rightScale = 1.0,
                                     double hiss = 0.0005)
{
    const auto before = static_cast<long>(silenceBefore * rate);
    const auto tone = static_cast<long>(toneSeconds * rate);
    const auto after = static_cast<long>(silenceAfter * rate);
    std::vector<std::int16_t> out;
    unsigned seed = 12345;
    for (long i = 0; i < before + tone + after; ++i) {
        seed = seed * 1103515245u + 12345u;
        const double noise = hiss * (static_cast<double>((seed >> 16) & 0x7fff) / 16384.0 - 1.0);
        const double value = (i >= before && i < before + tone)
                                 ? amplitude * std::sin(2 * std::numbers::pi * frequency * (i - before) / rate)
                                 : 0.0;
        for (int c = 0; c < channels; ++c) {
            const double scaled = (c == 1 ? rightScale : 1.0) * value + noise;
            out.push_back(static_cast<std::int16_t>(std::lround(scaled * 32767)));
        }
    }
    return out;
}

double peakOf(const std::vector<std::int16_t> &s)
{
    int peak = 0;
    for (auto v : s)
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    return peak / 32767.0;
}

// Frequency measured by counting the tone's upward swings (from below -20 %
// to above +20 % of the peak, so that the quiet margins count for nothing).
double measuredFrequency(const std::vector<std::int16_t> &s, int rate)
{
    const double level = 0.2 * peakOf(s) * 32767;
    int swings = 0;
    long first = -1, last = -1;
    bool low = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] < -level) {
            low = true;
        } else if (low && s[i] > level) {
            low = false;
            ++swings;
            if (first < 0)
                first = static_cast<long>(i);
            last = static_cast<long>(i);
        }
    }
    if (swings < 2)
        return 0;
    return (swings - 1) * static_cast<double>(rate) / static_cast<double>(last - first);
}

// A sine of `frequency` at `amplitude`, `seconds` long, as mono floats.
std::vector<float> tone(int rate, double frequency, double amplitude, double seconds)
{
    std::vector<float> out(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * frequency * double(i) / rate));
    return out;
}

// Energy per sample of the samples' component at `frequency` (one bin of a
// DFT, Hann-windowed so that a tone's energy stays in its own bin): a full
// scale sine gives about 1/8 after the window.
double energyAt(const std::vector<float> &samples, int rate, double frequency)
{
    double re = 0, im = 0;
    const auto n = static_cast<double>(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double window = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / n);
        const double phase = 2 * std::numbers::pi * frequency * double(i) / rate;
        re += window * samples[i] * std::cos(phase);
        im -= window * samples[i] * std::sin(phase);
    }
    return (re * re + im * im) / (n * n);
}

double decibels(double ratio)
{
    return 10 * std::log10(std::max(ratio, 1e-30));
}

} // namespace

class TestVoiceProcessing : public QObject {
    Q_OBJECT
private slots:
    void resamplingKeepsTheToneAndFoldsNothingBack_data();
    void resamplingKeepsTheToneAndFoldsNothingBack();
    void soundFileGoesThroughTheChain_data();
    void soundFileGoesThroughTheChain();
    void processing_data();
    void processing();
    void silenceIsRefused_data();
    void silenceIsRefused();
    void wavIsWrittenInTheGameFormat();
    void failedWriteLeavesTheOldFile();
};

void TestVoiceProcessing::resamplingKeepsTheToneAndFoldsNothingBack_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<double>("frequency");
    // Where the tone must be heard after resampling (0: nowhere, it lies
    // above the game's Nyquist frequency of 11025 Hz)...
    QTest::addColumn<double>("heardAt");
    // ...and, for a tone above it, where a folded copy would land (the game's
    // rate less the tone's frequency).
    QTest::addColumn<double>("aliasAt");

    QTest::newRow("48 kHz, 440 Hz") << 48000 << 440.0 << 440.0 << 0.0;
    QTest::newRow("48 kHz, 3 kHz") << 48000 << 3000.0 << 3000.0 << 0.0;
    QTest::newRow("48 kHz, 9 kHz") << 48000 << 9000.0 << 9000.0 << 0.0;
    QTest::newRow("48 kHz, 15 kHz, above Nyquist") << 48000 << 15000.0 << 0.0 << 22050.0 - 15000.0;
    QTest::newRow("48 kHz, 19 kHz, above Nyquist") << 48000 << 19000.0 << 0.0 << 22050.0 - 19000.0;
    QTest::newRow("44.1 kHz, 13 kHz, above Nyquist") << 44100 << 13000.0 << 0.0 << 22050.0 - 13000.0;
    QTest::newRow("16 kHz up, 1 kHz") << 16000 << 1000.0 << 1000.0 << 0.0;
}

void TestVoiceProcessing::resamplingKeepsTheToneAndFoldsNothingBack()
{
    QFETCH(int, rate);
    QFETCH(double, frequency);
    QFETCH(double, heardAt);
    QFETCH(double, aliasAt);

    const double seconds = 0.5;
    const std::vector<float> in = tone(rate, frequency, 0.5, seconds);
    const double inEnergy = energyAt(in, rate, frequency);
    const std::vector<float> out = wordstore::resample(in, rate, wordstore::kVoiceSampleRate);

    // The length follows the rate: the word lasts as long as it did.
    QVERIFY2(std::abs(double(out.size()) - seconds * wordstore::kVoiceSampleRate) <= 2,
             qPrintable(QString::number(out.size())));
    if (heardAt > 0) {
        // An audible tone keeps its pitch and its level (within 0.5 dB).
        const double kept = decibels(energyAt(out, wordstore::kVoiceSampleRate, heardAt) / inEnergy);
        QVERIFY2(std::abs(kept) < 0.5, qPrintable(QStringLiteral("%1 dB at the tone").arg(kept)));
    }
    if (aliasAt > 0) {
        // Nothing folded back below Nyquist: at least 60 dB under the tone.
        const double folded = decibels(energyAt(out, wordstore::kVoiceSampleRate, aliasAt) / inEnergy);
        QVERIFY2(folded < -60, qPrintable(QStringLiteral("%1 dB folded back at %2 Hz").arg(folded).arg(aliasAt)));
    }
}

void TestVoiceProcessing::soundFileGoesThroughTheChain_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("format");
    QTest::newRow("48 kHz stereo float") << 48000 << 2 << (SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    QTest::newRow("22050 Hz mono 16-bit") << 22050 << 1 << (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    QTest::newRow("8 kHz mono 24-bit") << 8000 << 1 << (SF_FORMAT_WAV | SF_FORMAT_PCM_24);
}

void TestVoiceProcessing::soundFileGoesThroughTheChain()
{
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(int, format);

    // Half a second of silence, a quiet 440 Hz tone of 0.6 s, a second of silence.
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("espeak.wav"));
    const std::vector<std::int16_t> samples = makeSignal(rate, channels, 0.5, 0.6, 1.0, 440, 0.2, 1.0, 0);
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE *file = sf_open(QFile::encodeName(source).constData(), SFM_WRITE, &info);
    QVERIFY(file);
    QCOMPARE(sf_write_short(file, samples.data(), sf_count_t(samples.size())), sf_count_t(samples.size()));
    sf_close(file);

    const QString target = dir.filePath(QStringLiteral("palabra.wav"));
    QCOMPARE(wordstore::processFile(source, target), QString());
    const std::optional<StoredVoice> stored = readStoredVoice(target);
    QVERIFY(stored);
    QVERIFY2(stored->inGameFormat(), qPrintable(stored->formatText()));
    const wordstore::Settings settings;
    // Trimmed to the tone and its two margins, normalised, at its pitch.
    QVERIFY2(std::abs(stored->seconds() - (0.6 + 2 * settings.marginSeconds)) < 0.01,
             qPrintable(QString::number(stored->seconds())));
    QVERIFY2(std::fabs(peakOf(stored->samples) - settings.peakTarget) < 0.01,
             qPrintable(QString::number(peakOf(stored->samples))));
    QVERIFY2(std::fabs(measuredFrequency(stored->samples, wordstore::kVoiceSampleRate) - 440) < 440 * 0.01,
             qPrintable(QString::number(measuredFrequency(stored->samples, wordstore::kVoiceSampleRate))));

    // What is not a sound is refused and writes nothing.
    const QString text = dir.filePath(QStringLiteral("texto.wav"));
    writeFile(text, "not a sound at all");
    const QString refusedTarget = dir.filePath(QStringLiteral("otra.wav"));
    QVERIFY(!wordstore::processFile(text, refusedTarget).isEmpty());
    QVERIFY(!QFileInfo::exists(refusedTarget));
}

void TestVoiceProcessing::processing_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<double>("before");
    QTest::addColumn<double>("tone");
    QTest::addColumn<double>("after");
    QTest::addColumn<double>("frequency");
    QTest::addColumn<double>("amplitude");
    QTest::addColumn<double>("rightScale");

    QTest::newRow("silence around a tone") << 22050 << 1 << 1.0 << 0.5 << 1.5 << 440.0 << 0.5 << 1.0;
    QTest::newRow("quiet tone") << 22050 << 1 << 0.3 << 1.0 << 0.3 << 300.0 << 0.02 << 1.0;
    QTest::newRow("loud tone, no silence") << 22050 << 1 << 0.0 << 1.0 << 0.0 << 440.0 << 0.99 << 1.0;
    QTest::newRow("stereo 48 kHz") << 48000 << 2 << 0.7 << 0.8 << 0.4 << 440.0 << 0.3 << 0.5;
    QTest::newRow("stereo 44.1 kHz, one side only") << 44100 << 2 << 0.2 << 1.2 << 0.9 << 660.0 << 0.2 << 0.0;
    QTest::newRow("mono 16 kHz") << 16000 << 1 << 0.5 << 0.6 << 0.5 << 500.0 << 0.4 << 1.0;
}

void TestVoiceProcessing::processing()
{
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(double, before);
    QFETCH(double, tone);
    QFETCH(double, after);
    QFETCH(double, frequency);
    QFETCH(double, amplitude);
    QFETCH(double, rightScale);

    const VoiceProcessingSettings settings;
    const ProcessedVoice voice = processVoice(
        makeSignal(rate, channels, before, tone, after, frequency, amplitude, rightScale), rate, channels, settings);
    QVERIFY2(voice.ok(), qPrintable(voice.error));

    // Trimmed: the tone and at most a margin on each side (plus a few samples
    // for the tone's first and last zero-crossing quarter waves).
    const double seconds = static_cast<double>(voice.samples.size()) / kVoiceSampleRate;
    const double expectedMax =
        tone + std::min(before, settings.marginSeconds) + std::min(after, settings.marginSeconds);
    QVERIFY2(seconds <= expectedMax + 0.005, qPrintable(QString::number(seconds)));
    QVERIFY2(seconds >= tone - 1.0 / frequency, qPrintable(QString::number(seconds)));
    // The margin itself is kept (quiet start), when there was silence.
    const auto marginSamples =
        static_cast<std::size_t>(0.8 * std::min(before, settings.marginSeconds) * kVoiceSampleRate);
    const std::vector<std::int16_t> lead(voice.samples.begin(),
                                         voice.samples.begin() + static_cast<long>(marginSamples));
    QVERIFY(peakOf(lead) < 0.05);

    // Normalised: the peak at -1 dBFS whatever the input's level.
    QVERIFY2(std::fabs(peakOf(voice.samples) - settings.peakTarget) < 0.01,
             qPrintable(QString::number(peakOf(voice.samples))));

    // Mono 22050 Hz: the tone keeps its pitch after resampling.
    QVERIFY2(std::fabs(measuredFrequency(voice.samples, kVoiceSampleRate) - frequency) < frequency * 0.01,
             qPrintable(QString::number(measuredFrequency(voice.samples, kVoiceSampleRate))));
}

void TestVoiceProcessing::silenceIsRefused_data()
{
    QTest::addColumn<std::vector<std::int16_t>>("samples");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::newRow("digital silence") << std::vector<std::int16_t>(22050, 0) << 22050 << 1;
    QTest::newRow("room hiss only") << makeSignal(48000, 2, 2.0, 0, 0, 440, 0, 1.0, 0.002) << 48000 << 2;
    QTest::newRow("no samples") << std::vector<std::int16_t>{} << 22050 << 1;
}

void TestVoiceProcessing::silenceIsRefused()
{
    QFETCH(std::vector<std::int16_t>, samples);
    QFETCH(int, rate);
    QFETCH(int, channels);
    const ProcessedVoice voice = processVoice(samples, rate, channels);
    QVERIFY(!voice.ok());
    QVERIFY(voice.samples.empty());
    QVERIFY(voice.error.contains(QStringLiteral("silencio")));
}

void TestVoiceProcessing::wavIsWrittenInTheGameFormat()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("palabra.wav"));
    writeFile(path, "an older recording");

    const std::vector<std::int16_t> samples = makeSignal(22050, 1, 0, 0.5, 0, 440, 0.5);
    QCOMPARE(writeVoiceWav(path, samples), QString());

    const std::optional<StoredVoice> stored = readStoredVoice(path);
    QVERIFY(stored);
    QVERIFY2(stored->inGameFormat(), qPrintable(stored->formatText()));
    QVERIFY(stored->samples == samples);
    // Only the WAV is left: no temporary file beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("palabra.wav")});
    QVERIFY(QFileInfo(path).permissions() & QFile::ReadOther);
}

void TestVoiceProcessing::failedWriteLeavesTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("palabra.wav"));
    writeFile(path, "an older recording");

    // Nothing to write: refused, the old file is untouched.
    QVERIFY(!writeVoiceWav(path, {}).isEmpty());
    QCOMPARE(fileBytes(path), QByteArray("an older recording"));
    // A folder that does not exist: refused with a reason, nothing created.
    const QString missing = dir.filePath(QStringLiteral("no-existe/palabra.wav"));
    QVERIFY(!writeVoiceWav(missing, makeSignal(22050, 1, 0, 0.2, 0, 440, 0.5)).isEmpty());
    QVERIFY(!QFileInfo::exists(missing));
}

QTEST_GUILESS_MAIN(TestVoiceProcessing)
#include "tst_voice_processing.moc"
