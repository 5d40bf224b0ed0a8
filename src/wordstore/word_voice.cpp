/*
 * Synthesises one spoken word by running the word script with the system's python3 and then hands
 * the spoken file to the voice chain. findVoiceScript finds the script, and voiceMissing names
 * whatever programs or script are lacking. speakWord calls voiceMissing again before it starts any
 * process. Each returns a Spanish message, or empty on success.
 */
#include "wordstore/word_voice.h"

#include "rules/keyboard_table.h"
#include "wordstore/voice_chain.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

namespace korivanta::wordstore {

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");
const QString kScriptName = QStringLiteral("speak_word.py");

} // namespace

// The installed copy is looked up relative to the executable's folder, and cleanPath strips the
// ".." from it. Failing that, the source-tree copy is used, whose folder is fixed when the program
// is built. Empty when neither is a file, which voiceMissing then reports.
QString findVoiceScript(const QString &executableDir)
{
    const QString installed =
        QDir(executableDir).absoluteFilePath(QStringLiteral("../share/korivanta/tools/") + kScriptName);
    if (QFileInfo(installed).isFile())
        return QDir::cleanPath(installed);
    const QString source = QStringLiteral(KORIVANTA_TOOLS_SOURCE_DIR "/word_tool/") + kScriptName;
    if (QFileInfo(source).isFile())
        return source;
    return {};
}

QString voiceMissing(const QString &script)
{
    QStringList missing;
    // python3 is checked at the same fixed path speakWord starts, not searched on PATH.
    if (!QFileInfo(kPython).isExecutable())
        missing << QStringLiteral("python3");
    for (const QString &program : {QStringLiteral("espeak-ng"), QStringLiteral("sox")})
        if (QStandardPaths::findExecutable(program).isEmpty())
            missing << program;
    // All missing programs are named together: with espeak-ng and sox absent the message ends
    // «sudo apt-get install espeak-ng sox». The script's absence is reported only once the
    // programs are present.
    if (!missing.isEmpty())
        return QStringLiteral("para generar la voz hace falta instalar %1 (sudo apt-get install %1)")
            .arg(missing.join(QLatin1Char(' ')));
    if (script.isEmpty())
        return QStringLiteral("no se encuentra el programa de la voz (%1)").arg(kScriptName);
    return {};
}

QString speakWord(const QString &script, const QString &word, const QString &wavPath)
{
    const QString missing = voiceMissing(script);
    if (!missing.isEmpty())
        return missing;
    // The script writes the synthesiser's output into a folder of this
    // program's own; the voice chain makes the game's WAV of it at wavPath.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return QStringLiteral("no se puede crear una carpeta temporal: %1").arg(scratch.errorString());
    const QString spoken = scratch.filePath(QStringLiteral("voz.wav"));
    // The keyboard's graphemes: the script splits the word into them.
    QStringList args{script, spoken, word};
    // Arguments in order: script, output path, word, then one grapheme per row of kKeyboard, in
    // the table's order.
    for (const KeyRow &key : kKeyboard)
        args << QString::fromUtf16(key.grapheme);
    QProcess python;
    python.start(kPython, args);
    // Two minutes bound the script; on timeout the process is killed and waited for, so it is not
    // left running when `python` goes out of scope.
    if (!python.waitForFinished(120000)) {
        python.kill();
        python.waitForFinished();
        return QStringLiteral("la voz tardó demasiado");
    }
    // A crash or a non-zero exit gives the script's standard error as the message, or «falló
    // <script>» when it wrote nothing there.
    if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        const QString detail = QString::fromUtf8(python.readAllStandardError()).trimmed();
        return detail.isEmpty() ? QStringLiteral("falló %1").arg(script) : detail;
    }
    // A clean exit that left no file is still a failure.
    if (!QFileInfo(spoken).isFile())
        return QStringLiteral("%1 no escribió «%2»").arg(script, wavPath);
    return wordstore::processFile(spoken, wavPath);
}

} // namespace korivanta::wordstore
