// The teacher's word tool: importing a CSV file (rows appended where the game's
// category queries find them, media copied and named), refusing bad rows
// without touching the database, replacing the database in one step even when
// the tool is killed, listing the words, and speaking a word.
#include "game/data_control.h"
#include "rules/category_table.h"
#include "rules/con_obj_layout.h"
#include "rules/media_paths.h"
#include "rules/sharp_name.h"
#include "support/media_fixtures.h"
#include "support/words_fixture.h"
#include "word_tool/word_tool.h"
#include "wordstore/school_store.h"
#include "wordstore/word_import.h"
#include "wordstore/word_pack.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QThread>
#include <QThreadPool>
#include <QUuid>

#include <algorithm>
#include <cstring>
#include <unistd.h>

using namespace korivanta;

namespace {

// The path every DataControl in these tests is opened with: the game's own Windows name for the
// words database, which MediaPaths turns into a file under the drive C it is given.
const QString kDb = QStringLiteral("C:\\Trab_zumel\\diccionario.mdb");

// Four words in three categories, put into every Game database; the last has no picture or sound,
// and its category «bicho» is one the import refuses as unknown, so listar marks it and of
// gameRows only code 0 returns it.
QList<WordRow> sampleWords()
{
    return {
        {"inti", "sol", "naturaleza", "c:\\Trab_zumel\\dibujos\\inti.bmp",
         "c:\\Trab_zumel\\sonido\\palabras\\inti.wav"},
        {"anu", "perro", "animal", "c:\\Trab_zumel\\dibujos\\anu.bmp", "c:\\Trab_zumel\\sonido\\palabras\\anu.wav"},
        {"phisi", "gato", "animal", "c:\\Trab_zumel\\dibujos\\phisi.bmp",
         "c:\\Trab_zumel\\sonido\\palabras\\phisi.wav"},
        {"k'ita", "raro", "bicho", {}, {}}, // a key that only the query of all words finds
    };
}

// A 16-bit mono PCM WAV file holding `samples`.
QByteArray wavBytes(const QList<qint16> &samples)
{
    // Little-endian bytes of a 32-bit value, lowest byte first: le32(36) gives the four bytes 24
    // 00 00 00 in hex.
    const auto le32 = [](quint32 v) {
        QByteArray b(4, 0);
        for (int i = 0; i < 4; ++i)
            b[i] = char((v >> (8 * i)) & 0xff);
        return b;
    };
    // Each 16-bit sample takes two bytes, so four samples make a data chunk of 8 bytes.
    const quint32 data = quint32(samples.size() * 2);
    // The RIFF size counts everything after its own 8 bytes: 4 for "WAVE", 24 for the fmt chunk
    // and 8 for the data header make 36, plus the sample bytes.
    QByteArray w = "RIFF" + le32(36 + data) + "WAVEfmt " + le32(16);
    // The rate is 22050 and the byte rate 44100, two bytes for each of the 22050 frames a second
    // of this one-channel sound.
    w += QByteArray::fromHex("01000100") + le32(22050) + le32(44100) + QByteArray::fromHex("02001000");
    // The data chunk's size is the sample bytes alone, always even here, so no pad byte is needed
    // after it.
    w += "data" + le32(data);
    // Samples go out low byte first: {0, 1000, -1000, 0} becomes eight bytes.
    for (qint16 s : samples)
        w += char(s & 0xff), w += char((s >> 8) & 0xff);
    return w;
}

// The loudest sample and the length in seconds of a 16-bit PCM WAV file.
std::pair<int, double> wavLoudnessAndLength(const QByteArray &w)
{
    // Anything that is not a RIFF file of form WAVE gives a peak of -1, which none of the tests'
    // thresholds accepts.
    if (!w.startsWith("RIFF") || w.mid(8, 4) != "WAVE")
        return {-1, 0};
    // rate stays 0 until a fmt chunk is read; a data chunk met before one gives a length of 0
    // seconds.
    int rate = 0, peak = 0;
    double seconds = 0;
    // Walks the chunks after the 12-byte RIFF header, stopping once fewer than the 8 bytes of a
    // chunk header remain.
    for (qsizetype at = 12; at + 8 <= w.size();) {
        const QByteArray id = w.mid(at, 4);
        quint32 size = 0;
        std::memcpy(&size, w.constData() + at + 4, 4);
        if (id == "fmt ")
            std::memcpy(&rate, w.constData() + at + 12, 4);
        if (id == "data") {
            // A data chunk announcing more bytes than the file holds is read only as far as the
            // file goes; n counts whole 16-bit samples, one channel assumed.
            const qsizetype n = std::min<qsizetype>(size, w.size() - at - 8) / 2;
            for (qsizetype i = 0; i < n; ++i) {
                qint16 s = 0;
                std::memcpy(&s, w.constData() + at + 8 + 2 * i, 2);
                // The peak is the largest absolute sample: wavBytes({0, 500, 0}) gives 500.
                peak = std::max(peak, std::abs(int(s)));
            }
            // Every sample is taken as one frame: 11025 samples at 22050 Hz give 0.5 seconds.
            seconds = rate ? double(n) / rate : 0;
        }
        // A chunk of odd size is followed by a pad byte, so a 7-byte chunk moves the walk on by 8
        // + 7 + 1 = 16.
        at += 8 + size + (size & 1);
    }
    return {peak, seconds};
}

// What one in-process run of the word tool leaves: its exit status, -1 until it has run, and all
// it wrote to standard output and standard error.
struct Tool {
    int status = -1;
    QString out, err;
};

// Runs the tool inside this process through wordtool::run; with no executable directory given it
// passes QDir::tempPath() as the program's folder, which the tests that name --base do not depend
// on.
Tool runTool(const QStringList &args, const QString &executableDir = QString())
{
    Tool t;
    QTextStream out(&t.out), err(&t.err);
    t.status = wordtool::run(args, executableDir.isEmpty() ? QDir::tempPath() : executableDir, out, err);
    // The streams buffer their text; flushing moves it into the Tool's strings before the Tool is
    // returned.
    out.flush();
    err.flush();
    return t;
}

// A drive C with the sample words database and its media root.
struct Game {
    // Every Game builds its own database from sampleWords in a fresh temporary folder; the folder
    // member is constructed before this body runs.
    Game() { db = makeWordsDatabase(dir.path(), sampleWords()); }
    // The media root the game reads: the database, dibujos and sonido all live under it.
    QString media() const { return dir.path() + QStringLiteral("/Trab_zumel"); }
    // Writes the list to maestra/palabras.csv, replacing what an earlier call wrote, and returns
    // the path; tests that match messages by that path rely on the fixed name.
    QString csv(const QByteArray &text)
    {
        const QString path = dir.path() + QStringLiteral("/maestra/palabras.csv");
        writeFile(path, text);
        return path;
    }
    // Always imports into this Game's database with --base, so the school's words are never
    // touched; more appends options such as --generar-voz.
    Tool import(const QString &csvPath, const QStringList &more = {})
    {
        return runTool(QStringList{QStringLiteral("importar"), csvPath, QStringLiteral("--base"), db} + more);
    }
    // Declared before db, so the folder outlives nothing that points into it and is removed with
    // all its files when the Game ends.
    QTemporaryDir dir;
    QString db;
};

// The rows the game's query for a category code gives, as "nom_ay|dibujo|sonido".
QStringList gameRows(const QString &driveC, const QString &lowerDriveC, int code)
{
    // With a lower drive C given, the game reads two layers, driveC over lowerDriveC, as
    // importWithoutBaseGoesToTheSchool uses it.
    MediaPaths paths(driveC, lowerDriveC);
    // Opens the database by the game's Windows path through the same DataControl the game uses, so
    // the rows are the ones it would show.
    DataControl data(paths, kDb, QStringLiteral("nominal"));
    data.Refresh();
    // code indexes kCategories: in these tests 0 gives every word, 1 naturaleza, 2 persona, 4
    // animal, 8 color and 9 hogar, in the order the query returns them.
    data.setRecordset(data.database().OpenRecordset(categorySelect(kCategories[code])));
    QStringList rows;
    // A NULL dibujo or sonido comes out as an empty field, so a word without files reads "uta||".
    for (Recordset &r = data.recordset(); !r.eof(); r.MoveNext())
        rows << QStringList{r.fieldValue(QStringLiteral("nom_ay")).toString(),
                            r.fieldValue(QStringLiteral("dibujo")).toString(),
                            r.fieldValue(QStringLiteral("sonido")).toString()}
                    .join(QLatin1Char('|'));
    return rows;
}

// The one-layer form, for databases that are not read over the school's.
QStringList gameRows(const QString &driveC, int code)
{
    return gameRows(driveC, {}, code);
}

// Rows in table nominal, or -1 when the file is no sound words database.
int countRows(const QString &file)
{
    // A new connection name on every call, so this check never shares or replaces a connection
    // open elsewhere in the test.
    const QString name = QUuid::createUuid().toString();
    int count = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        // Read-only, so counting can never change the file it checks.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            // A file failing SQLite's integrity check counts as no database; so does one without a
            // nominal table, since the count query then fails.
            if (q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next() &&
                q.value(0).toString() == QLatin1String("ok") &&
                q.exec(QStringLiteral("SELECT COUNT(*) FROM nominal")) && q.next())
                count = q.value(0).toInt();
        }
        // The inner block ends the QSqlDatabase handle before removeDatabase, which Qt needs to
        // drop the connection without a warning.
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return count;
}

// The words of a category as "nom_ay|nom_esp", in table order.
QStringList spanishNames(const QString &file, const QString &categoria)
{
    // The same connection handling as countRows: a unique name, read-only, the handle gone before
    // removal.
    const QString name = QUuid::createUuid().toString();
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            // The category is bound, not pasted into the text, so a quote in it stays part of one
            // value.
            q.prepare(QStringLiteral("SELECT nom_ay, nom_esp FROM nominal WHERE categoria = ?"));
            q.addBindValue(categoria);
            // When the file cannot be opened or queried the list comes back empty.
            if (q.exec())
                while (q.next())
                    rows << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

// `n` different words the keyboard can spell: three syllables each.
QStringList spellableWords(int n)
{
    // 15 consonants by 3 vowels make 45 syllables.
    const QStringList consonants = {"p", "t", "k", "q", "ch", "s", "j", "l", "m", "n", "r", "w", "y", "th", "qh"};
    const QStringList vowels = {"a", "i", "u"};
    QStringList syllables;
    for (const QString &c : consonants)
        for (const QString &v : vowels)
            syllables << c + v;
    QStringList words;
    const qsizetype s = syllables.size();
    // Word i is the three base-45 digits of i, lowest first: 0 gives "papapa", 1 "pipapa", 45
    // "papipa"; words stay different up to 45³ = 91125, past the 30000 used here.
    for (int i = 0; i < n; ++i)
        words << syllables[i % s] + syllables[(i / s) % s] + syllables[(i / s / s) % s];
    return words;
}

bool haveVoice()
{
    // The spoken-word tests run only when all three are present.
    return !QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("sox")).isEmpty() &&
           QFileInfo(QStringLiteral("/usr/bin/python3")).isExecutable();
}

} // namespace

// In-process runs go through wordtool::run; the tests that start KORIVANTA_WORD_TOOL run the built
// program as its own process.
class TestWordTool : public QObject {
    Q_OBJECT
    // The school's folder of every run of the tool here: never the system's.
    QTemporaryDir m_school;
private slots:
    // Set before any test, so every in-process run without --base writes into m_school, and child
    // processes inherit it unless they set their own environment.
    void initTestCase() { qputenv("KORIVANTA_ESCUELA", QFile::encodeName(m_school.path())); }

    // Qt spreads the scaling of a large picture over its global thread pool.
    // Its threads are let go here, not by the pool's destructor as the process
    // ends, where a thread still on its way out trips up the leak check of a
    // sanitizer build.
    void cleanupTestCase() { QThreadPool::globalInstance()->waitForDone(); }

