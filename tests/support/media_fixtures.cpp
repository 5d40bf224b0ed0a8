/*
 * Writes test media byte by byte: a sine-tone WAV, hand-built RIFF pieces for odd WAV layouts, and
 * animated GIFs of solid frames. Little-endian put16 and put32 lay out every header field, and
 * BitWriter packs the GIF's LZW codes, which gifBytes then cuts into sub-blocks.
 */
#include "support/media_fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <numbers>

namespace korivanta {

namespace {

void put16(QByteArray &out, int value)
{
    // Low byte first; a value outside 0..65535 keeps only its low 16 bits.
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

void put32(QByteArray &out, quint32 value)
{
    put16(out, int(value & 0xffff));
    put16(out, int(value >> 16));
}

// LSB-first bit packing, as GIF's LZW stream wants it.
class BitWriter {
public:
    void write(int code, int width)
    {
        // New bits go above the pending ones and whole bytes leave from the bottom: writing 4 and
        // then 2 at width 3 leaves 20 in six pending bits, with no byte written yet.
        m_acc |= quint32(code) << m_bits;
        m_bits += width;
        while (m_bits >= 8) {
            m_bytes.append(char(m_acc & 0xff));
            m_acc >>= 8;
            m_bits -= 8;
        }
    }
    QByteArray finish()
    {
        // The last partial byte is written with its unused high bits zero.
        if (m_bits > 0)
            m_bytes.append(char(m_acc & 0xff));
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    quint32 m_acc = 0;
    int m_bits = 0;
};

} // namespace

QByteArray wavBytes(int milliseconds, double frequency)
{
    constexpr int rate = 22050;
    // 100 ms gives 2205 samples, or 4410 bytes of data; each sample is a sine of amplitude 8000.
    const int samples = rate * milliseconds / 1000;
    QByteArray data;
    data.reserve(samples * 2);
    for (int i = 0; i < samples; ++i)
        put16(data, int(std::lround(8000.0 * std::sin(2.0 * std::numbers::pi * frequency * i / rate))));

    QByteArray out("RIFF");
    // 36 counts "WAVE", the 24-byte format chunk and the 8-byte header of the data chunk.
    put32(out, quint32(36 + data.size()));
    out.append("WAVEfmt ");
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, rate);
    put32(out, rate * 2);
    put16(out, 2);
    put16(out, 16);
    out.append("data");
    put32(out, quint32(data.size()));
    out.append(data);
    return out;
}

QByteArray riffWave(const QByteArray &chunks)
{
    QByteArray out("RIFF");
    put32(out, quint32(4 + chunks.size()));
    return out + "WAVE" + chunks;
}

QByteArray riffChunk(const char *id, const QByteArray &body)
{
    QByteArray out(id, 4);
    put32(out, quint32(body.size()));
    return out + body;
}

QByteArray wavFormat(quint16 tag, quint16 channels, quint32 rate, quint16 bits)
{
    QByteArray b;
    put16(b, tag);
    put16(b, channels);
    put32(b, rate);
    // The byte rate is worked out in 64 bits, so a large rate times channels and bits does not
    // overflow 32 bits before the division.
    put32(b, quint32(quint64(rate) * channels * bits / 8));
    put16(b, channels * bits / 8);
    put16(b, bits);
    return b;
}

QByteArray gifBytes(int width, int height, const QList<GifFrame> &frames, std::optional<int> loopCount)
{
    QList<QRgb> palette;
    for (const GifFrame &f : frames) {
        if (!palette.contains(f.color.rgb()))
            palette.append(f.color.rgb());
    }
    // bits is the smallest exponent with 2^bits at least the number of colours, and the palette is
    // padded with black to that size: three colours give bits 2 and one black entry, and one
    // colour gives bits 1.
    int bits = 1;
    while ((1 << bits) < palette.size())
        ++bits;
    while (palette.size() < (1 << bits))
        palette.append(qRgb(0, 0, 0));

    QByteArray out("GIF89a");
    put16(out, width);
    put16(out, height);
    out.append(char(0x80 | 0x70 | (bits - 1))); // global colour table of 2^bits entries
    out.append(char(0));                        // background colour index
    out.append(char(0));                        // pixel aspect ratio
    for (QRgb c : palette) {
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    if (loopCount) {
        // The NETSCAPE2.0 application extension header, followed by the loop count and a zero
        // terminator.
        out.append("\x21\xff\x0bNETSCAPE2.0\x03\x01", 16);
        put16(out, *loopCount);
        out.append(char(0));
    }

    // A clear code before every pixel keeps the code table empty, so every
    // code is a palette index of the same width: valid LZW with no dictionary.
    const int minCodeSize = qMax(2, bits);
    // With minCodeSize 2, clear is 4, end of information is 5, and every code is 3 bits wide.
    const int clear = 1 << minCodeSize;
    const int width0 = minCodeSize + 1;
    for (const GifFrame &f : frames) {
        out.append("\x21\xf9\x04", 3);
        out.append(char(0x04)); // disposal: leave in place
        // The delay is stored in hundredths of a second, so 250 ms becomes 25 and anything under
        // 10 ms becomes 0.
        put16(out, f.delayMs / 10);
        out.append(char(0)); // no transparent colour
        out.append(char(0));

        out.append(char(0x2c));
        put16(out, 0);
        put16(out, 0);
        put16(out, width);
        put16(out, height);
        out.append(char(0)); // no local colour table, not interlaced

        BitWriter lzw;
        const int index = int(palette.indexOf(f.color.rgb()));
        for (int i = 0; i < width * height; ++i) {
            lzw.write(clear, width0);
            lzw.write(index, width0);
        }
        lzw.write(clear + 1, width0); // end of information
        const QByteArray codes = lzw.finish();

        out.append(char(minCodeSize));
        // The code bytes go out in sub-blocks of at most 255 bytes, each after its length byte,
        // and a zero-length block ends the image data.
        for (qsizetype at = 0; at < codes.size(); at += 255) {
            const QByteArray block = codes.mid(at, 255);
            out.append(char(block.size()));
            out.append(block);
        }
        out.append(char(0));
    }
    out.append(char(0x3b));
    return out;
}

QByteArray bigCanvasGifBytes(int width, int height, int frames)
{
    QByteArray out("GIF89a");
    put16(out, width);
    put16(out, height);
    out.append("\x80\x00\x00", 3);             // a global colour table of two entries
    out.append("\x00\x00\x00\xff\xff\xff", 6); // black, white
    out.append("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (int i = 0; i < frames; ++i) {
        out.append("\x21\xf9\x04\x00\x0a\x00\x00\x00", 8); // 100 ms
        out.append(char(0x2c));
        // Each one-pixel frame sits at column i mod width on the top row, so the frames stay
        // inside the canvas however many there are.
        put16(out, i % width);
        put16(out, 0);
        put16(out, 1);
        put16(out, 1);
        out.append(char(0));
        // LZW, code size 2: clear, colour 0, end, in 3-bit codes.
        out.append("\x02\x02\x44\x01\x00", 5);
    }
    out.append(char(0x3b));
    return out;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // The parent folders are made first; a failed open or a short write ends the program through
    // qFatal.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace korivanta
