// The school's folder is shared by a group: whatever a member puts there — a
// link in place of the lock, of a folder or of the words database, a FIFO —
// is never followed, opened through or changed. The change is refused, said
// in Spanish, and nothing outside the folder is written, changed or deleted.
#include "support/media_fixtures.h"
#include "support/words_fixture.h"
#include "wordstore/disk_files.h"
#include "wordstore/school_store.h"
#include "wordstore/word_import.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace korivanta;
using namespace korivanta::wordstore;

namespace {

// Uses lstat, so a link reports its own mode and is never followed; the mask keeps the permission
// bits plus setuid, setgid and sticky, so a setgid folder with 0775 reads as 02775, and a missing
// path gives -1.
int modeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace

// Each test function starts from fresh temporary folders made in init, so a planted link or FIFO
// from one row cannot leak into the next.
class TestUntrustedStore : public QObject {
    Q_OBJECT

private slots:
    void init();
    void plantedEntriesAreNeverFollowed_data();
    void plantedEntriesAreNeverFollowed();
    void theVoiceIsMadeInAPrivateFolder();
    void filesBelowTheTopAreReachedWithoutLinks_data();
    void filesBelowTheTopAreReachedWithoutLinks();

private:
    // The store gets the package folder, which holds the words database, and an "escuela" folder
    // that plays the shared school folder every test plants entries into.
    StorePaths paths() const { return {m_package->path(), m_dir->path() + QStringLiteral("/escuela")}; }
    QString trabZumel() const { return paths().schoolDriveC() + QStringLiteral("/Trab_zumel"); }
    // Every planted link points here; snapshots of this folder before and after a change show
    // whether anything outside the store was touched.
    QString outside() const { return m_dir->filePath(QStringLiteral("fuera")); }
    // Owner-only file that a link target can lead to; if the store followed a link, its bytes or
    // mode would change.
    QString canary() const { return outside() + QStringLiteral("/canario"); }

