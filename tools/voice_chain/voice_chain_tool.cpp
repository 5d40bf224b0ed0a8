// Runs one sound file through the game's voice chain (mix to mono, resample,
// trim, normalise; wordstore/voice_chain.h), for the build's asset pipeline:
// the game's own words and sentences go through the same chain as a teacher's
// recording and the word tool's synthetic voice.
//
//     korivanta-voice-chain IN.wav OUT.wav
#include "wordstore/voice_chain.h"

#include <QString>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "uso: korivanta-voice-chain ENTRADA.wav SALIDA.wav\n");
        return 2;
    }
    const QString error =
        korivanta::wordstore::processFile(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    if (!error.isEmpty()) {
        std::fprintf(stderr, "korivanta-voice-chain: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
