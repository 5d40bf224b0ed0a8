// The checks every WAV and GIF passes before Qt's decoders see it, fed
// crafted bytes directly: each row is a file as a teacher's folder or a
// hostile pack may hold it, and the verdict (a pattern of the Spanish reason,
// or playable with its length).
#include "media/image_limit.h"
#include "rules/media_file_checks.h"

#include "support/media_fixtures.h"

#include <QBuffer>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace korivanta;
using namespace korivanta::media_checks;

namespace {

// Builds a WAV with a format chunk and then frames × channels × bits / 8 zero bytes of data.
// Example: 44100 stereo 16-bit frames give 176400 bytes, which is one second.
QByteArray pcm(quint16 tag, quint16 channels, quint32 rate, quint16 bits, int frames)
{
    return riffWave(riffChunk("fmt ", wavFormat(tag, channels, rate, bits)) +
                    riffChunk("data", QByteArray(frames * channels * bits / 8, '\0')));
}

// The extensible layout: the plain tag is the first two bytes of the sub-format.
QByteArray extensible(quint16 subTag, quint16 channels, quint32 rate, quint16 bits, int frames)
{
    // Tag 0xfffe marks the extensible layout; the 24 bytes added after the usual format are filled
    // in below.
    QByteArray fmt = wavFormat(0xfffe, channels, rate, bits);
    QByteArray extra(24, '\0');
    qToLittleEndian(quint16(22), extra.data());    // size of the extension
    qToLittleEndian(bits, extra.data() + 2);       // valid bits
    qToLittleEndian(quint32(4), extra.data() + 4); // channel mask
    qToLittleEndian(subTag, extra.data() + 8);     // sub-format
    return riffWave(riffChunk("fmt ", fmt + extra) + riffChunk("data", QByteArray(frames * channels * bits / 8, '\0')));
}

// A GIF block by block: header, logical screen, then the blocks as given.
QByteArray gifOf(quint16 width, quint16 height, const QByteArray &blocks, char packed = 0)
{
    // A 6-byte signature plus 7 bytes of logical screen: width and height little-endian, the
    // packed byte, then two zero bytes. The blocks start at byte 13.
    QByteArray out("GIF89a");
    out.append(char(width & 0xff)).append(char(width >> 8)).append(char(height & 0xff)).append(char(height >> 8));
    out.append(packed).append('\0').append('\0');
    return out + blocks;
}

// One image: descriptor at (x, y) of w x h, no local table, a one-pixel LZW stream.
QByteArray image(quint16 x, quint16 y, quint16 w, quint16 h)
{
    // 0x2c starts an image descriptor of 10 bytes, ending with a zero packed byte; 5 bytes of
    // image data follow it.
    QByteArray out(1, char(0x2c));
    for (quint16 v : {x, y, w, h})
        out.append(char(v & 0xff)).append(char(v >> 8));
    out.append('\0');
    return out + QByteArray("\x02\x02\x44\x01\x00", 5);
}

const QByteArray kDelay("\x21\xf9\x04\x00\x0a\x00\x00\x00", 8); // a graphic control extension
const QByteArray kTrailer(1, char(0x3b));

} // namespace

class TestMediaFileChecks : public QObject {
    Q_OBJECT

private slots:
    // Every row writes its file into this directory, so it must exist before any row runs.
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void wav_data();
    void wav();
    void wavOfEveryCutLengthIsRefused();
    void gif_data();
    void gif();
    void acceptedGifsDecode();

private:
    QTemporaryDir m_dir;
};