    // Four words are imported into the sample database (the blank line is none); the game's own
    // queries then show where each landed and with what files, and two more imports show that an
    // unchanged list changes nothing and a changed one updates.
    void goodCsvIsAppendedWhereTheGameFindsIt()
    {
        Game game;
        // The media folders exist with other letter case: the copies go into them.
        QDir().mkpath(game.media() + QStringLiteral("/Dibujos"));
        // A capital file name and extension: the copy is named after the word with a lower-case
        // extension, wallpa.png.
        const QString teacherPicture = game.dir.path() + QStringLiteral("/maestra/fotos/Wallpa.PNG");
        QDir().mkpath(QFileInfo(teacherPicture).absolutePath());
        // 169×129, the size these tests treat as the frame's, so the import stores it unchanged
        // and its bytes can be compared below.
        QImage frameShaped(169, 129, QImage::Format_RGB32);
        frameShaped.fill(Qt::green);
        QVERIFY(frameShaped.save(teacherPicture, "PNG"));
        const QByteArray picture = fileBytes(teacherPicture);
        // A short 16-bit WAV, which is copied byte for byte.
        const QByteArray sound = wavBytes({0, 1000, -1000, 0});
        writeFile(game.dir.path() + QStringLiteral("/maestra/voz/wallpa grabada.wav"), sound);
        // A picture outside the teacher's folder, named in the list by its absolute path.
        const QString absolutePicture = game.dir.path() + QStringLiteral("/otra/qamaqi.png");
        QDir().mkpath(QFileInfo(absolutePicture).absolutePath());
        QVERIFY(frameShaped.save(absolutePicture, "PNG"));
        // Row by row: a relative picture and a sound with a space in its name; an absolute picture
        // and no sound; a blank line, skipped; a word with spaces round it, a typographic
        // apostrophe and a quoted comma; anu again in another category, which becomes a row of its
        // own.
        const QString csv = game.csv("nom_ay,nom_esp,categoria,dibujo,sonido\n"
                                     "wallpa,gallina,animal,fotos/Wallpa.PNG,voz/wallpa grabada.wav\n"
                                     "qamaqi,zorro,animal," +
                                     absolutePicture.toUtf8() +
                                     ",\n"
                                     "\n"
                                     " jach\xe2\x80\x99"
                                     "a ,\"grande, alto\",naturaleza,,\n"
                                     "anu,perro,persona,,\n"); // same word, other category
        const Tool t = game.import(csv);
        QVERIFY2(t.status == 0, qPrintable(t.err));
        // Four rows added: the blank line adds nothing.
        QVERIFY2(t.out.contains(QStringLiteral("se agregaron 4 palabras")), qPrintable(t.out));

        const QString pictures = QStringLiteral("c:\\Trab_zumel\\dibujos\\");
        const QString sounds = QStringLiteral("c:\\Trab_zumel\\sonido\\palabras\\");
        // Appended after the animals already there, in file order, with file names made from the
        // word and not from the teacher's names.
        QCOMPARE(gameRows(game.dir.path(), 4),
                 (QStringList{"anu|" + pictures + "anu.bmp|" + sounds + "anu.wav",
                              "phisi|" + pictures + "phisi.bmp|" + sounds + "phisi.wav",
                              "wallpa|" + pictures + "wallpa.png|" + sounds + "wallpa.wav",
                              "qamaqi|" + pictures + "qamaqi.png|" + sounds + "qamaqi.wav"}));
        // Trimmed, with the keyboard's apostrophe; no files named: the standard paths.
        QCOMPARE(gameRows(game.dir.path(), 1),
                 (QStringList{"inti|" + pictures + "inti.bmp|" + sounds + "inti.wav",
                              "jach'a|" + pictures + "jach'a.bmp|" + sounds + "jach'a.wav"}));
        // anu in persona is its own row with the standard paths; the animal anu stays as it was.
        QCOMPARE(gameRows(game.dir.path(), 2), (QStringList{"anu|" + pictures + "anu.bmp|" + sounds + "anu.wav"}));
        // Code 0 lists every word: the four samples plus the four imported.
        QCOMPARE(gameRows(game.dir.path(), 0).size(), sampleWords().size() + 4);

        // The files went where the game looks for them.
        MediaPaths paths(game.dir.path());
        // The copy went into the existing Dibujos folder; no second folder differing only in case
        // was made.
        QCOMPARE(paths.resolve(pictures + "wallpa.png"), game.media() + QStringLiteral("/Dibujos/wallpa.png"));
        QCOMPARE(fileBytes(paths.resolve(pictures + "wallpa.png")), picture);
        QCOMPARE(fileBytes(paths.resolve(sounds + "wallpa.wav")), sound);
        QCOMPARE(fileBytes(paths.resolve(pictures + "qamaqi.png")), picture);
        // qamaqi's row names the standard sound path although no file was given or made for it.
        QVERIFY(!QFile::exists(paths.resolve(sounds + "qamaqi.wav")));
        // A word without its standard files is imported with a warning.
        QVERIFY2(!t.err.contains(QStringLiteral("no hay dibujo de «qamaqi»")), qPrintable(t.err));
        QVERIFY2(t.err.contains(QStringLiteral("no hay sonido de «qamaqi»; se puede generar con --generar-voz")),
                 qPrintable(t.err));
        // Warnings only: the status was 0 and nothing was called an error.
        QVERIFY2(!t.err.contains(QStringLiteral("error")), qPrintable(t.err));
        // Nothing left behind beside the database.
        const QStringList left = QDir(game.media()).entryList(QDir::Files | QDir::Hidden);
        // No hidden or temporary file stays in the media root.
        QCOMPARE(left, QStringList{QStringLiteral("diccionario.mdb")});

        // The same list again changes nothing and says so; a changed Spanish
        // word is an update.
        const QByteArray database = fileBytes(game.db);
        const Tool again = game.import(csv);
        QVERIFY2(again.status == 0, qPrintable(again.err));
        QVERIFY2(again.out.contains(QStringLiteral(": 4 palabras quedaron como estaban.")), qPrintable(again.out));
        QCOMPARE(fileBytes(game.db), database);
        // Only nom_esp changes, so wallpa's row is updated in place and the total stays at eight.
        writeFile(csv, fileBytes(csv).replace("gallina", "gallo"));
        const Tool changed = game.import(csv);
        QVERIFY2(changed.status == 0, qPrintable(changed.err));
        QVERIFY2(changed.out.contains(QStringLiteral(": se actualizó 1 palabra y 3 quedaron como estaban.")),
                 qPrintable(changed.out));
        QCOMPARE(gameRows(game.dir.path(), 0).size(), sampleWords().size() + 4);
    }

