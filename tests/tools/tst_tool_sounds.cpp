// What the word tool imports is what the game plays: a sound the game cannot
// play as it is (24-bit, float, 8-bit, 4000 Hz) is converted by
// `korivanta-palabras importar` into a WAV that passes the game's own check,
// and one that cannot be converted (cut short) is refused with the tool's
// Spanish message and exit status, the database untouched.
#include "rules/media_file_checks.h"
#include "support/media_fixtures.h"
#include "support/sound_kinds.h"
#include "support/words_fixture.h"
#include "word_tool/word_tool.h"
#include "wordstore/word_import.h"
#include "wordstore/words_db.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

using namespace korivanta;

Q_DECLARE_METATYPE(korivanta::SoundKind)

class TestToolSounds : public QObject {
    Q_OBJECT

private slots:
    void importedSoundsPlayInTheGame_data();
    void importedSoundsPlayInTheGame();
};

void TestToolSounds::importedSoundsPlayInTheGame_data()
{
    QTest::addColumn<SoundKind>("kind");
    QTest::addColumn<int>("rate"); // of the stored sound; 0: refused
    QTest::addColumn<QString>("reason");

    using M = SoundMaking;
    constexpr int wav = SF_FORMAT_WAV;
    // clang-format off
    QTest::newRow("24-bit 22050 Hz")  << SoundKind{M::Tone, wav | SF_FORMAT_PCM_24, 22050, 1, 0.5} << 22050 << QString();
    QTest::newRow("16-bit 4000 Hz")   << SoundKind{M::Tone, wav | SF_FORMAT_PCM_16, 4000, 1, 0.5}  << 22050 << QString();
    QTest::newRow("float 48000 Hz")   << SoundKind{M::Tone, wav | SF_FORMAT_FLOAT, 48000, 1, 0.5}  << 48000 << QString();
    QTest::newRow("8-bit 11025 Hz")   << SoundKind{M::Tone, wav | SF_FORMAT_PCM_U8, 11025, 1, 0.5} << 11025 << QString();
    QTest::newRow("16-bit stereo")    << SoundKind{M::Tone, wav | SF_FORMAT_PCM_16, 44100, 2, 0.5} << 44100 << QString();
    QTest::newRow("truncated")        << SoundKind{M::CutTone, wav | SF_FORMAT_PCM_16, 22050, 1, 0.5} << 0
                                      << "está cortado: anuncia 22050 bytes de sonido y solo trae 19050";
    // clang-format on
}

void TestToolSounds::importedSoundsPlayInTheGame()
{
    QFETCH(SoundKind, kind);
    QFETCH(int, rate);
    QFETCH(QString, reason);

    QTemporaryDir driveC;
    const QString db = makeWordsDatabase(driveC.path(), {});
    const QString media = driveC.path() + QStringLiteral("/Trab_zumel");
    const QString sound = driveC.filePath(QStringLiteral("maestra/voz.wav"));
    QVERIFY(QDir().mkpath(driveC.filePath(QStringLiteral("maestra"))));
    QVERIFY(makeSound(sound, kind));
    const QString csv = driveC.filePath(QStringLiteral("maestra/palabras.csv"));
    writeFile(csv, "nom_ay,nom_esp,categoria,sonido\nwawa,bebé,persona,voz.wav\n");
    const QByteArray before = fileBytes(db);

    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    const int status = wordtool::run({QStringLiteral("importar"), csv, QStringLiteral("--base"), db}, QDir::tempPath(),
                                     outStream, errStream);
    outStream.flush();
    errStream.flush();

    if (rate == 0) {
        QCOMPARE(status, 1);
        QVERIFY2(err.contains(QStringLiteral("el sonido «%1» de la palabra «wawa» %2").arg(sound, reason)),
                 qPrintable(err));
        QCOMPARE(fileBytes(db), before);
        return;
    }
    QVERIFY2(status == 0, qPrintable(err));
    QList<wordstore::Word> words;
    QString error;
    QVERIFY2(wordstore::readWords(db, &words, &error), qPrintable(error));
    QCOMPARE(words.size(), 1);
    const QString stored = wordstore::localMediaPath(media, words[0].sonido);
    QVERIFY2(QFile::exists(stored), qPrintable(stored));
    // What the game's sound player checks before it plays a word.
    QCOMPARE(media_checks::wavProblem(stored), QString());
    const std::optional<SoundReading> r = readSound(stored);
    QVERIFY(r);
    QCOMPARE(r->format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    QCOMPARE(r->rate, rate);
    QVERIFY2(r->peak > 0.4 && r->peak < 0.6, qPrintable(QString::number(r->peak)));
}

QTEST_GUILESS_MAIN(TestToolSounds)
#include "tst_tool_sounds.moc"