void TestMediaFileChecks::wav_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problem"); // a pattern; empty: playable
    QTest::addColumn<qint64>("lengthMs");

    // Accepted rows expect an empty message and the length in milliseconds. Example: 44100 frames
    // at 44100 Hz give 1000.
    QTest::newRow("16-bit mono 22050 Hz") << wavBytes(500) << QString() << qint64(500);
    QTest::newRow("16-bit stereo 44100 Hz") << pcm(1, 2, 44100, 16, 44100) << QString() << qint64(1000);
    // 800 frames at 8000 Hz last 100 ms; 1920 frames at 192000 Hz last 10 ms.
    QTest::newRow("8-bit 8000 Hz, the lowest rate") << pcm(1, 1, 8000, 8, 800) << QString() << qint64(100);
    QTest::newRow("32-bit integer 192000 Hz, the highest rate")
        << pcm(1, 1, 192000, 32, 1920) << QString() << qint64(10);
    QTest::newRow("32-bit float") << pcm(3, 1, 48000, 32, 4800) << QString() << qint64(100);
    QTest::newRow("extensible, PCM 16-bit") << extensible(1, 1, 22050, 16, 2205) << QString() << qint64(100);
    // LIST holds 3 bytes, so one zero byte pads it to an even size before fmt. 3200 bytes of
    // 16-bit mono at 16000 Hz are 1600 frames, which is 100 ms.
    QTest::newRow("chunks before the format, odd size padded")
        << riffWave(riffChunk("LIST", "abc") + QByteArray(1, '\0') + riffChunk("fmt ", wavFormat(1, 1, 16000, 16)) +
                    riffChunk("data", QByteArray(3200, '\0')))
        << QString() << qint64(100);
    // 16 data bytes of 16-bit mono at 8000 Hz are 8 frames, which is 1 ms. The bytes after the
    // data chunk do not count toward the length.
    QTest::newRow("bytes after the data chunk")
        << riffWave(riffChunk("fmt ", wavFormat(1, 1, 8000, 16)) + riffChunk("data", QByteArray(16, '\0'))) + "tail"
        << QString() << qint64(1);

    // Refused rows give a regular expression the message must contain, and the length must stay 0.
    QTest::newRow("24-bit PCM") << pcm(1, 1, 22050, 24, 2205) << "formato 1, 24 bits" << qint64(0);
    QTest::newRow("extensible 24-bit PCM") << extensible(1, 1, 22050, 24, 2205) << "formato 1, 24 bits" << qint64(0);
    // The leading space keeps the pattern from matching inside a longer number. Since 8000 and
    // 192000 are accepted above, the rate range includes both ends.
    QTest::newRow("4000 Hz") << pcm(1, 1, 4000, 16, 400) << " 4000 Hz" << qint64(0);
    QTest::newRow("7999 Hz") << pcm(1, 1, 7999, 16, 400) << " 7999 Hz" << qint64(0);
    QTest::newRow("192001 Hz") << pcm(1, 1, 192001, 16, 400) << " 192001 Hz" << qint64(0);
    QTest::newRow("0 Hz") << pcm(1, 1, 0, 16, 400) << " 0 Hz" << qint64(0);
    QTest::newRow("64-bit float") << pcm(3, 1, 22050, 64, 100) << "formato 3, 64 bits" << qint64(0);
    QTest::newRow("16-bit float") << pcm(3, 1, 22050, 16, 100) << "formato 3, 16 bits" << qint64(0);
    QTest::newRow("A-law") << pcm(6, 1, 8000, 8, 100) << "formato 6" << qint64(0);
    // The unknown sub-format is reported by its decimal value, 85, the same way a plain tag is.
    QTest::newRow("extensible of an unknown sub-format")
        << extensible(0x55, 1, 22050, 16, 100) << "formato 85" << qint64(0);
    QTest::newRow("no channel") << pcm(1, 0, 22050, 16, 100) << "0 canales" << qint64(0);
    QTest::newRow("three channels") << pcm(1, 3, 22050, 16, 100) << "3 canales" << qint64(0);
    QTest::newRow("empty") << QByteArray() << "no es un archivo WAV" << qint64(0);
    QTest::newRow("RIFF of another kind") << QByteArray("RIFF\x04\x00\x00\x00"
                                                        "AVI ",
                                                        12)
                                          << "no es un archivo WAV" << qint64(0);
    QTest::newRow("no format chunk") << riffWave(riffChunk("data", QByteArray(100, '\0'))) << "bloque de formato"
                                     << qint64(0);
    QTest::newRow("format chunk of 8 bytes")
        << riffWave(riffChunk("fmt ", wavFormat(1, 1, 22050, 16).left(8)) + riffChunk("data", QByteArray(100, '\0')))
        << "formato del WAV está incompleto" << qint64(0);
    // Only the "fmt " id is kept from the chunk; its size field is replaced by a value far beyond
    // the file, followed by the format body.
    QTest::newRow("format chunk size beyond the file")
        << riffWave(riffChunk("fmt ", wavFormat(1, 1, 22050, 16)).left(4) + QByteArray("\xff\xff\xff\x7f", 4) +
                    wavFormat(1, 1, 22050, 16))
        << "incompleto" << qint64(0);
    // The pattern "." matches any message, so this row only requires a refusal.
    QTest::newRow("odd chunk without its padding byte")
        << riffWave(riffChunk("fmt ", wavFormat(1, 1, 22050, 16)) + riffChunk("LIST", "abc") +
                    riffChunk("data", QByteArray(100, '\0')))
        << "." << qint64(0);
    QTest::newRow("no data chunk") << riffWave(riffChunk("fmt ", wavFormat(1, 1, 22050, 16))) << "datos de sonido"
                                   << qint64(0);
    // The message must name both the announced size and the 100 bytes actually present.
    QTest::newRow("data size beyond the file")
        << riffWave(riffChunk("fmt ", wavFormat(1, 1, 22050, 16)) + riffChunk("data", QByteArray(100, '\0')).left(4) +
                    QByteArray("\xf0\xff\xff\x7f", 4) + QByteArray(100, '\0'))
        << "cortado: anuncia 2147483632 bytes de sonido y el archivo tiene 100" << qint64(0);
    // Zero frames leave the data chunk empty.
    QTest::newRow("less than one frame of data") << pcm(1, 2, 22050, 16, 0) << "datos de sonido" << qint64(0);
    // The bytes stay empty here; wav() grows this row's file to its size on disk.
    QTest::newRow("huge file") << QByteArray() << "demasiado grande" << qint64(0); // made in wav() as a sparse file
}

