// Fuzzes the GIF check every animation passes before Qt's decoder: any bytes.
// What must hold for every input:
// - the same bytes get the same verdict;
// - a GIF it accepts starts with a GIF signature, has a logical screen within
//   the side bound and holds an image descriptor and a trailer;
// - an accepted GIF cut anywhere before its trailer is refused, and bytes
//   after its trailer change nothing.
#include "rules/media_file_checks.h"

#include <QtEndian>

#include <cstdio>
#include <cstdlib>

using namespace korivanta::media_checks;

namespace {

void check(bool ok, const char *what, const QString &problem)
{
    if (ok)
        return;
    std::fprintf(stderr, "fuzz_gif_check: %s (verdict: %s)\n", what, qUtf8Printable(problem));
    std::abort();
}

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler(quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size)
{
    const QByteArray gif(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString problem = gifProblem(gif);
    check(gifProblem(gif) == problem, "the same bytes, the same verdict", problem);
    if (!problem.isEmpty())
        return 0;
    check(gif.startsWith("GIF87a") || gif.startsWith("GIF89a"), "a GIF signature", problem);
    check(qFromLittleEndian<quint16>(gif.constData() + 6) <= kMaxAnimationSide &&
              qFromLittleEndian<quint16>(gif.constData() + 8) <= kMaxAnimationSide,
          "a logical screen within bounds", problem);
    check(gif.indexOf(char(0x2c), 13) > 0 && gif.indexOf(char(0x3b), 13) > 0, "an image and a trailer", problem);

    // The shortest accepted prefix ends at the trailer: a GIF cut anywhere
    // before its trailer is refused, and bytes after it are never read.
    qsizetype shortest = 13;
    while (shortest < gif.size() && !gifProblem(gif.left(shortest)).isEmpty())
        ++shortest;
    check(gif[shortest - 1] == char(0x3b), "cut before its trailer, refused", problem);
    for (qsizetype n = shortest; n < gif.size(); n += 1 + n / 4)
        check(gifProblem(gif.left(n)).isEmpty(), "bytes after the trailer are never read", problem);
    return 0;
}