    // Held by pointer so init can replace both folders each time; the old ones are deleted as they
    // are replaced.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QTemporaryDir> m_package;
};

// QtTest calls this before every test function and every data row, so each row gets its own store
// with one saved word.
void TestUntrustedStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_package = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid() && m_package->isValid());
    makeWordsDatabase(m_package->path(), packageSampleWords());
    ::umask(022);
    // A school with a word of its own and its picture, so every folder is there.
    const QString picture = m_dir->filePath(QStringLiteral("wawa.png"));
    // Any 80x60 image will do; only a picture file is needed for the draft to be accepted.
    QVERIFY(QImage(80, 60, QImage::Format_RGB32).save(picture));
    WordDraft d;
    d.nomAy = QStringLiteral("wawa");
    d.nomEsp = QStringLiteral("bebé");
    d.categoria = QStringLiteral("persona");
    d.pictureFile = picture;
    SchoolStore store(paths());
    // An empty string is success; the same convention holds for compose, remove and the helper
    // functions below.
    QCOMPARE(store.save(d), QString());
    // Saving a word with a picture is what creates the folders the planted paths below need to
    // replace.
    QVERIFY(QFileInfo(trabZumel() + QStringLiteral("/escuela/dibujos")).isDir());
    // Outside the store: a file only its owner may read, as root's would be.
    writeFile(canary(), "no para otros");
    // Owner read and write only, so a later change of mode through a link shows up in modeOf.
    QVERIFY(QFile::setPermissions(canary(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
}

// Each row names a path below the school folder, what to put there and which store call must
// refuse it; a target of "." links to the outside folder itself, and "nuevo" makes a dangling link
// to a name that does not exist.
void TestUntrustedStore::plantedEntriesAreNeverFollowed_data()
{
    QTest::addColumn<QString>("planted"); // below the school's folder
    QTest::addColumn<QString>("target");  // what the link leads to ("fifo": a FIFO instead)
    QTest::addColumn<QString>("action");

    QTest::newRow("lock linked to a file, compose") << ".palabras-escuela.bloqueo"
                                                    << "canario"
                                                    << "compose";
    QTest::newRow("lock linked to a missing path, compose") << ".palabras-escuela.bloqueo"
                                                            << "nuevo"
                                                            << "compose";
    QTest::newRow("lock linked to a file, save") << ".palabras-escuela.bloqueo"
                                                 << "canario"
                                                 << "save";
    QTest::newRow("lock is a FIFO") << ".palabras-escuela.bloqueo"
                                    << "fifo"
                                    << "compose";
    QTest::newRow("Trab_zumel linked outside, compose") << "drive_c/Trab_zumel"
                                                        << "."
                                                        << "compose";
    QTest::newRow("composed database linked to a file") << "drive_c/Trab_zumel/diccionario.mdb"
                                                        << "canario"
                                                        << "compose";
    QTest::newRow("pictures folder linked outside, save") << "drive_c/Trab_zumel/escuela/dibujos"
                                                          << "."
                                                          << "save";
    QTest::newRow("pictures folder linked outside, import") << "drive_c/Trab_zumel/escuela/dibujos"
                                                            << "."
                                                            << "import";
    QTest::newRow("a sound linked to a file, remove") << "drive_c/Trab_zumel/escuela/sonido/x.wav"
                                                      << "canario"
                                                      << "remove";
    QTest::newRow("a FIFO among the sounds, import") << "drive_c/Trab_zumel/escuela/sonido/y.wav"
                                                     << "fifo"
                                                     << "import";
}

void TestUntrustedStore::plantedEntriesAreNeverFollowed()
{
    QFETCH(QString, planted);
    QFETCH(QString, target);
    QFETCH(QString, action);
    // For example "drive_c/Trab_zumel/diccionario.mdb" becomes that path under the school folder.
    const QString at = paths().schoolDir + QLatin1Char('/') + planted;
    // The parent must exist before a link or FIFO can be made at the planted name.
    QDir().mkpath(QFileInfo(at).absolutePath());
    // A real folder is moved aside, not deleted, so its contents survive and its name is free for
    // the link; a file or old link is simply removed.
    if (QFileInfo(at).isDir() && !QFileInfo(at).isSymLink())
        QVERIFY(QDir().rename(at, at + QStringLiteral(".real")));
    else
        QFile::remove(at);
    // A FIFO would block an open for reading or writing, so the store has to refuse it before
    // opening.
    if (target == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(at).constData(), 0664), 0);
    else
        QVERIFY(QFile::link(QDir(outside()).filePath(target), at));
    const auto outsideBefore = folderSnapshot(outside());
    // Read through lstat on the canary, to prove below that no chmod reached it through a link.
    const int canaryMode = modeOf(canary());

    SchoolStore store(paths());
    QString error;
    if (action == QLatin1String("compose")) {
        error = store.compose();
    } else if (action == QLatin1String("save") || action == QLatin1String("import")) {
        const QString picture = m_dir->filePath(QStringLiteral("qhatu.png"));
        QVERIFY(QImage(80, 60, QImage::Format_RGB32).save(picture));
        if (action == QLatin1String("save")) {
            WordDraft d;
            d.nomAy = QStringLiteral("qhatu");
            d.nomEsp = QStringLiteral("mercado");
            d.categoria = QStringLiteral("hogar");
            d.pictureFile = picture;
            error = store.save(d);
        } else {
            const QString csv = m_dir->filePath(QStringLiteral("lista.csv"));
            writeFile(csv, "nom_ay,nom_esp,categoria,dibujo\nqhatu,mercado,hogar,qhatu.png\n");
            error = store.importCsv(csv).errors.join(QLatin1Char('\n'));
        }
    } else {
        // init saved exactly one school word, so index 0 is that word and removing it touches its
        // sound and picture files.
        error = store.remove(store.schoolWords(nullptr).value(0).id);
    }
    // A refused change must return an error; an empty string would mean the store went through the
    // planted entry.
    QVERIFY2(!error.isEmpty(), "the change went through what was planted");
    // The message must name the planted entry by its last part, for example "x.wav" for the sound
    // row, or say "enlace".
    QVERIFY2(error.contains(planted.section(QLatin1Char('/'), -1)) || error.contains(QStringLiteral("enlace")),
             qPrintable(error));
    // Nothing outside changed, nothing appeared there, nothing was deleted.
    QCOMPARE(folderSnapshot(outside()), outsideBefore);
    QCOMPARE(modeOf(canary()), canaryMode);
    // These are the names a write through a link would have left in the outside folder.
    QVERIFY(!QFileInfo::exists(outside() + QStringLiteral("/nuevo")));
    QVERIFY(!QFileInfo::exists(outside() + QStringLiteral("/qhatu.png")));
    QVERIFY(!QFileInfo::exists(outside() + QStringLiteral("/diccionario.mdb")));
    // What was planted is left where it was, for whoever looks into it.
    QVERIFY(QFileInfo(at).isSymLink() || QFileInfo(at).exists());
}

// The import calls back once for each word without a sound, handing a wav path to fill; the test
// records where that path is and how its folder is guarded.
void TestUntrustedStore::theVoiceIsMadeInAPrivateFolder()
{
    const QString csv = m_dir->filePath(QStringLiteral("lista.csv"));
    writeFile(csv, "nom_ay,nom_esp,categoria\nyapu,chacra,naturaleza\n");
    QString madeAt;
    int folderMode = -1;
    const QByteArray voice = wavBytes(200);
    SchoolStore store(paths());
    // Returning an empty string tells the store the voice was made.
    const wordstore::ImportResult result = store.importCsv(csv, [&](const QString &, const QString &wav) {
        madeAt = wav;
        folderMode = modeOf(QFileInfo(wav).absolutePath());
        writeFile(wav, voice);
        return QString();
    });
    QVERIFY2(result.ok(), qPrintable(result.errors.join(QLatin1Char('\n'))));
    QVERIFY(!madeAt.isEmpty());
    // The voice must be made outside the shared folder, where group members cannot plant anything.
    QVERIFY2(!madeAt.startsWith(paths().schoolDir), qPrintable(madeAt));
    // 0700 keeps the private folder closed to everyone but its owner while the voice is written.
    QCOMPARE(folderMode, 0700);
    QVERIFY(!QFileInfo::exists(madeAt)); // the private folder is gone again
    // The finished voice is copied into the sound folder with the same bytes the callback wrote.
    QCOMPARE(fileBytes(trabZumel() + QStringLiteral("/escuela/sonido/yapu.wav")), voice);
    // Group-writable although umask is 022, so the store sets this mode itself.
    QCOMPARE(modeOf(trabZumel() + QStringLiteral("/escuela/sonido/yapu.wav")), 0664);
}

// Each row checks one file helper taking a top folder, below which no path part may be a link.
void TestUntrustedStore::filesBelowTheTopAreReachedWithoutLinks_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("write a new file") << "write";
    QTest::newRow("make a folder") << "folder";
    QTest::newRow("remove a file") << "remove";
    QTest::newRow("put a file in place") << "place";
}

