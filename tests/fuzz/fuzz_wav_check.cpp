// Fuzzes the WAV check every sound passes before Qt's decoder: any bytes as a
// file. What must hold for every input:
// - the same file gets the same verdict;
// - a file it accepts starts as a RIFF WAVE file, holds at least a format
//   chunk and one frame of data (45 bytes), and its length is at least one
//   millisecond and no more than its bytes could last at the lowest rate;
// - bytes appended to a file it accepts change nothing.
#include "rules/media_file_checks.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace korivanta::media_checks;

namespace {

QTemporaryDir *s_dir = nullptr;
QString s_file;

void check(bool ok, const char *what, const QString &problem)
{
    if (ok)
        return;
    std::fprintf(stderr, "fuzz_wav_check: %s (verdict: %s)\n", what, qUtf8Printable(problem));
    std::abort();
}

void write(const char *data, qsizetype size)
{
    QFile f(s_file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data, size) != size)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // In memory when the machine has it: the fuzzer writes a file per input.
    s_dir = QDir(QStringLiteral("/dev/shm")).exists() ? new QTemporaryDir(QStringLiteral("/dev/shm/fuzz_wav-XXXXXX"))
                                                      : new QTemporaryDir;
    if (!s_dir->isValid())
        std::abort();
    s_file = s_dir->filePath(QStringLiteral("sonido.wav"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size)
{
    const char *bytes = reinterpret_cast<const char *>(data);
    write(bytes, qsizetype(size));
    qint64 lengthMs = 0;
    const QString problem = wavProblem(s_file, &lengthMs);
    qint64 again = 0;
    check(wavProblem(s_file, &again) == problem && again == lengthMs, "the same file, the same verdict", problem);
    if (!problem.isEmpty()) {
        check(lengthMs == 0, "a refused file has no length", problem);
        return 0;
    }
    check(size >= 45, "a playable file holds a header and a frame", problem);
    check(std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WAVE", 4) == 0, "a RIFF WAVE file", problem);
    check(lengthMs >= 1, "a playable sound lasts", problem);
    check(lengthMs <= qint64(size) * 1000 / kMinSampleRate + 1, "no longer than its bytes last", problem);

    // Bytes after the data chunk are never read: appended ones change nothing.
    QByteArray longer(bytes, qsizetype(size));
    longer.append("data\xff\xff\xff\xffRIFF", 12);
    write(longer.constData(), longer.size());
    qint64 longerMs = 0;
    check(wavProblem(s_file, &longerMs).isEmpty() && longerMs == lengthMs, "appended bytes change nothing", problem);
    return 0;
}