    // Each row gives the rows after the good word, the line the error must name and the message;
    // %1 in a message is filled with the CSV file's folder, against which relative file names are
    // resolved.
    void badRowsImportNothing_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("message");
        // Line 2 of every file is a good word with a picture; `rows` start on line 3.
        const QByteArray good = "wallpa,gallina,animal,,\n";
        QTest::addRow("unspellable word") << good + "Hola,hola,animal,,\n"
                                          << 4 << "la palabra «Hola» no se puede escribir con el teclado";
        QTest::addRow("letter outside the keyboard") << good + "mesa,mesa,hogar,,\n"
                                                     << 4 << "la palabra «mesa» no se puede escribir con el teclado";
        QTest::addRow("unknown category") << good + "puti,caja,bicho,,\n"
                                          << 4 << "la palabra «puti» tiene una categoría desconocida «bicho»";
        QTest::addRow("category near a label") << good + "puti,caja,Animalitos,,\n"
                                               << 4 << "la palabra «puti» tiene una categoría desconocida «Animalitos»";
        QTest::addRow("missing picture") << good + "puti,caja,hogar,fotos/no_hay.bmp,\n"
                                         << 4 << "no se encuentra el dibujo «%1/fotos/no_hay.bmp» de la palabra «puti»";
        QTest::addRow("picture that is no picture")
            << good + "puti,caja,hogar,fotos/roto.png,\n"
            << 4 << "el dibujo «%1/fotos/roto.png» no se puede abrir como imagen";
        QTest::addRow("missing sound") << good + "puti,caja,hogar,,voz/no_hay.wav\n"
                                       << 4 << "no se encuentra el sonido «%1/voz/no_hay.wav» de la palabra «puti»";
        QTest::addRow("sound that is no WAV") << good + "puti,caja,hogar,,fotos/dibujo.bmp\n"
                                              << 4
                                              << "el sonido «%1/fotos/dibujo.bmp» de la palabra «puti» no es un "
                                                 "archivo de sonido que se pueda leer";
        QTest::addRow("duplicate decomposed") << QByteArray("ja\xcc\x88ja,x,ave,,\nj\xc3\xa4ja,y,ave,,\n") << 4
                                              << "la palabra «j\u00e4ja» de la categoría «ave» ya aparece en la "
                                                 "línea 3";
        QTest::addRow("duplicate within the file") << "\n" + good + "\nwallpa,gallo,animal,,\n"
                                                   << 6
                                                   << "la palabra «wallpa» de la categoría «animal» ya aparece en "
                                                      "la línea 4";
        // A row without its Aymara word is refused, and the message has no word to name.
        QTest::addRow("empty word") << good + ",nada,animal,,\n" << 4 << "falta la palabra aymara (nom_ay)";
        QTest::addRow("empty Spanish word") << good + "puti,,hogar,,\n"
                                            << 4 << "falta la palabra en castellano (nom_esp) de «puti»";
        // Control characters are refused wherever they are, and shown, not
        // printed as they are.
        QTest::addRow("line break inside a quoted Spanish word")
            << good + "puti,\"caja\ngrande\",hogar,,\n"
            << 4 << "«caja\ufffdgrande» tiene caracteres de control (U+000A), que no se ven";
        // Control characters are refused in any field, each shown as U+FFFD with its code point,
        // so the message cannot change the terminal it is printed on.
        QTest::addRow("ESC in the Spanish word") << good + "puti,caja\x1b[31m,hogar,,\n"
                                                 << 4 << "«caja\ufffd[31m» tiene caracteres de control (U+001B)";
        QTest::addRow("tab in a file name") << good + "puti,caja,hogar,\"fotos/dib\tujo.bmp\",\n"
                                            << 4
                                            << "el nombre de archivo «fotos/dib\ufffdujo.bmp» tiene caracteres de "
                                               "control (U+0009)";
        // "grande" is one field too many: six fields against the header's five.
        QTest::addRow("too many fields") << good + "uta,casa,grande,hogar,,\n"
                                         << 4 << "la fila tiene 6 campos y el encabezado 5";
    }
    // Every row set holds one bad row after two good ones; the import must fail with exactly that
    // row's message and change neither the database nor the media folders.
    void badRowsImportNothing()
    {
        QFETCH(QByteArray, rows);
        QFETCH(int, line);
        QFETCH(QString, message);
        Game game;
        // A valid picture for kusikusi, so the test sees that a failed import copies not even a
        // good row's file.
        writePicture(game.dir.path() + QStringLiteral("/maestra/fotos/dibujo.bmp"), 169, 129, Qt::blue);
        // A .png that holds text, for the row whose picture cannot be opened.
        writeFile(game.dir.path() + QStringLiteral("/maestra/fotos/roto.png"), "no picture at all");
        const QString csv = game.csv("nom_ay,nom_esp,categoria,dibujo,sonido\n"
                                     "kusikusi,araña,insecto,fotos/dibujo.bmp,\n" +
                                     rows);
        const QByteArray before = fileBytes(game.db);
        const Tool t = game.import(csv);
        QCOMPARE(t.status, 1);
        // The whole message as the tool writes it: the CSV path, the line and the text, %1 filled
        // with the CSV's folder where the text has it.
        const QString expected =
            QStringLiteral("%1, línea %2: %3")
                .arg(csv)
                .arg(line)
                .arg(message.contains(QLatin1String("%1")) ? message.arg(QFileInfo(csv).absolutePath()) : message);
        QVERIFY2(t.err.contains(expected), qPrintable(t.err + "\nexpected: " + expected));
        // Exactly one line is reported: the "línea" of the message's prefix plus any "línea"
        // inside the message, as in the duplicate rows.
        QCOMPARE(t.err.count(QStringLiteral("línea")), 1 + int(message.count(QStringLiteral("línea"))));
        QCOMPARE(fileBytes(game.db), before);
        // Not even the good row's picture was copied.
        QVERIFY(!QDir(game.media() + QStringLiteral("/dibujos")).exists());
        // The dibujos folder is not even created, and only the database stays in the media root:
        // nothing is copied until every row has passed.
        QCOMPARE(QDir(game.media()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("diccionario.mdb")});
    }

    void everyBadRowIsListed()
    {
        Game game;
        const QString csv = game.csv("nom_ay,nom_esp,categoria\n"
                                     "Hola,hola,animal\n"
                                     "wallpa,gallina,animal\n"
                                     "puti,caja,bicho\n"
                                     "anu,perro,animal\n"
                                     "uta,casa,hogar\n");
        const QByteArray before = fileBytes(game.db);
        const Tool t = game.import(csv);
        QCOMPARE(t.status, 1);
        // anu is in the database already: its row would update it, no error.
        for (int line : {2, 4})
            QVERIFY2(t.err.contains(QStringLiteral("línea %1:").arg(line)), qPrintable(t.err));
        for (int line : {3, 5, 6})
            QVERIFY2(!t.err.contains(QStringLiteral("línea %1:").arg(line)), qPrintable(t.err));
        QVERIFY2(t.err.contains(QStringLiteral("No se importó ninguna palabra")), qPrintable(t.err));
        QCOMPARE(fileBytes(game.db), before);
    }

    // Faults of the whole file rather than of a row; each is refused with exit status 1.
    void badFiles_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("message");
        QTest::addRow("header without categoria")
            << QByteArray("nom_ay,nom_esp\nuta,casa\n") << "falta la columna «categoria»";
        QTest::addRow("unknown column") << QByteArray("nom_ay,nom_esp,categoria,foto\nuta,casa,hogar,x\n")
                                        << "columna desconocida «foto»";
        QTest::addRow("only the header") << QByteArray("nom_ay,nom_esp,categoria\n") << "no hay palabras que importar";
        // An empty file is reported as empty, not as a header without columns.
        QTest::addRow("empty file") << QByteArray() << "el archivo está vacío";
    }
    // The database's bytes are compared before and after, so a refused file must leave it exactly
    // as it was.
    void badFiles()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QString, message);
        Game game;
        const QByteArray before = fileBytes(game.db);
        const Tool t = game.import(game.csv(csv));
        QCOMPARE(t.status, 1);
        QVERIFY2(t.err.contains(message), qPrintable(t.err));
        QCOMPARE(fileBytes(game.db), before);
    }

    // The --base path lies in a folder that does not exist.
    void missingDatabaseIsNotCreated()
    {
        Game game;
        const QString csv = game.csv("nom_ay,nom_esp,categoria\nuta,casa,hogar\n");
        const QString missing = game.dir.path() + QStringLiteral("/nada/diccionario.mdb");
        const Tool t = runTool({QStringLiteral("importar"), csv, QStringLiteral("--base"), missing});
        QCOMPARE(t.status, 1);
        QVERIFY2(t.err.contains(QStringLiteral("no existe la base de datos de palabras «%1»").arg(missing)),
                 qPrintable(t.err));
        // Neither the database nor its folder was created.
        QVERIFY(!QFile::exists(missing));
    }

    // The real program importing into the school's words, with a picture and
    // a sound for every word, killed at several moments: whatever it left
    // (hidden temporary files, files no word names yet) is gone after the
    // next change, and every file in the school's folders is a word's.
    void killedSchoolImportLeavesNoOrphans()
    {
        // Its own folder for the school and the teacher's files, since the built program gets its
        // school from the environment given below.
        QTemporaryDir dir;
        const QString school = dir.filePath(QStringLiteral("escuela"));
        QByteArray csv = "nom_ay,nom_esp,categoria,dibujo,sonido\n";
        // 60 different words, each with the same 400×300 picture and the same sound, so a run has
        // many files to copy and can be caught part way through.
        const QStringList words = spellableWords(60);
        for (const QString &w : words) {
            csv += w.toUtf8() + ",palabra,animal,foto.bmp,voz.wav\n";
        }
        writePicture(dir.filePath(QStringLiteral("maestra/foto.bmp")), 400, 300, Qt::red);
        writeFile(dir.filePath(QStringLiteral("maestra/voz.wav")), wavBytes(3000));
        const QString csvPath = dir.filePath(QStringLiteral("maestra/lista.csv"));
        writeFile(csvPath, csv);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KORIVANTA_ESCUELA"), school);
        // Starts the built program with this school; returns -2 if it cannot start, -1 if it was
        // killed or crashed, and its exit code otherwise; a negative killAfterMs lets it run to
        // its end.
        const auto run = [&](const QStringList &args, int killAfterMs) {
            QProcess tool;
            tool.setProcessEnvironment(env);
            tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            tool.start(QStringLiteral(KORIVANTA_WORD_TOOL), args);
            if (!tool.waitForStarted())
                return -2;
            if (killAfterMs >= 0) {
                QThread::msleep(killAfterMs);
                tool.kill();
            }
            // Up to two minutes for the program to end, killed or not.
            tool.waitForFinished(120000);
            return tool.exitStatus() == QProcess::CrashExit ? -1 : tool.exitCode();
        };
        // A complete import, timed on a second run (the first fills the caches).
        qint64 complete = 0;
        // Each pass starts from an empty school; only the second pass's time is kept.
        for (int i = 0; i < 2; ++i) {
            QVERIFY(QDir(school).removeRecursively());
            QElapsedTimer clock;
            clock.start();
            QCOMPARE(run({QStringLiteral("importar"), csvPath}, -1), 0);
            complete = clock.elapsed();
        }
        // Where the school's own pictures and sounds are copied.
        const QString media = school + QStringLiteral("/drive_c/Trab_zumel/escuela");
        int killed = 0;
        // Kill moments as shares of a complete run: 0.05 of a 2000 ms import is 100 ms; each pass
        // starts from an empty school again.
        for (double fraction : {0.05, 0.1, 0.2, 0.4, 0.6, 0.8, 0.9, 0.97}) {
            QVERIFY(QDir(school).removeRecursively());
            // A run that ended before its kill is not counted, but what it left is checked all the
            // same; componer, run next, must end with status 0 whatever was left.
            if (run({QStringLiteral("importar"), csvPath}, int(fraction * complete)) == -1)
                ++killed;
            // The next change, whatever it is, tidies up first.
            QCOMPARE(run({QStringLiteral("componer")}, -1), 0);
            // The name of every file some school word refers to, and of its sharp copy, since the
            // two are kept side by side.
            QSet<QString> named;
            // Reads the school store from outside, with the drive C the environment names and the
            // school folder used above.
            wordstore::SchoolStore store(
                wordstore::StorePaths{QString::fromUtf8(qgetenv("KORIVANTA_TEST_DRIVE_C")), school});
            QString error;
            for (const wordstore::SchoolWord &w : store.schoolWords(&error))
                for (const QString &p : {w.word.dibujo, w.word.sonido})
                    named << QFileInfo(store.localFile(p)).fileName()
                          << QFileInfo(sharpName(store.localFile(p))).fileName();
            QVERIFY2(error.isEmpty(), qPrintable(error));
            // Every file under the school's media, hidden and system ones too and in every
            // subfolder, must be a name some word refers to.
            QDirIterator it(media, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString f = it.next();
                QVERIFY2(named.contains(QFileInfo(f).fileName()), qPrintable(QStringLiteral("orphan: ") + f));
            }
            // Beside the school's database only visible files may stay; a name starting with a dot
            // is one a killed run left.
            const QStringList beside = QDir(school).entryList(QDir::Files | QDir::Hidden | QDir::System);
            for (const QString &name : beside)
                QVERIFY2(!name.startsWith(QLatin1Char('.')), qPrintable(QStringLiteral("leftover: ") + name));
        }
        qInfo("a complete import takes %lld ms; %d of 8 runs were killed before they ended", complete, killed);
        // If no run was killed, the loop tested only complete imports.
        QVERIFY(killed > 0);
    }

    // The real program, killed at several moments of a large import: the
    // database is always the old one or the complete new one, and nothing the
    // game could take for the database is left beside it.
    void killedImportLeavesOldOrNewDatabase()
    {
        // 30000 words, so one import lasts long enough to be killed at many moments.
        Game game;
        const int added = 30000;
        QByteArray csv = "nom_ay,nom_esp,categoria\n";
        for (const QString &w : spellableWords(added))
            csv += w.toUtf8() + ",palabra " + w.toUtf8() + ",animal\n";
        const QString csvPath = game.csv(csv);
        const QByteArray before = fileBytes(game.db);
        // countRows also confirms that the starting file passes the integrity check.
        const int old = countRows(game.db);
        QCOMPARE(old, sampleWords().size());

        // One complete run first, to know how long an import takes here; then
        // kills at moments spread over that time, the last ones close to the
        // replacement at its end.
        qint64 complete = 0;
        int sawOld = 0, sawNew = 0, leftovers = 0;
        // -1.0 comes first: a complete run that sets complete for the later passes; 0.0 kills at
        // once, and 1.0 at the complete time, when the run may already have ended.
        for (double fraction : {-1.0, 0.0, 0.02, 0.1, 0.3, 0.5, 0.7, 0.8, 0.9, 0.95, 0.98, 1.0}) {
            // Every pass starts from the same bytes.
            writeFile(game.db, before);
            QProcess tool;
            tool.setProcessChannelMode(QProcess::ForwardedOutputChannel);
            QElapsedTimer clock;
            tool.start(QStringLiteral(KORIVANTA_WORD_TOOL),
                       {QStringLiteral("importar"), csvPath, QStringLiteral("--base"), game.db});
            QVERIFY(tool.waitForStarted());
            // Started once the process is up, so complete measures the run and not the start of
            // the process.
            clock.start();
            if (fraction >= 0) {
                // Reached only by passes after the first, once complete is set.
                QThread::msleep(qint64(fraction * complete));
                tool.kill(); // SIGKILL
            }
            QVERIFY(tool.waitForFinished(60000));
            // A SIGKILL shows as a crash exit; a run that finished before its kill shows as a
            // normal exit.
            const bool killed = tool.exitStatus() == QProcess::CrashExit;
            if (fraction < 0) {
                QCOMPARE(tool.exitCode(), 0);
                complete = clock.elapsed();
                qInfo("a complete import of %d words takes %lld ms", added, complete);
            }

            const QByteArray after = fileBytes(game.db);
            // Unchanged bytes are right only for a killed run: one that ended on its own must have
            // imported.
            if (after == before) {
                ++sawOld;
                QVERIFY2(killed, "the tool ended on its own without importing");
            } else {
                // Any other content must be the complete new database, every old row and every
                // added word, and it must pass the integrity check.
                QCOMPARE(countRows(game.db), old + added);
                ++sawNew;
            }
            // Whatever is left beside the database is hidden and named so that
            // the game, which looks for "diccionario.mdb" in any letter case,
            // cannot take it for the database.
            for (const QString &name : QDir(game.media()).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
                if (name == QLatin1String("diccionario.mdb"))
                    continue;
                ++leftovers;
                QVERIFY2(name.startsWith(QLatin1Char('.')), qPrintable(name));
                QVERIFY2(name.compare(QLatin1String("diccionario.mdb"), Qt::CaseInsensitive) != 0, qPrintable(name));
            }
        }
        qInfo("runs that left the old database: %d, the complete new one: %d; files left beside it: %d", sawOld, sawNew,
              leftovers);
        // Both outcomes must have been seen, or the kills did not fall both before and after the
        // replacement.
        QVERIFY(sawOld > 0);
        QVERIFY(sawNew > 0);

        // The next import clears what killed ones left behind, even a lock
        // file that a kill caught between creating it and writing into it.
        writeFile(game.db, before);
        // An empty lock file, as a kill between creating it and writing it would leave; the next
        // import must go through all the same.
        writeFile(QDir(game.media()).filePath(QStringLiteral(".diccionario.mdb.bloqueo")), QByteArray());
        const Tool t = game.import(game.csv("nom_ay,nom_esp,categoria\nuta,casa,hogar\n"));
        QVERIFY2(t.status == 0, qPrintable(t.err));
        // The lock file is gone and nothing else is beside the database.
        QCOMPARE(QDir(game.media()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{QStringLiteral("diccionario.mdb")});
        QCOMPARE(countRows(game.db), old + 1);
    }

    // Another program adds a row while a large import is replacing the
    // database; it writes as SQLite asks (waiting while the database is busy,
    // opening it again when the file has been replaced). Its row and the
    // imported words are both there afterwards.
    void anotherWriterDuringImportKeepsItsRow()
    {
        Game game;
        // 20000 words keep the import busy long enough for the other writer to act while it runs.
        const int added = 20000;
        QByteArray csv = "nom_ay,nom_esp,categoria\n";
        for (const QString &w : spellableWords(added))
            csv += w.toUtf8() + ",palabra " + w.toUtf8() + ",animal\n";
        const QString csvPath = game.csv(csv);
        const int old = countRows(game.db);

        QProcess tool;
        tool.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        tool.start(QStringLiteral(KORIVANTA_WORD_TOOL),
                   {QStringLiteral("importar"), csvPath, QStringLiteral("--base"), game.db});
        QVERIFY(tool.waitForStarted());
        // The moment the tool starts copying the database beside it.
        const QString copies = wordstore::temporaryPrefix(game.db) + QLatin1Char('*');
        QElapsedTimer clock;
        clock.start();
        bool copying = false;
        // Polls every 100 microseconds until a copy appears, the tool ends or a minute passes.
        while (!copying && tool.state() != QProcess::NotRunning && clock.elapsed() < 60000) {
            copying = !QDir(game.media()).entryList({copies}, QDir::Files | QDir::Hidden).isEmpty();
            if (!copying)
                QThread::usleep(100);
        }
        QVERIFY2(copying, "the tool ended before it copied the database");

        bool written = false;
        QStringList errors;
        // Up to three tries, each on a new connection that opens the file again; each failed try's
        // error text is kept for the failure message.
        for (int attempt = 0; attempt < 3 && !written; ++attempt) {
            const QString name = QUuid::createUuid().toString();
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                db.setDatabaseName(game.db);
                // A busy database makes the insert wait up to a minute instead of failing at once.
                db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=60000"));
                QVERIFY(db.open());
                QSqlQuery q(db);
                // The row comes back from code 9 as uta with empty picture and sound.
                written = q.exec(QStringLiteral("INSERT INTO nominal VALUES ('uta', 'casa', 'hogar', NULL, NULL)"));
                if (!written)
                    errors << q.lastError().text();
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        }
        QVERIFY2(written, qPrintable(errors.join(QLatin1Char('\n'))));
        QVERIFY(tool.waitForFinished(120000));
        QCOMPARE(tool.exitCode(), 0);
        // The other writer's row and all the imported words are there: one more than old + added.
        QCOMPARE(countRows(game.db), old + added + 1);
        QCOMPARE(gameRows(game.dir.path(), 9), QStringList{QStringLiteral("uta||")});
    }

    // A database in WAL mode, copied while a program had its last change in
    // "-wal" only (as a copy of a data folder holds it): the import keeps
    // that change, adds its word, and leaves no "-wal" that could later be
    // applied over the new file.
    void walDatabaseKeepsItsChanges()
    {
        // The change is made in WAL mode on a separate file and copied, main file and -wal, while
        // its connection is still open, as a copy of a running program's folder would hold it.
        Game game;
        // A second database file, so the WAL change is not made on the game's file itself.
        const QString original = game.dir.path() + QStringLiteral("/original.mdb");
        QVERIFY(QFile::copy(game.db, original));
        const QString name = QUuid::createUuid().toString();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(original);
            QVERIFY(db.open());
            QSqlQuery q(db);
            // From here on changes go to the -wal file until a checkpoint.
            QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode=WAL")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO nominal VALUES ('uta', 'casa', 'hogar', NULL, NULL)")));
            // The insert sits in -wal; the main file does not have it yet.
            QVERIFY(QFileInfo(original + QStringLiteral("-wal")).size() > 0);
            QFile::remove(game.db);
            // Copied while the connection is open, so the game's file gets the main file without
            // the insert and its -wal beside it.
            QVERIFY(QFile::copy(original, game.db));
            QVERIFY(QFile::copy(original + QStringLiteral("-wal"), game.db + QStringLiteral("-wal")));
            db.close();
        }
        QSqlDatabase::removeDatabase(name);

        const Tool t = game.import(game.csv("nom_ay,nom_esp,categoria\nwallpa,gallina,animal\n"));
        QVERIFY2(t.status == 0, qPrintable(t.err));
        // No -wal or -shm stays beside the new database.
        QCOMPARE(QDir(game.media()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{QStringLiteral("diccionario.mdb")});
        // Two rows more than the samples: the one from -wal and wallpa.
        QCOMPARE(countRows(game.db), sampleWords().size() + 2);
        QCOMPARE(gameRows(game.dir.path(), 9), QStringList{QStringLiteral("uta||")});
        QCOMPARE(gameRows(game.dir.path(), 4).filter(QStringLiteral("wallpa|")).size(), 1);
    }

    // A new word whose name is already taken by another word's picture and
    // sound (the same word in another category): the new files get names of
    // their own, the old word keeps its picture and sound.
    void nameClashKeepsTheOtherWordsFiles()
    {
        Game game;
        // Files the sample word inti already owns in the media folders.
        const QString oldPicture = game.media() + QStringLiteral("/dibujos/inti.bmp");
        const QString oldSound = game.media() + QStringLiteral("/sonido/palabras/inti.wav");
        writePicture(oldPicture, 169, 129, Qt::yellow);
        writeFile(oldSound, wavBytes({0, 100, 0}));
        const QByteArray oldPictureBytes = fileBytes(oldPicture), oldSoundBytes = fileBytes(oldSound);
        // The teacher's files carry the same names but other content.
        writePicture(game.dir.path() + QStringLiteral("/maestra/inti.bmp"), 169, 129, Qt::red);
        writeFile(game.dir.path() + QStringLiteral("/maestra/inti.wav"), wavBytes({0, -300, 0}));
        // The same picture twice (one word in two categories) is copied once.
        const Tool t = game.import(game.csv("nom_ay,nom_esp,categoria,dibujo,sonido\n"
                                            "inti,sol rojo,color,inti.bmp,inti.wav\n"
                                            "inti,sol rojo,persona,inti.bmp,\n"));
        QVERIFY2(t.status == 0, qPrintable(t.err));
        // The old word's files were not overwritten.
        QCOMPARE(fileBytes(oldPicture), oldPictureBytes);
        QCOMPARE(fileBytes(oldSound), oldSoundBytes);
        const QString pictures = QStringLiteral("c:\\Trab_zumel\\dibujos\\");
        const QString sounds = QStringLiteral("c:\\Trab_zumel\\sonido\\palabras\\");
        QCOMPARE(gameRows(game.dir.path(), 1), QStringList{"inti|" + pictures + "inti.bmp|" + sounds + "inti.wav"});
        // The color row got the next free names, inti-2, for both picture and sound.
        QCOMPARE(gameRows(game.dir.path(), 8), QStringList{"inti|" + pictures + "inti-2.bmp|" + sounds + "inti-2.wav"});
        // The persona row shares inti-2.bmp with the color row and, naming no sound, takes the
        // standard inti.wav, the sample's own file.
        QCOMPARE(gameRows(game.dir.path(), 2), QStringList{"inti|" + pictures + "inti-2.bmp|" + sounds + "inti.wav"});
        // A 169×129 picture, copied byte for byte.
        QCOMPARE(fileBytes(game.media() + QStringLiteral("/dibujos/inti-2.bmp")),
                 fileBytes(game.dir.path() + QStringLiteral("/maestra/inti.bmp")));
        QCOMPARE(fileBytes(game.media() + QStringLiteral("/sonido/palabras/inti-2.wav")),
                 fileBytes(game.dir.path() + QStringLiteral("/maestra/inti.wav")));
        // Only two pictures: the one file both new rows use was copied once.
        QCOMPARE(QDir(game.media() + QStringLiteral("/dibujos")).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"inti-2.bmp", "inti.bmp"}));
    }

    // One row's sound is made by the voice, another row of the same word
    // brings its own: they get two names, neither replaces the other.
    void madeAndBroughtSoundsGetTheirOwnNames()
    {
        Game game;
        // The sound the persona row brings.
        writeFile(game.dir.path() + QStringLiteral("/maestra/uta.wav"), wavBytes({0, 7, 0}));
        wordstore::ImportRequest request;
        request.csvPath = game.csv("nom_ay,nom_esp,categoria,sonido\nuta,casa,hogar,\nuta,casa,persona,uta.wav\n");
        request.databasePath = game.db;
        request.mediaRoot = game.media();
        // In place of the voice program: writes a WAV of its own and returns no error text, so the
        // import goes on.
        request.speak = [](const QString &, const QString &wav) {
            writeFile(wav, wavBytes({0, 9, 0}));
            return QString();
        };
        // The library call behind the tool's importar, used directly so that it can be given this
        // speak function.
        const wordstore::ImportResult result = wordstore::importWords(request);
        QVERIFY2(result.ok(), qPrintable(result.errors.join(QLatin1Char('\n'))));
        const QString sounds = QStringLiteral("c:\\Trab_zumel\\sonido\\palabras\\");
        // The hogar row, whose sound was made, keeps the standard name uta.wav.
        QCOMPARE(gameRows(game.dir.path(), 9).value(0).section(QLatin1Char('|'), 2), sounds + "uta.wav");
        // The persona row's brought sound takes the next name.
        QCOMPARE(gameRows(game.dir.path(), 2).value(0).section(QLatin1Char('|'), 2), sounds + "uta-2.wav");
        // Each file holds what its row made or brought.
        QCOMPARE(fileBytes(game.media() + QStringLiteral("/sonido/palabras/uta.wav")), wavBytes({0, 9, 0}));
        QCOMPARE(fileBytes(game.media() + QStringLiteral("/sonido/palabras/uta-2.wav")), wavBytes({0, 7, 0}));
    }

    // The media folder's disk fills up while the pictures are copied (a small
    // tmpfs): nothing changes, nothing is left behind, and the message says why.
    void fullDiskChangesNothing()
    {
        // Mounting needs root; other users skip the test.
        if (::geteuid() != 0)
            QSKIP("a full disk needs a small tmpfs, and mounting one needs root: run this test as root");
        QTemporaryDir disk, teacher;
        QProcess mount;
        // 400 KB holds the small picture but not the large one.
        mount.start(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=400k", "korivanta-test", disk.path()});
        if (!mount.waitForFinished(10000) || mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0)
            QSKIP(qPrintable(QStringLiteral("cannot mount a tmpfs here: ") +
                             QString::fromLocal8Bit(mount.readAllStandardError())));
        // Declared after disk, so the tmpfs is unmounted before the temporary folder under it is
        // removed.
        const auto unmount = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {disk.path()}); });
        const QString db = makeWordsDatabase(disk.path(), sampleWords());
        // A file already on the disk, which must be there unchanged afterwards.
        writeFile(disk.path() + QStringLiteral("/Trab_zumel/sonido/palabras/anu.wav"), wavBytes({0, 1, 0}));
        // Frame-shaped BMPs: about 65 KB, then about 1 MB, more than the disk holds.
        writePicture(teacher.filePath(QStringLiteral("chico.bmp")), 169, 129, Qt::red);
        // 676×516 is 4 times 169×129 each way, 16 times the pixels: about 65 KB grows to about 1
        // MB.
        writePicture(teacher.filePath(QStringLiteral("grande.bmp")), 676, 516, Qt::blue);
        // The teacher's files lie on the ordinary disk; only the media folder is small.
        writeFile(teacher.filePath(QStringLiteral("uta.wav")), wavBytes({0, 5, 0}));
        const QString csv = teacher.filePath(QStringLiteral("palabras.csv"));
        writeFile(csv, "nom_ay,nom_esp,categoria,dibujo,sonido\n"
                       "uta,casa,hogar,chico.bmp,uta.wav\n"
                       "wallpa,gallina,animal,grande.bmp,\n");
        // Lists every entry under the disk, hidden ones too, with the hex of its first 32 bytes
        // and its size, sorted, so a new, lost or changed file shows up.
        const auto snapshot = [&] {
            QStringList files;
            QDirIterator it(disk.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString f = it.next();
                files << f + QLatin1Char(' ') + QString::fromLatin1(fileBytes(f).toHex().left(64)) +
                             QString::number(QFileInfo(f).size());
            }
            files.sort();
            return files;
        };
        const QStringList before = snapshot();
        const QByteArray dbBefore = fileBytes(db);
        const Tool t = runTool({QStringLiteral("importar"), csv, QStringLiteral("--base"), db});
        QCOMPARE(t.status, 1);
        QVERIFY2(t.err.contains(QStringLiteral("no queda espacio en el disco")), qPrintable(t.err));
        // The disk error is reported in Spanish, not as a raw system text.
        QVERIFY2(!t.err.contains(QStringLiteral("Unknown error")), qPrintable(t.err));
        QCOMPARE(fileBytes(db), dbBefore);
        QCOMPARE(snapshot(), before);
    }

    // Word lists as spreadsheets save them: the encoding, the separator and
    // the line ends are found from the file itself.
    void spreadsheetFilesAreRead_data()
    {
        // Each row gives the raw bytes, what nom_esp of lulu must read afterwards, and whether the
        // tool must note that it read Windows-1252.
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("spanish"); // what nom_esp of "lulu" holds afterwards
        QTest::addColumn<bool>("windows1252");
        QTest::addRow("UTF-8") << QByteArray("nom_ay,nom_esp,categoria\nlulu,lib\xc3\xa9lula,insecto\n") << "libélula"
                               << false;
        QTest::addRow("spreadsheet's BOM and CRLF")
            << QByteArray("\xef\xbb\xbfnom_ay,nom_esp,categoria\r\nlulu,lib\xc3\xa9lula,insecto\r\n") << "libélula"
            << false;
        // With semicolons as separator, a semicolon inside quotes stays part of the field.
        QTest::addRow("BOM, semicolons and CRLF")
            << QByteArray("\xef\xbb\xbfnom_ay;nom_esp;categoria\r\nlulu;\"lib\xc3\xa9lula; azul\";insecto\r\n")
            << "libélula; azul" << false;
        // Single-byte é and ñ make the file invalid UTF-8, so it is read as Windows-1252; the
        // comma belongs to the field because semicolons separate.
        QTest::addRow("Latin-1 with semicolons") << QByteArray("nom_ay;nom_esp;categoria\nlulu;lib\xe9lula, peque\xf1"
                                                               "a;insecto\n")
                                                 << "libélula, pequeña" << true;
        // Windows-1252 gives curly quotes and the euro sign to bytes that Latin-1 leaves as
        // control codes; the expected text shows the file is read as Windows-1252.
        QTest::addRow("Windows-1252 quotes and CRLF")
            << QByteArray("nom_ay,nom_esp,categoria\r\nlulu,\x93lib\xe9lula\x94 \x80,insecto\r\n")
            << "\u201clibélula\u201d \u20ac" << true;
        QTest::addRow("tabs") << QByteArray("nom_ay\tnom_esp\tcategoria\nlulu\tlib\xc3\xa9lula, azul\tinsecto\n")
                              << "libélula, azul" << false;
        QTest::addRow("tabs in Latin-1 with CRLF")
            << QByteArray("nom_ay\tnom_esp\tcategoria\r\nlulu\tlib\xe9lula\tinsecto\r\n") << "libélula" << true;
        // A spreadsheet's "Unicode text": UTF-16 with its mark, tabs, CRLF.
        const QString unicodeText = QStringLiteral("nom_ay\tnom_esp\tcategoria\r\nlulu\tlibélula ñ\tinsecto\r\n");
        QByteArray le("\xff\xfe"), be("\xfe\xff");
        // Each character is one UTF-16 unit, as all of this text lies in the Basic Multilingual
        // Plane; le writes the low byte first and be the high byte, each after its byte order
        // mark.
        for (const QChar c : unicodeText) {
            le += char(c.unicode() & 0xff);
            le += char(c.unicode() >> 8);
            be += char(c.unicode() >> 8);
            be += char(c.unicode() & 0xff);
        }
        QTest::addRow("UTF-16 little endian") << le << "libélula ñ" << false;
        QTest::addRow("UTF-16 big endian") << be << "libélula ñ" << false;
    }
    void spreadsheetFilesAreRead()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QString, spanish);
        QFETCH(bool, windows1252);
        Game game;
        const Tool t = game.import(game.csv(csv));
        QVERIFY2(t.status == 0, qPrintable(t.err));
        // Read through SQL by category, since no sample word is an insecto.
        QCOMPARE(spanishNames(game.db, QStringLiteral("insecto")), QStringList{"lulu|" + spanish});
        const QString note = QStringLiteral("nota: %1 no está en UTF-8: se leyó como Windows-1252")
                                 .arg(game.dir.path() + QStringLiteral("/maestra/palabras.csv"));
        // The note must appear for exactly the Windows-1252 rows, not for UTF-8 or UTF-16.
        QVERIFY2(t.err.contains(note) == windows1252, qPrintable(t.err));
    }

    // A Mac names "niño.png" decomposed (n and a combining tilde), a
    // spreadsheet composed: the file is found whichever form either side
    // uses, in its name and in its folder's.
    void decomposedFileNamesAreFound_data()
    {
        QTest::addColumn<bool>("decomposedOnDisk");
        QTest::addRow("decomposed on disk, composed in the list") << true;
        QTest::addRow("composed on disk, decomposed in the list") << false;
    }
    void decomposedFileNamesAreFound()
    {
        QFETCH(bool, decomposedOnDisk);
        const QString composed = QStringLiteral("señal/niño.png");
        // NFD splits ñ into n and a combining tilde, in the folder's name and the file's alike.
        const QString decomposed = composed.normalized(QString::NormalizationForm_D);
        QVERIFY(composed != decomposed);
        Game game;
        const QString onDisk =
            game.dir.path() + QStringLiteral("/maestra/") + (decomposedOnDisk ? decomposed : composed);
        writePicture(onDisk, 169, 129, Qt::red);
        // The list names the other form of the same path.
        const QString named = decomposedOnDisk ? composed : decomposed;
        const Tool t =
            game.import(game.csv("nom_ay,nom_esp,categoria,dibujo\nyuqalla,niño,persona," + named.toUtf8() + "\n"));
        QVERIFY2(t.status == 0, qPrintable(t.err));
        const QString row = gameRows(game.dir.path(), 2).filter(QStringLiteral("yuqalla|")).value(0);
        const QString picture = row.section(QLatin1Char('|'), 1, 1);
        // The stored name is yuqalla plus whatever extension the import chose.
        QVERIFY2(picture.startsWith(QStringLiteral("c:\\Trab_zumel\\dibujos\\yuqalla.")), qPrintable(row));
        // The row's path resolves to a non-empty file in the media root.
        QVERIFY(QFileInfo(wordstore::localMediaPath(game.media(), picture)).size() > 0);
    }

    // A word the keyboard cannot spell: every letter that no key gives is
    // named, and the spelling meant when the only fault is capitals.
    void unspellableWordsNameTheMissingLetters_data()
    {
        // Each row gives the word and the end of the message; an empty end means the word can be
        // spelled and must import.
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("why");
        QTest::addRow("Spanish vowels and letters") << "huevo"
                                                    << "ninguna tecla da «h», «e», «v» y «o»";
        QTest::addRow("b and o") << "bonito"
                                 << "ninguna tecla da «b» y «o»";
        QTest::addRow("capital") << "Wari"
                                 << "ninguna tecla da «W» (las teclas escriben en minúsculas); ¿quiso decir «wari»?";
        QTest::addRow("capital of a group") << "Chhijchhi"
                                            << "ninguna tecla da «C» y «h» (las teclas escriben en minúsculas); "
                                               "¿quiso decir «chhijchhi»?";
        QTest::addRow("capital and a missing letter") << "Hola"
                                                      << "ninguna tecla da «H» y «o»";
        QTest::addRow("spellable (no message)") << "kasa"
                                                << "";
        QTest::addRow("c alone") << "casa"
                                 << "ninguna tecla da «c»";
        QTest::addRow("accent") << "tantá"
                                << "ninguna tecla da «á» (las teclas no llevan tilde); ¿quiso decir «tanta»?";
        QTest::addRow("capital and accent") << "Wawá"
                                            << "ninguna tecla da «W» y «á» (las teclas escriben en minúsculas y no "
                                               "llevan tilde); ¿quiso decir «wawa»?";
        QTest::addRow("accent on a letter no key gives") << "tantó"
                                                         << "ninguna tecla da «ó»";
        QTest::addRow("apostrophe after a letter without a glottal key") << "s'a"
                                                                         << "ninguna tecla da «'»";
        QTest::addRow("digit and space") << "uta 2"
                                         << "ninguna tecla da «espacio» y «2»";
    }
    // A one-word list per row, so the only error is the one for this word.
    void unspellableWordsNameTheMissingLetters()
    {
        QFETCH(QString, word);
        QFETCH(QString, why);
        Game game;
        const Tool t = game.import(game.csv("nom_ay,nom_esp,categoria\n" + word.toUtf8() + ",algo,animal\n"));
        if (why.isEmpty()) {
            QVERIFY2(t.status == 0, qPrintable(t.err));
            return;
        }
        QCOMPARE(t.status, 1);
        // The reason follows the fixed text after a colon and ends the line.
        const QString expected =
            QStringLiteral("línea 2: la palabra «%1» no se puede escribir con el teclado: %2\n").arg(word, why);
        QVERIFY2(t.err.contains(expected), qPrintable(t.err + "\nexpected: " + expected));
    }

    // Words in a category that has no button on the menu are imported with a
    // warning: the game shows them only when no category is chosen.
    void categoryWithoutMenuButtonWarns_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("warned");
        // The first four, per these rows, have no menu button and must warn; the other five must
        // not.
        for (const char *key : {"cuerpo", "ave", "alimento", "hogar"})
            QTest::addRow("%s", key) << QString::fromLatin1(key) << true;
        for (const char *key : {"naturaleza", "persona", "animal", "insecto", "color"})
            QTest::addRow("%s", key) << QString::fromLatin1(key) << false;
    }
    // The word uta is imported in the row's category, and the warning is looked for in standard
    // error.
    void categoryWithoutMenuButtonWarns()
    {
        QFETCH(QString, category);
        QFETCH(bool, warned);
        Game game;
        const Tool t = game.import(game.csv("nom_ay,nom_esp,categoria\nuta,casa," + category.toUtf8() + "\n"));
        QVERIFY2(t.status == 0, qPrintable(t.err));
        const QString warning = QStringLiteral("aviso: %1, línea 2: la categoría «%2» no tiene botón en el menú: «uta» "
                                               "solo aparecerá en el juego cuando no se elija ninguna categoría")
                                    .arg(game.dir.path() + QStringLiteral("/maestra/palabras.csv"), category);
        QVERIFY2(t.err.contains(warning) == warned, qPrintable(t.err));
    }

    // The game stretches a word's picture to its frame: a picture of another
    // shape is stored in the frame's shape, its subject (a red block filling
    // the source) centred with its proportions kept on a white background.
    void picturesKeepTheirProportions_data()
    {
        // Each row gives the source's size, its file name, the name it must be stored under and
        // the format it is really saved in.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("stored");    // its name under dibujos/
        QTest::addColumn<QByteArray>("format"); // what the file really is; empty: what its name says
        QTest::addRow("portrait") << QSize(90, 240) << "retrato.png"
                                  << "uta.png" << QByteArray();
        QTest::addRow("landscape") << QSize(400, 100) << "paisaje.bmp"
                                   << "uta.bmp" << QByteArray();
        QTest::addRow("large square photo") << QSize(1200, 1200) << "foto.jpg"
                                            << "uta.jpg" << QByteArray();
        QTest::addRow("frame's shape") << QSize(338, 258) << "justo.png"
                                       << "uta.png" << QByteArray();
        // Stored by what it is, so that the game's loader reads it.
        QTest::addRow("JPEG named .png") << QSize(338, 258) << "foto.png"
                                         << "uta.jpg" << QByteArray("JPEG");
        // WebP is stored as PNG; the row before, a JPEG named .png, is stored as uta.jpg: the
        // stored name follows the content.
        QTest::addRow("WebP, redrawn as PNG") << QSize(400, 100) << "paisaje.webp"
                                              << "uta.png" << QByteArray();
        // A phone's photo, decoded already scaled down.
        QTest::addRow("50 megapixel photo") << QSize(8160, 6120) << "telefono.jpg"
                                            << "uta.jpg" << QByteArray();
    }
    // A red rectangle of the row's size is imported as uta's picture, and the stored file is
    // measured against the game's frame.
    void picturesKeepTheirProportions()
    {
        QFETCH(QSize, size);
        QFETCH(QString, file);
        QFETCH(QString, stored);
        QFETCH(QByteArray, format);
        Game game;
        const QString source = game.dir.path() + QStringLiteral("/maestra/") + file;
        QDir().mkpath(QFileInfo(source).absolutePath());
        QImage subject(size, QImage::Format_RGB32);
        subject.fill(Qt::red);
        // Quality 95 for the lossy formats; a null format lets Qt take it from the suffix.
        QVERIFY(subject.save(source, format.isEmpty() ? nullptr : format.constData(), 95));
        const Tool t = game.import(game.csv("nom_ay,nom_esp,categoria,dibujo\nuta,casa,hogar," + file.toUtf8() + "\n"));
        QVERIFY2(t.status == 0, qPrintable(t.err));
        QCOMPARE(gameRows(game.dir.path(), 9).value(0).section(QLatin1Char('|'), 1, 1),
                 QStringLiteral("c:\\Trab_zumel\\dibujos\\") + stored);
        const QString storedFile = game.media() + QStringLiteral("/dibujos/") + stored;
        const QImage picture(storedFile);
        QVERIFY(!picture.isNull());
        // The stored picture must have the shape of the game's Image4 control.
        const ControlRect &frame = controlRect("Image4");
        const double frameShape = double(frame.width) / frame.height;
        // Within 2 % of the frame's ratio of width to height.
        QVERIFY2(std::abs(double(picture.width()) / picture.height() / frameShape - 1) < 0.02,
                 qPrintable(QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height())));
        QVERIFY(picture.width() <= 4 * frame.width / 15);
        // A source already within 2 % of the frame's shape and within the width limit must be
        // stored exactly as given.
        if (std::abs(double(size.width()) / size.height() / frameShape - 1) < 0.02 &&
            size.width() <= 4 * frame.width / 15) {
            QCOMPARE(fileBytes(storedFile), fileBytes(source)); // already the frame's shape: kept as it is
            return;
        }
        // The red block: its bounding box has the source's shape and lies in the middle.
        const auto red = [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; };
        // Loose thresholds allow for JPEG artefacts; pixels neither clearly red nor clearly white
        // count as other.
        const auto white = [](QRgb p) { return qRed(p) > 230 && qGreen(p) > 230 && qBlue(p) > 230; };
        // box grows to take in every red pixel.
        QRect box;
        int other = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb p = picture.pixel(x, y);
                if (red(p))
                    box |= QRect(x, y, 1, 1);
                else if (!white(p))
                    ++other;
            }
        QVERIFY(!box.isEmpty());
        // The red block keeps the source's proportions within 3 %: a 90×240 source must give a box
        // 0.375 as wide as it is tall.
        QVERIFY2(std::abs(double(box.width()) / box.height() / (double(size.width()) / size.height()) - 1) < 0.03,
                 qPrintable(QStringLiteral("%1x%2").arg(box.width()).arg(box.height())));
        // Centred within two pixels each way.
        QVERIFY(std::abs(box.center().x() - picture.width() / 2) <= 2);
        QVERIFY(std::abs(box.center().y() - picture.height() / 2) <= 2);
        // It touches the canvas on two opposite sides: fitted, not shrunk further.
        QVERIFY(box.width() >= picture.width() - 2 || box.height() >= picture.height() - 2);
        // Mixed colours only along the block's edges: fewer than four times the picture's width
        // plus height.
        QVERIFY2(other < (picture.width() + picture.height()) * 4, qPrintable(QString::number(other))); // edges only
    }

    // A teacher's picture with the pixels for it (at least twice the frame
    // each way, once in the frame's shape) gets a copy at exactly twice the
    // stored picture's size beside it, in the same format, showing the same
    // picture; a smaller one gets none.
    void largePicturesGetASharpCopy_data()
    {
        // Each row gives the source's size, its file, the stored name, and whether a sharp copy
        // must be made.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("stored"); // its name under dibujos/
        QTest::addColumn<bool>("sharp");
        QTest::addRow("large square photo") << QSize(1200, 1200) << "foto.jpg"
                                            << "uta.jpg" << true;
        // The rows label 338×258 twice the frame and 336×256, two pixels less each way, just under
        // it.
        QTest::addRow("frame's shape, twice the frame") << QSize(338, 258) << "justo.png"
                                                        << "uta.png" << true;
        QTest::addRow("thin strip, large in the frame's shape") << QSize(700, 120) << "tira.bmp"
                                                                << "uta.bmp" << true;
        QTest::addRow("frame's size") << QSize(169, 129) << "chico.png"
                                      << "uta.png" << false;
        QTest::addRow("just under twice the frame") << QSize(336, 256) << "casi.bmp"
                                                    << "uta.bmp" << false;
        QTest::addRow("small portrait") << QSize(90, 240) << "retrato.png"
                                        << "uta.png" << false;
    }
    // A picture half red, half blue is imported; either only the stored file appears, or a copy at
    // exactly twice its size beside it.
    void largePicturesGetASharpCopy()
    {
        QFETCH(QSize, size);
        QFETCH(QString, file);
        QFETCH(QString, stored);
        QFETCH(bool, sharp);
        Game game;
        const QString source = game.dir.path() + QStringLiteral("/maestra/") + file;
        QDir().mkpath(QFileInfo(source).absolutePath());
        // Red on the left, blue on the right.
        QImage subject(size, QImage::Format_RGB32);
        subject.fill(Qt::red);
        // The right half blue, so a copy flipped or shifted would not match.
        for (int y = 0; y < size.height(); ++y)
            for (int x = size.width() / 2; x < size.width(); ++x)
                subject.setPixel(x, y, qRgb(0, 0, 255));
        // Format from the suffix, quality 95.
        QVERIFY(subject.save(source, nullptr, 95));
        const Tool t = game.import(game.csv("nom_ay,nom_esp,categoria,dibujo\nuta,casa,hogar," + file.toUtf8() + "\n"));
        QVERIFY2(t.status == 0, qPrintable(t.err));
        QCOMPARE(gameRows(game.dir.path(), 9).value(0).section(QLatin1Char('|'), 1, 1),
                 QStringLiteral("c:\\Trab_zumel\\dibujos\\") + stored);
        const QString pictures = game.media() + QStringLiteral("/dibujos/");
        // sharpName gives the copy's name, uta@2x with the same extension, as
        // sharpCopyNeverReplacesAnotherFile lists it.
        const QString sharpFile = pictures + sharpName(stored);
        if (!sharp) {
            // No copy: the stored picture is the only file.
            QCOMPARE(QDir(pictures).entryList(QDir::Files | QDir::Hidden), QStringList{stored});
            return;
        }
        // Sorted by name the stored file comes first, since '.' sorts before '@'.
        QCOMPARE(QDir(pictures).entryList(QDir::Files | QDir::Hidden), (QStringList{stored, sharpName(stored)}));
        QImageReader oneReader(pictures + stored), twoReader(sharpFile);
        // Both formats are read from the files' content.
        QCOMPARE(twoReader.format(), oneReader.format());
        const QImage one = oneReader.read(), two = twoReader.read();
        QVERIFY(!one.isNull() && !two.isNull());
        // Exactly twice as wide and twice as tall.
        QCOMPARE(two.size(), one.size() * 2);
        // The same picture: a grid of points away from the edges has the same colours.
        for (int j = 0; j < 6; ++j)
            for (int i = 0; i < 8; ++i) {
                // Centres of an 8×6 grid: for a width of 169, x runs 10, 31, ... 158; the copy's
                // pixel (2x+1, 2y+1) lies in the 2×2 block that doubles pixel (x, y).
                const int x = (2 * i + 1) * one.width() / 16, y = (2 * j + 1) * one.height() / 12;
                const QColor a = one.pixelColor(x, y), b = two.pixelColor(2 * x + 1, 2 * y + 1);
                // Up to 39 per channel of difference, for scaling and JPEG.
                QVERIFY2(std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
                             std::abs(a.blue() - b.blue()) < 40,
                         qPrintable(QStringLiteral("(%1,%2): %3 against %4").arg(x).arg(y).arg(a.name(), b.name())));
            }
    }

    // The copy's name is taken by another file: the word takes the next name
    // whose picture and copy are both free, the other file stays as it was.
    void sharpCopyNeverReplacesAnotherFile()
    {
        // Only a file with the name of uta's copy is there, not uta.bmp itself.
        Game game;
        const QString pictures = game.media() + QStringLiteral("/dibujos/");
        // A file with the name uta's sharp copy would take.
        writePicture(pictures + QStringLiteral("uta@2x.bmp"), 338, 258, Qt::yellow);
        const QByteArray other = fileBytes(pictures + QStringLiteral("uta@2x.bmp"));
        writePicture(game.dir.path() + QStringLiteral("/maestra/foto.bmp"), 676, 516, Qt::red);
        const Tool t = game.import(game.csv("nom_ay,nom_esp,categoria,dibujo\nuta,casa,hogar,foto.bmp\n"));
        QVERIFY2(t.status == 0, qPrintable(t.err));
        // uta.bmp is free but its copy's name is not, so the word moves on to uta-2.
        QCOMPARE(gameRows(game.dir.path(), 9).value(0).section(QLatin1Char('|'), 1, 1),
                 QStringLiteral("c:\\Trab_zumel\\dibujos\\uta-2.bmp"));
        QCOMPARE(fileBytes(pictures + QStringLiteral("uta@2x.bmp")), other);
        QCOMPARE(QDir(pictures).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"uta-2.bmp", "uta-2@2x.bmp", "uta@2x.bmp"}));
        // 1352×1032 is twice 676×516: here the stored picture keeps the source's size.
        QCOMPARE(QImage(pictures + QStringLiteral("uta-2@2x.bmp")).size(), QSize(1352, 1032));
    }

    // An import that fails after the pictures were copied takes their copies
    // at twice the size away too.
    void failedImportLeavesNoSharpCopy()
    {
        // The import fails inside the speak call, after the pictures were copied and before
        // anything is made final.
        Game game;
        // 1200×900, large enough for a sharp copy, so two files are copied before the voice is
        // asked for.
        writePicture(game.dir.path() + QStringLiteral("/maestra/foto.bmp"), 1200, 900, Qt::red);
        const QString pictures = game.media() + QStringLiteral("/dibujos");
        wordstore::ImportRequest request;
        request.csvPath = game.csv("nom_ay,nom_esp,categoria,dibujo\nuta,casa,hogar,foto.bmp\n");
        request.databasePath = game.db;
        request.mediaRoot = game.media();
        QStringList copied;
        // No sound column, so the import asks for a voice; the callback records what dibujos holds
        // at that moment and fails with a message.
        request.speak = [&](const QString &, const QString &) {
            copied = QDir(pictures).entryList(QDir::Files | QDir::Hidden);
            return QStringLiteral("sin voz");
        };
        const wordstore::ImportResult result = wordstore::importWords(request);
        QVERIFY(!result.ok());
        // They were there while the voice was made, under hidden names until
        // the whole import could go through.
        QCOMPARE(copied.size(), 2);
        // Hidden names: a dot, the final name, ".nuevo-" and some suffix.
        QVERIFY2(copied[0].startsWith(QLatin1String(".uta.bmp.nuevo-")), qPrintable(copied.join(' ')));
        QVERIFY2(copied[1].startsWith(QLatin1String(".uta@2x.bmp.nuevo-")), qPrintable(copied.join(' ')));
        // After the failure both hidden files are gone and dibujos is empty.
        QCOMPARE(QDir(pictures).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // listar over the sample database named with --base.
    void listShowsCategoriesAndWords()
    {
        Game game;
        const Tool t = runTool({QStringLiteral("listar"), QStringLiteral("--base"), game.db});
        QCOMPARE(t.status, 0);
        const QStringList lines = t.out.split(QLatin1Char('\n'));
        // The index of the first line starting with the text, or -1.
        const auto at = [&](const QString &start) {
            for (qsizetype i = 0; i < lines.size(); ++i)
                if (lines[i].startsWith(start))
                    return i;
            return qsizetype(-1);
        };
        // A category line gives the key, the menu's label and the count, singular for one; its
        // words follow, indented two spaces.
        const qsizetype animal = at(QStringLiteral("animal (menú: Animales) — 2 palabras"));
        // Greater than 0, so some line comes before it.
        QVERIFY2(animal > 0, qPrintable(t.out));
        QCOMPARE(lines.mid(animal + 1, 2), (QStringList{"  anu — perro", "  phisi — gato"}));
        QVERIFY2(at(QStringLiteral("naturaleza (menú: Naturaleza) — 1 palabra")) > 0, qPrintable(t.out));
        // A category with no words and no button is still listed.
        QVERIFY2(at(QStringLiteral("hogar (sin botón en el menú) — 0 palabras")) > 0, qPrintable(t.out));
        // A word of an unknown category is listed with the category it holds.
        QVERIFY2(t.out.contains(QStringLiteral("  k'ita — raro (categoría «bicho»)")), qPrintable(t.out));
        // Categories come in a fixed order, naturaleza before persona.
        QVERIFY(at(QStringLiteral("naturaleza")) < at(QStringLiteral("persona")));
    }

    void defaultDatabaseIsTheGames_data()
    {
        QTest::addColumn<QString>("driveC");
        QTest::addColumn<QString>("executableDir");
        // The game's drive C beside the program's folder.
        QTest::addRow("beside the program") << "bin/drive_c"
                                            << "bin";
        // Installed: drive C under share/korivanta, beside bin.
        QTest::addRow("installed") << "share/korivanta/drive_c"
                                   << "bin";
    }
    // No --base: the sample database must be found from the program's folder alone.
    void defaultDatabaseIsTheGames()
    {
        QFETCH(QString, driveC);
        QFETCH(QString, executableDir);
        QTemporaryDir dir;
        makeWordsDatabase(dir.filePath(driveC), sampleWords());
        QDir().mkpath(dir.filePath(executableDir));
        // The program's folder is the bin made above, not the temporary folder.
        const Tool t = runTool({QStringLiteral("listar")}, dir.filePath(executableDir));
        QVERIFY2(t.status == 0, qPrintable(t.err));
        QVERIFY2(t.out.contains(QStringLiteral("  phisi — gato")), qPrintable(t.out));
    }

    // Without --base an import goes to the school's words, never into the
    // game's files: the game then reads the composed words over two layers,
    // and `listar` shows both, the school's marked.
    void importWithoutBaseGoesToTheSchool_data() { defaultDatabaseIsTheGames_data(); }
    // The same two layouts as defaultDatabaseIsTheGames, now with an import into this test's
    // school.
    void importWithoutBaseGoesToTheSchool()
    {
        QFETCH(QString, driveC);
        QFETCH(QString, executableDir);
        QTemporaryDir dir;
        // The package's database, which must stay byte for byte as it was.
        const QString packageDb = makeWordsDatabase(dir.filePath(driveC), sampleWords());
        const QByteArray packageBytes = fileBytes(packageDb);
        QDir().mkpath(dir.filePath(executableDir));
        const QString school = dir.filePath(QStringLiteral("escuela"));
        // This test's school; the guard puts m_school back whatever happens.
        qputenv("KORIVANTA_ESCUELA", QFile::encodeName(school));
        const auto restore = qScopeGuard([this] { qputenv("KORIVANTA_ESCUELA", QFile::encodeName(m_school.path())); });

        writeFile(dir.filePath(QStringLiteral("w.csv")), "nom_ay,nom_esp,categoria,dibujo\nuta,casa,hogar,p.bmp\n");
        writePicture(dir.filePath(QStringLiteral("p.bmp")), 169, 129, Qt::gray);
        const Tool imported =
            runTool({QStringLiteral("importar"), dir.filePath(QStringLiteral("w.csv"))}, dir.filePath(executableDir));
        QVERIFY2(imported.status == 0, qPrintable(imported.err));
        // The output names the school folder the word went to.
        QVERIFY2(imported.out.contains(school), qPrintable(imported.out));
        QCOMPARE(fileBytes(packageDb), packageBytes);
        // No picture went into the package's media either.
        QVERIFY(!QFileInfo::exists(dir.filePath(driveC + QStringLiteral("/Trab_zumel/dibujos/uta.bmp"))));

        const QString upper = school + QStringLiteral("/drive_c");
        // The picture is stored under the school's Trab_zumel\escuela; the sound keeps the
        // standard path, read from whichever layer has it.
        QCOMPARE(
            gameRows(upper, dir.filePath(driveC), 9),
            QStringList{"uta|c:\\Trab_zumel\\escuela\\dibujos\\uta.bmp|c:\\Trab_zumel\\sonido\\palabras\\uta.wav"});
        // The package's two animals are still read through the lower layer.
        QCOMPARE(gameRows(upper, dir.filePath(driveC), 4).size(), 2); // the package's animals
        QCOMPARE(
            fileBytes(MediaPaths(upper, dir.filePath(driveC)).resolve("c:\\Trab_zumel\\escuela\\dibujos\\uta.bmp")),
            fileBytes(dir.filePath(QStringLiteral("p.bmp"))));

        const Tool listed = runTool({QStringLiteral("listar")}, dir.filePath(executableDir));
        QVERIFY2(listed.status == 0, qPrintable(listed.err));
        // The school's word carries the (escuela) mark; the package's words do not.
        QVERIFY2(listed.out.contains(QStringLiteral("  uta — casa (escuela)\n")), qPrintable(listed.out));
        QVERIFY2(listed.out.contains(QStringLiteral("  phisi — gato\n")), qPrintable(listed.out));

        // A new package version that brings the same word: the package's row is read.
        makeWordsDatabase(dir.filePath(driveC), sampleWords() + QList<WordRow>{{"uta", "casa", "hogar", {}, {}}});
        // The package database is rebuilt with uta in it before componer runs.
        const Tool composed = runTool({QStringLiteral("componer")}, dir.filePath(executableDir));
        QVERIFY2(composed.status == 0, qPrintable(composed.err));
        // After componer uta comes from the package, without the school's picture.
        QCOMPARE(gameRows(upper, dir.filePath(driveC), 9), QStringList{"uta||"}); // the package's own row
    }

    // A words database made so that reading it never ends (the school's,
    // which the teachers' group can write, the composed one that the game
    // reads, or one named with --base) stops the tool with a Spanish message
    // instead of hanging it, and with it the package manager that runs
    // «componer»; nothing is written. «listar» says why it cannot mark the
    // school's words and lists the game's words all the same.
    void runawayDatabaseStopsTheTool_data()
    {
        // Each row gives the file made to run for ever, how, the command run, and the status it
        // must end with.
        QTest::addColumn<QString>("which"); // school, composed or base
        QTest::addColumn<int>("kind");      // Runaway
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        const int endless = int(Runaway::RecursiveView);
        const int crossJoin = int(Runaway::CrossJoin);
        const QStringList compose{QStringLiteral("componer")};
        const QStringList list{QStringLiteral("listar")};
        QTest::addRow("componer, the school's words endless") << "school" << endless << compose << 1;
        QTest::addRow("componer, the school's words a cross join") << "school" << crossJoin << compose << 1;
        // listar still succeeds when only the school's file runs for ever: it lists without
        // marking.
        QTest::addRow("listar, the school's words endless") << "school" << endless << list << 0;
        QTest::addRow("listar, the composed words endless") << "composed" << endless << list << 1;
        QTest::addRow("listar --base, a cross join") << "base" << crossJoin << list << 1;
        QTest::addRow("importar --base, endless") << "base" << endless << QStringList{QStringLiteral("importar")} << 1;
    }
    // A school and its composed database are made by a real import, one file is rewritten to run
    // for ever, and the command must stop, writing nothing.
    void runawayDatabaseStopsTheTool()
    {
        QFETCH(QString, which);
        QFETCH(int, kind);
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QTemporaryDir dir;
        const QString bin = dir.filePath(QStringLiteral("bin"));
        makeWordsDatabase(dir.filePath(QStringLiteral("bin/drive_c")), sampleWords());
        const QString school = dir.filePath(QStringLiteral("escuela"));
        qputenv("KORIVANTA_ESCUELA", QFile::encodeName(school));
        const auto restore = qScopeGuard([this] { qputenv("KORIVANTA_ESCUELA", QFile::encodeName(m_school.path())); });
        writeFile(dir.filePath(QStringLiteral("w.csv")), "nom_ay,nom_esp,categoria\nuta,casa,hogar\n");
        // This first import makes both the school's database and the composed one.
        QCOMPARE(runTool({QStringLiteral("importar"), dir.filePath(QStringLiteral("w.csv"))}, bin).status, 0);
        const QString composed = school + QStringLiteral("/drive_c/Trab_zumel/diccionario.mdb");
        QVERIFY(QFileInfo::exists(composed));

        // The file rewritten: the school's own, the composed one, or a separate database named
        // with --base.
        QString file = which == QLatin1String("school") ? school + QStringLiteral("/palabras-escuela.db") : composed;
        if (which == QLatin1String("base")) {
            file = makeWordsDatabase(dir.filePath(QStringLiteral("otra")), sampleWords());
            // importar needs its CSV before --base; listar takes none.
            args << (args.front() == QLatin1String("importar") ? QStringList{dir.filePath(QStringLiteral("w.csv"))}
                                                               : QStringList{})
                 << QStringLiteral("--base") << file;
        }
        // An empty reply means the file was rewritten.
        QCOMPARE(writeAsAnotherProgram(file, runawayNominal(Runaway(kind))), QString());
        // Every file under the temporary folder, to prove the run writes nothing.
        const auto before = folderSnapshot(dir.path());

        const Tool t = runTool(args, bin);
        QCOMPARE(t.status, status);
        // Reported with the file's path and the Spanish reason.
        QVERIFY2(t.err.contains(QStringLiteral("no llegaba nunca a su fin")), qPrintable(t.err));
        QVERIFY2(t.err.contains(file), qPrintable(t.err));
        QCOMPARE(folderSnapshot(dir.path()), before);
        // Even with its school's file running for ever, listar shows uta, unmarked.
        if (status == 0)
            QVERIFY2(t.out.contains(QStringLiteral("  uta — casa\n")), qPrintable(t.out));
    }

    // The package's postinst runs «componer» as root: on a school database
    // made to run for ever the real program ends, with status 1 and the
    // reason in Spanish, so the package manager goes on.
    void realToolEndsOnASchoolDatabaseThatNeverEnds()
    {
        // The built program, with a school folder that holds only a database rewritten to run for
        // ever.
        QTemporaryDir dir;
        const QString school = dir.filePath(QStringLiteral("escuela"));
        // Made elsewhere and moved in, so the school folder holds only this database.
        const QString made = makeWordsDatabase(dir.filePath(QStringLiteral("hecha")), sampleWords());
        QCOMPARE(writeAsAnotherProgram(made, runawayNominal(Runaway::RecursiveView)), QString());
        QVERIFY(QDir().mkpath(school));
        QVERIFY(QFile::rename(made, school + QStringLiteral("/palabras-escuela.db")));
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KORIVANTA_ESCUELA"), school);
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral(KORIVANTA_WORD_TOOL), {QStringLiteral("componer")});
        QVERIFY(tool.waitForStarted());
        // Two minutes is the limit; a program still running is killed before the test fails, so it
        // does not outlive the test.
        if (!tool.waitForFinished(120000)) {
            tool.kill();
            tool.waitForFinished();
            QFAIL("korivanta-palabras componer still running after two minutes");
        }
        // It must end on its own, not be killed.
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tool.exitCode(), 1);
        const QString err = QString::fromUtf8(tool.readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral("está dañada")) &&
                     err.contains(QStringLiteral("no llegaba nunca a su fin")),
                 qPrintable(err));
        // No composed drive C was ever created.
        QVERIFY(!QFileInfo::exists(school + QStringLiteral("/drive_c")));
    }

    // A school's words go into a pack with «exportar» (all of them, a
    // category's, or the named ones) and come out on another computer's
    // school with «importar», pictures included; the package's words stay
    // out of the pack.
    void packsCarryTheSchoolsWords_data()
    {
        // Each row gives the selection after the pack's name, the pack's file name, and the rows
        // the second school must end with.
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<QString>("packName");
        QTest::addColumn<QStringList>("carried"); // the rows the second school gets, as "nom_ay — nom_esp"
        QTest::addRow("all the school's words")
            << QStringList{} << "clase.korivanta" << QStringList{"uta — casa", "wawa — niño", "jach'a — grande"};
        QTest::addRow("one category") << QStringList{"--categoria", "persona"} << "clase.korivanta"
                                      << QStringList{"wawa — niño"};
        // Typed with a typographic apostrophe, jach’a still selects the stored jach'a.
        QTest::addRow("named words, typed apostrophe")
            << QStringList{"uta", "jach’a"} << "clase.korivanta" << QStringList{"uta — casa", "jach'a — grande"};
        // A pack named .zip is taken as it is.
        QTest::addRow("a zip without the ending") << QStringList{"uta"} << "clase.zip" << QStringList{"uta — casa"};
    }
    void packsCarryTheSchoolsWords()
    {
        QFETCH(QStringList, selection);
        QFETCH(QString, packName);
        QFETCH(QStringList, carried);
        QTemporaryDir dir;
        makeWordsDatabase(dir.filePath(QStringLiteral("bin/drive_c")), sampleWords());
        const QString bin = dir.filePath(QStringLiteral("bin"));
        const auto restore = qScopeGuard([this] { qputenv("KORIVANTA_ESCUELA", QFile::encodeName(m_school.path())); });
        // The first school, where the three words are imported.
        qputenv("KORIVANTA_ESCUELA", QFile::encodeName(dir.filePath(QStringLiteral("escuela1"))));
        writeFile(dir.filePath(QStringLiteral("w.csv")), "nom_ay,nom_esp,categoria,dibujo\n"
                                                         "uta,casa,naturaleza,p.bmp\n"
                                                         "wawa,niño,persona,\n"
                                                         "jach'a,grande,naturaleza,\n");
        writePicture(dir.filePath(QStringLiteral("p.bmp")), 169, 129, Qt::darkCyan);
        const Tool imported = runTool({QStringLiteral("importar"), dir.filePath(QStringLiteral("w.csv"))}, bin);
        QVERIFY2(imported.status == 0, qPrintable(imported.err));

        const QString pack = dir.filePath(packName);
        const Tool exported = runTool(QStringList{QStringLiteral("exportar"), pack} + selection, bin);
        QVERIFY2(exported.status == 0, qPrintable(exported.err));
        QVERIFY2(exported.out.contains(pack), qPrintable(exported.out));

        // The second school, empty until the pack is imported.
        const QString second = dir.filePath(QStringLiteral("escuela2"));
        qputenv("KORIVANTA_ESCUELA", QFile::encodeName(second));
        const Tool unpacked = runTool({QStringLiteral("importar"), pack}, bin);
        QVERIFY2(unpacked.status == 0, qPrintable(unpacked.err));
        const Tool listed = runTool({QStringLiteral("listar")}, bin);
        QStringList school;
        // Only lines marked (escuela) are the school's words; indent and mark are stripped.
        for (const QString &line : listed.out.split(QLatin1Char('\n')))
            if (line.endsWith(QLatin1String(" (escuela)")))
                school << line.trimmed().chopped(QStringLiteral(" (escuela)").size());
        // Both sorted, since listar groups by category.
        std::sort(school.begin(), school.end());
        std::sort(carried.begin(), carried.end());
        QCOMPARE(school, carried);
        // When uta travelled, its picture must have travelled with it, byte for byte.
        if (carried.contains(QStringLiteral("uta — casa")))
            QCOMPARE(fileBytes(second + QStringLiteral("/drive_c/Trab_zumel/escuela/dibujos/uta.bmp")),
                     fileBytes(dir.filePath(QStringLiteral("p.bmp"))));
    }

    void exportRefusesWhatIsNotThere_data()
    {
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<QString>("message");
        QTest::addRow("a word the school lacks")
            << QStringList{"uta", "qullu"} << "«qullu» no está en las palabras de la escuela";
        QTest::addRow("a word of another category")
            << QStringList{"uta", "--categoria", "animal"}
            << "«uta» no está en las palabras de la escuela, categoría «animal»";
        QTest::addRow("an empty category") << QStringList{"--categoria", "color"} << "no hay palabras que exportar";
    }
    // The school holds only uta in naturaleza; every selection asks for something it does not
    // hold.
    void exportRefusesWhatIsNotThere()
    {
        QFETCH(QStringList, selection);
        QFETCH(QString, message);
        QTemporaryDir dir;
        makeWordsDatabase(dir.filePath(QStringLiteral("bin/drive_c")), sampleWords());
        const QString bin = dir.filePath(QStringLiteral("bin"));
        const auto restore = qScopeGuard([this] { qputenv("KORIVANTA_ESCUELA", QFile::encodeName(m_school.path())); });
        qputenv("KORIVANTA_ESCUELA", QFile::encodeName(dir.filePath(QStringLiteral("escuela"))));
        writeFile(dir.filePath(QStringLiteral("w.csv")), "nom_ay,nom_esp,categoria\nuta,casa,naturaleza\n");
        QCOMPARE(runTool({QStringLiteral("importar"), dir.filePath(QStringLiteral("w.csv"))}, bin).status, 0);
        const QString pack = dir.filePath(QStringLiteral("clase.korivanta"));
        const Tool t = runTool(QStringList{QStringLiteral("exportar"), pack} + selection, bin);
        QCOMPARE(t.status, 1);
        QVERIFY2(t.err.contains(message), qPrintable(t.err));
        // A refused export leaves no pack file.
        QVERIFY(!QFileInfo::exists(pack));
    }

    // A pack meets the checks of a CSV file: a row the keyboard cannot spell
    // is refused with the same words, naming the pack, and nothing changes.
    void packRowsMeetTheCsvChecks()
    {
        // The same row is imported once from a CSV and once from a pack, and both must be refused
        // with the same text.
        Game game;
        const QByteArray before = fileBytes(game.db);
        // First through a CSV, to take its exact message.
        const Tool csv = game.import(game.csv("nom_ay,nom_esp,categoria,dibujo,sonido\nWari,vicuña,animal,,\n"));
        QCOMPARE(csv.status, 1);
        const qsizetype at = csv.err.indexOf(QStringLiteral("línea 2: "));
        QVERIFY2(at >= 0, qPrintable(csv.err));
        // The message from "línea 2: " to the end of its line.
        const QString rowMessage = csv.err.mid(at).section(QLatin1Char('\n'), 0, 0);

        const QString pack = game.dir.filePath(QStringLiteral("hostil.korivanta"));
        // A pack holding the row the keyboard cannot spell; an empty reply means it was written.
        QCOMPARE(wordstore::exportPack({{"Wari", "vicuña", "animal", {}, {}}}, {}, pack), QString());
        const Tool packed = game.import(pack);
        QCOMPARE(packed.status, 1);
        // The pack by its name, never the folder it was unpacked into.
        QVERIFY2(packed.err.contains(QStringLiteral("paquete hostil.korivanta, ") + rowMessage),
                 qPrintable(packed.err + "\nexpected: " + rowMessage));
        QVERIFY2(packed.err.contains(QStringLiteral("No se importó ninguna palabra")), qPrintable(packed.err));
        // The temporary folder the pack was unpacked into shows up nowhere in the messages.
        QVERIFY2(!packed.err.contains(QDir::tempPath()), qPrintable(packed.err));
        QCOMPARE(fileBytes(game.db), before);
        // A damaged pack is refused as one.
        writeFile(pack, fileBytes(pack).left(40));
        // The pack cut to its first 40 bytes.
        const Tool damaged = game.import(pack);
        QCOMPARE(damaged.status, 1);
        QVERIFY2(damaged.err.contains(QStringLiteral("dañado o incompleto")), qPrintable(damaged.err));
        QCOMPARE(fileBytes(game.db), before);
    }

    void usage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        // Usage errors end with 2, help and version with 0, and errors found after the arguments
        // were read with 1.
        QTest::addRow("no arguments") << QStringList{} << 2 << "Uso:";
        QTest::addRow("help") << QStringList{"--help"} << 0 << "korivanta-palabras importar ARCHIVO.csv";
        QTest::addRow("unknown command") << QStringList{"borrar"} << 2 << "orden desconocida «borrar»";
        QTest::addRow("unknown option") << QStringList{"listar", "--todo"} << 2 << "opción desconocida «--todo»";
        QTest::addRow("import without file") << QStringList{"importar"} << 2 << "«importar» lleva un archivo CSV";
        QTest::addRow("export without pack")
            << QStringList{"exportar"} << 2 << "«exportar» lleva el nombre del paquete";
        QTest::addRow("export of an unknown category")
            << QStringList{"exportar", "x.korivanta", "--categoria", "fruta"} << 2 << "la categoría «fruta» no existe";
        QTest::addRow("option without value") << QStringList{"listar", "--base"} << 2 << "falta el valor de --base";
        QTest::addRow("help, Spanish name") << QStringList{"--ayuda"} << 0 << "korivanta-palabras componer";
        QTest::addRow("help, short name") << QStringList{"listar", "-h"} << 0 << "Uso:";
        QTest::addRow("help lists --version")
            << QStringList{"--help"} << 0 << "--version          muestra la versión del programa.";
        QTest::addRow("version") << QStringList{"--version"} << 0 << "korivanta-palabras " KORIVANTA_TOOL_VERSION "\n";
        QTest::addRow("unknown option with a value")
            << QStringList{"listar", "--todo=sí"} << 2 << "opción desconocida «--todo=sí»";
        QTest::addRow("switch given a value")
            << QStringList{"importar", "x.csv", "--generar-voz=sí"} << 2 << "opción desconocida «--generar-voz=sí»";
        QTest::addRow("value after an equals sign")
            << QStringList{"exportar", "x.korivanta", "--categoria=fruta"} << 2 << "la categoría «fruta» no existe";
        // --base takes the next argument as its value even when it looks like an option.
        QTest::addRow("value that looks like an option")
            << QStringList{"listar", "--base", "--medios"} << 1 << "no existe la base de datos de palabras «--medios»";
        // Only the first error is reported, followed at once by the hint line.
        QTest::addRow("first error wins")
            << QStringList{"listar", "--todo", "--base"} << 2 << "opción desconocida «--todo»\nPruebe";
        // Options may come before the command.
        QTest::addRow("option before the command") << QStringList{"--base", "/no/hay.mdb", "listar"} << 1
                                                   << "no existe la base de datos de palabras «/no/hay.mdb»";
    }
    // Every row runs in-process with the temporary folder as the program's folder.
    void usage()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, text);
        const Tool t = runTool(args);
        QCOMPARE(t.status, status);
        // The text may be on either stream.
        QVERIFY2((t.out + t.err).contains(text), qPrintable(t.out + t.err));
        // Never the command-line parser's own English texts.
        for (const char *english : {"Unknown option", "Missing value", "Unexpected value", "Usage:", "Displays"})
            QVERIFY2(!(t.out + t.err).contains(QLatin1String(english)), qPrintable(t.out + t.err));
    }

    // The installed program (with Qt's Spanish catalogue loaded by main)
    // answers --help and --version in Spanish too, on standard output.
    void programAnswersHelpAndVersion_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::addRow("--help") << QStringList{"--help"} << 0 << "Opciones:\n  --base RUTA";
        QTest::addRow("--version") << QStringList{"--version"} << 0
                                   << "korivanta-palabras " KORIVANTA_TOOL_VERSION "\n";
        QTest::addRow("unknown option") << QStringList{"--todo"} << 2 << "opción desconocida «--todo»";
    }
    // The built program, started with no school set by the test.
    void programAnswersHelpAndVersion()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, text);
        QProcess tool;
        tool.start(QStringLiteral(KORIVANTA_WORD_TOOL), args);
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), status);
        // Success is read from standard output, errors from standard error.
        const QString said =
            QString::fromUtf8(status == 0 ? tool.readAllStandardOutput() : tool.readAllStandardError());
        QVERIFY2(said.contains(text), qPrintable(said));
    }

    // The real voice tools make a WAV for a spellable word and none for one the keyboard cannot
    // spell.
    void voiceWritesASpokenWord()
    {
        if (!haveVoice())
            QSKIP("espeak-ng, sox or /usr/bin/python3 is missing");
        QTemporaryDir dir;
        const QString wav = dir.filePath(QStringLiteral("chhijchhi.wav"));
        // voz speaks one word into the file given with --salida.
        const Tool t = runTool({QStringLiteral("voz"), QStringLiteral("chhijchhi"), QStringLiteral("--salida"), wav});
        QVERIFY2(t.status == 0, qPrintable(t.err));
        const auto [peak, seconds] = wavLoudnessAndLength(fileBytes(wav));
        // Loud enough to hear and between 0.2 and 3 seconds long, read as one-channel 16-bit by
        // wavLoudnessAndLength.
        QVERIFY2(peak > 8000, qPrintable(QString::number(peak)));
        QVERIFY2(seconds > 0.2 && seconds < 3, qPrintable(QString::number(seconds)));

        // A word the keyboard cannot spell is refused and no file is written.
        const Tool bad = runTool({QStringLiteral("voz"), QStringLiteral("Hola"), QStringLiteral("--salida"),
                                  dir.filePath(QStringLiteral("hola.wav"))});
        QCOMPARE(bad.status, 1);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("hola.wav"))));
    }

    // --generar-voz makes the sound only where none exists.
    void importCanMakeTheMissingVoices()
    {
        if (!haveVoice())
            QSKIP("espeak-ng, sox or /usr/bin/python3 is missing");
        Game game;
        const QByteArray recorded = wavBytes({0, 500, 0});
        // A recorded anu.wav already at the standard path.
        writeFile(game.media() + QStringLiteral("/sonido/palabras/anu.wav"), recorded);
        // qamaqi gets a spoken sound; anu's new row in persona finds the recording and keeps it.
        const Tool t = game.import(game.csv("nom_ay,nom_esp,categoria\nqamaqi,zorro,animal\nanu,perro,persona\n"),
                                   {QStringLiteral("--generar-voz")});
        QVERIFY2(t.status == 0, qPrintable(t.err));
        const auto [peak, seconds] =
            wavLoudnessAndLength(fileBytes(game.media() + QStringLiteral("/sonido/palabras/qamaqi.wav")));
        QVERIFY(peak > 8000 && seconds > 0.2);
        // A sound already there is kept.
        QCOMPARE(fileBytes(game.media() + QStringLiteral("/sonido/palabras/anu.wav")), recorded);
        // Only these two sounds: nothing else was made.
        QCOMPARE(QDir(game.media() + QStringLiteral("/sonido/palabras")).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"anu.wav", "qamaqi.wav"}));
    }
};

// A main that runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestWordTool)
#include "tst_word_tool.moc"