void TestMediaFileChecks::wav()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    QFETCH(qint64, lengthMs);
    // The file is named after the row's tag, so each row writes a file of its own.
    const QString file = m_dir.filePath(QStringLiteral("%1.wav").arg(QTest::currentDataTag()));
    writeFile(file, bytes);
    // Growing the file with QFile::resize makes it kMaxSoundBytes + 1 bytes long without building
    // those bytes in memory.
    if (QByteArray(QTest::currentDataTag()) == "huge file")
        QVERIFY(QFile::resize(file, kMaxSoundBytes + 1));

    // The length starts at 0, so a refused row passes only if the check leaves it at 0 or sets it
    // back to 0.
    qint64 length = 0;
    const QString got = wavProblem(file, &length);
    if (problem.isEmpty()) {
        QCOMPARE(got, QString());
        QCOMPARE(length, lengthMs);
    } else {
        QVERIFY2(!got.isEmpty(), "accepted");
        QVERIFY2(got.contains(QRegularExpression(problem)), qPrintable(got));
        QCOMPARE(length, 0);
    }
}

// A playable file cut at any byte before its data ends is refused: the
// header promises what the file does not hold.
void TestMediaFileChecks::wavOfEveryCutLengthIsRefused()
{
    // 50 frames of 16-bit mono make 100 data bytes after the headers. Every prefix, from empty up
    // to one byte short, must be refused.
    const QByteArray whole = pcm(1, 1, 22050, 16, 50);
    const QString file = m_dir.filePath(QStringLiteral("cut.wav"));
    for (qsizetype n = 0; n < whole.size(); ++n) {
        writeFile(file, whole.left(n));
        QVERIFY2(!wavProblem(file).isEmpty(), qPrintable(QString::number(n)));
    }
    // The uncut bytes then pass, so each refusal above comes from the cut alone.
    writeFile(file, whole);
    QCOMPARE(wavProblem(file), QString());
}