void TestUntrustedStore::filesBelowTheTopAreReachedWithoutLinks()
{
    QFETCH(QString, operation);
    const QString top = m_dir->filePath(QStringLiteral("top"));
    QVERIFY(QDir().mkpath(top + QStringLiteral("/real")));
    // A link under top to the outside folder; any helper that walks through it would write
    // outside.
    QVERIFY(QFile::link(outside(), top + QStringLiteral("/linked")));
    writeFile(top + QStringLiteral("/real/canario"), "a salvo");
    const auto outsideBefore = folderSnapshot(outside());

    const QString viaLink = top + QStringLiteral("/linked/canario");
    const QString direct = top + QStringLiteral("/real/nuevo");
    if (operation == QLatin1String("write")) {
        // Refused because "linked" below top is a link; a non-empty string is the error.
        QVERIFY(!wordstore::writeNewFile(top + QStringLiteral("/linked/nuevo"), "x", true, top).isEmpty());
        QCOMPARE(wordstore::writeNewFile(direct, "x", true, top), QString());
        QCOMPARE(fileBytes(direct), QByteArray("x"));
        // Without a top the path is taken as given, links and all.
        QCOMPARE(wordstore::writeNewFile(top + QStringLiteral("/linked/nuevo"), "y"), QString());
        // Removing the file written through the link keeps the outside snapshot equal at the end.
        QVERIFY(QFile::remove(outside() + QStringLiteral("/nuevo")));
    } else if (operation == QLatin1String("folder")) {
        QVERIFY(!wordstore::makeFolder(top + QStringLiteral("/linked/nueva"), true, top).isEmpty());
        QCOMPARE(wordstore::makeFolder(top + QStringLiteral("/real/nueva"), true, top), QString());
        // Group-writable and setgid even with umask 022, so makeFolder sets the mode itself.
        QCOMPARE(modeOf(top + QStringLiteral("/real/nueva")), 02775);
    } else if (operation == QLatin1String("place")) {
        const QString made = m_dir->filePath(QStringLiteral("hecho.db"));
        writeFile(made, "nuevo contenido");
        // Refused because the folder on the way, "linked", is a link.
        QVERIFY(!wordstore::placeFile(made, viaLink, QStringLiteral(".x-"), 0664, top).isEmpty());
        // A link at the name itself is replaced, never written through.
        QVERIFY(QFile::link(canary(), top + QStringLiteral("/real/db")));
        QCOMPARE(wordstore::placeFile(made, top + QStringLiteral("/real/db"), QStringLiteral(".x-"), 0664, top),
                 QString());
        QVERIFY(!QFileInfo(top + QStringLiteral("/real/db")).isSymLink());
        QCOMPARE(fileBytes(top + QStringLiteral("/real/db")), QByteArray("nuevo contenido"));
        QCOMPARE(modeOf(top + QStringLiteral("/real/db")), 0664);
        // Hidden is included so a leftover ".x-" temporary file would count; two entries means
        // only canario and db remain.
        QCOMPARE(QDir(top + QStringLiteral("/real")).entryList(QDir::Files | QDir::Hidden).size(), 2);
    } else {
        // removeFile returns false when it refuses, and the canary outside stays in place.
        QVERIFY(!wordstore::removeFile(viaLink, top));
        QVERIFY(wordstore::removeFile(top + QStringLiteral("/real/canario"), top));
    }
    QCOMPARE(folderSnapshot(outside()), outsideBefore);
    // An empty result means no link was found inside "real".
    QCOMPARE(wordstore::untrustedEntry(top + QStringLiteral("/real")), QString());
    // Looking into top finds the link and names it.
    QVERIFY(wordstore::untrustedEntry(top).contains(QStringLiteral("linked")));
}

QTEST_GUILESS_MAIN(TestUntrustedStore)
#include "tst_untrusted_store.moc"