void TestMediaFileChecks::gif_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problem"); // a pattern; empty: shown

    // A graphic control extension followed by a 1 × 1 image at the origin; most rows reuse it.
    const QByteArray frame = kDelay + image(0, 0, 1, 1);
    QTest::newRow("one frame") << gifOf(1, 1, frame + kTrailer) << QString();
    QTest::newRow("made by the fixtures") << gifBytes(20, 10, {{Qt::red, 100}, {Qt::blue, 100}}, 0) << QString();
    // mid(6) drops gifOf's "GIF89a" signature so that another signature can take its place.
    QTest::newRow("GIF87a, no extension")
        << QByteArray("GIF87a") + gifOf(1, 1, image(0, 0, 1, 1) + kTrailer).mid(6) << QString();
    // Packed 0x80 announces a global colour table; its smallest size, 6 bytes, is supplied before
    // the frame.
    QTest::newRow("global colour table") << gifOf(1, 1, QByteArray(6, '\0') + frame + kTrailer, char(0x80))
                                         << QString();
    QTest::newRow("bytes after the trailer ignored") << gifOf(1, 1, frame + kTrailer + "junk") << QString();
    // 1024 per side is accepted and 1025 is refused below, so the limit includes 1024.
    QTest::newRow("1024 x 1024, the largest") << gifOf(1024, 1024, frame + kTrailer) << QString();
    QTest::newRow("1000 frames, the most") << bigCanvasGifBytes(8, 8, 1000) << QString();
    // 1000 x 1000 pixels: 33 frames fit in 32 Mi pixels, 34 do not.
    QTest::newRow("33 large frames") << bigCanvasGifBytes(1000, 1000, 33) << QString();

    // 33 × 1,000,000 = 33,000,000 pixels is under 32 Mi (33,554,432), while 34,000,000 is over it.
    QTest::newRow("34 large frames") << bigCanvasGifBytes(1000, 1000, 34) << "demasiados cuadros para su tamaño";
    QTest::newRow("1001 frames") << bigCanvasGifBytes(8, 8, 1001) << "más de 1000";
    QTest::newRow("not a GIF") << QByteArray("GIF88a") + gifOf(1, 1, frame + kTrailer).mid(6) << "no es un archivo GIF";
    // Ten bytes hold the signature, width and height, but not the rest of the 13-byte header.
    QTest::newRow("shorter than a logical screen")
        << QByteArray("GIF89a\x01\x00\x01\x00", 10) << "no es un archivo GIF";
    QTest::newRow("empty") << QByteArray() << "no es un archivo GIF";
    QTest::newRow("logical screen too wide") << gifOf(1025, 1, frame + kTrailer) << "1025 x 1 píxeles";
    QTest::newRow("logical screen of 65535 x 65535") << gifOf(65535, 65535, frame + kTrailer) << "65535 x 65535";
    // A frame at x = 1000 that is 25 wide ends at 1025 on a 10 × 10 screen. The message gives 1025
    // x 10, so the checked size covers the frames as well as the screen.
    QTest::newRow("frame beyond the screen")
        << gifOf(10, 10, kDelay + image(1000, 0, 25, 1) + kTrailer) << "1025 x 10 píxeles";
    QTest::newRow("zero frames") << gifOf(1, 1, kTrailer) << "ninguna imagen";
    QTest::newRow("only extensions") << gifOf(1, 1, kDelay + kDelay + kTrailer) << "ninguna imagen";
    QTest::newRow("no trailer") << gifOf(1, 1, frame) << "cortado";
    QTest::newRow("nothing after the screen") << gifOf(1, 1, {}) << "cortado";
    // Packed 0x87 announces a larger global table than the 6 bytes that follow it.
    QTest::newRow("colour table longer than the file") << gifOf(1, 1, QByteArray(6, '\0'), char(0x87)) << "cortado";
    // left(5) stops inside the 10-byte descriptor; left(12) stops two bytes into the image data.
    QTest::newRow("cut in the image descriptor") << gifOf(1, 1, kDelay + image(0, 0, 1, 1).left(5)) << "cortado";
    QTest::newRow("cut in the image data") << gifOf(1, 1, kDelay + image(0, 0, 1, 1).left(12)) << "cortado";
    QTest::newRow("sub-block longer than the file")
        << gifOf(1, 1, kDelay + image(0, 0, 1, 1).left(11) + "\xff\x01") << "cortado";
    QTest::newRow("cut in an extension") << gifOf(1, 1, kDelay.left(4)) << "cortado";
    QTest::newRow("extension without its label") << gifOf(1, 1, QByteArray(1, char(0x21))) << "cortado";
    // The stray byte sits right after the 13-byte header and the frame, so its offset is 13 +
    // frame.size().
    QTest::newRow("unknown block") << gifOf(1, 1, frame + QByteArray(1, char(0x99)) + kTrailer)
                                   << QStringLiteral("bloque desconocido en el byte %1").arg(13 + frame.size());
}

void TestMediaFileChecks::gif()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    // gifProblem works on bytes in memory, whereas wavProblem is given a file path.
    const QString got = gifProblem(bytes);
    // Accepted rows must give an empty message. A refused row that gets through prints "accepted"
    // as the failure text.
    if (problem.isEmpty())
        QCOMPARE(got, QString());
    else
        QVERIFY2(got.contains(QRegularExpression(problem)), qPrintable(got.isEmpty() ? "accepted" : got));
}

// The rows the check lets through are real GIFs: Qt's decoder reads their
// first frame (so the builders above make what the decoder will later see).
void TestMediaFileChecks::acceptedGifsDecode()
{
    limitImageAllocation();
    const QByteArray frame = kDelay + image(0, 0, 1, 1);
    // These are accepted rows from gif_data, plus a three-frame fixture.
    for (const QByteArray &bytes :
         {gifOf(1, 1, frame + kTrailer), gifOf(1, 1, frame + kTrailer + "junk"),
          gifOf(1, 1, QByteArray(6, '\0') + frame + kTrailer, char(0x80)), bigCanvasGifBytes(8, 8, 3)}) {
        QCOMPARE(gifProblem(bytes), QString());
        QBuffer buffer;
        buffer.setData(bytes);
        // The format is named explicitly, and read() decodes only the first frame.
        QImageReader reader(&buffer, "gif");
        const QImage first = reader.read();
        QVERIFY2(!first.isNull(), qPrintable(reader.errorString()));
    }
}

QTEST_MAIN(TestMediaFileChecks)
#include "tst_media_file_checks.moc"
