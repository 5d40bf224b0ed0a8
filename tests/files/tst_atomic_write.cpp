// Writing a file atomically: the target holds the old bytes or the whole new
// ones, never a mix; nothing is left beside it on failure; below the school's
// folder no link is followed, neither on the way nor at the last name.
#include "files/atomic_write.h"
#include "files/disk_error.h"
#include "files/folder_below.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace korivanta;

namespace {

// Returns the marker "<unreadable>" when the file cannot be opened, so a comparison against
// expected contents fails and prints that marker instead of silently matching an empty array.
QByteArray bytesOf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// QVERIFY and QCOMPARE only return from this helper on failure, not from the calling test; the
// failure is still recorded, and the test goes on to its own checks.
void put(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Hidden entries are included so a leftover dot-named temporary file, such as ".ajeno.db.nuevo-…",
// shows up; sorting by name keeps the list comparable with a fixed QStringList.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// How the test sets up the school's folder before the write.
enum class Setup { Plain, FolderIsLink, TargetIsLink, NoFolder };

} // namespace

// Registers Setup as a metatype so it can be a data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Setup)

class TestAtomicWrite : public QObject {
    Q_OBJECT

private slots:
    void replacesOrLeavesAsItWas_data();
    void replacesOrLeavesAsItWas();
    void failingFillerLeavesNothing_data();
    void failingFillerLeavesNothing();
    void newFileNeverOverwrites();
    void placeFileCopiesWhatWasMade();
    void renameIntoPlaceReplacesAndRemoves();
    void writeAllWritesEveryByteThroughPartialWrites();
};

void TestAtomicWrite::replacesOrLeavesAsItWas_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("error"); // a part of the message when refused

    QTest::newRow("a plain file is replaced") << Setup::Plain << true << QString();
    // A link someone put in the school's folder: root must not write through it.
    QTest::newRow("a folder on the way is a link")
        << Setup::FolderIsLink << false << QStringLiteral("no es un archivo ni una carpeta común");
    // The rename replaces the link itself; the file it pointed to is untouched.
    QTest::newRow("the target is a link") << Setup::TargetIsLink << true << QString();
    QTest::newRow("the folder is missing")
        << Setup::NoFolder << false << QStringLiteral("no se puede abrir la carpeta");
}

void TestAtomicWrite::replacesOrLeavesAsItWas()
{
    QFETCH(Setup, setup);
    QFETCH(bool, written);
    QFETCH(QString, error);

    // "school" is the base folder handed to the write; "elsewhere" holds a file outside it that
    // every row checks is never touched.
    QTemporaryDir school, elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("ajeno.db"));
    put(outside, "del sistema");
    const QString folder = school.filePath(QStringLiteral("c"));
    // With FolderIsLink, "c" points at "elsewhere", so "c/ajeno.db" names the very file "outside"
    // and a write that followed the link would overwrite it; with NoFolder, "c" is never made.
    switch (setup) {
    case Setup::Plain:
    case Setup::TargetIsLink: QVERIFY(QDir().mkdir(folder)); break;
    case Setup::FolderIsLink: QVERIFY(QFile::link(elsewhere.path(), folder)); break;
    case Setup::NoFolder: break;
    }
    const QString target = folder + QStringLiteral("/ajeno.db");
    if (setup == Setup::Plain)
        put(target, "viejo");
    if (setup == Setup::TargetIsLink)
        QVERIFY(QFile::link(outside, target));

    // Takes the target, the new bytes, a prefix for the temporary name, the final mode and the
    // base folder below which no link is followed; an empty result means success, anything else is
    // the message.
    const QString result =
        files::replaceWithBytes(target, "nuevo contenido", QStringLiteral(".ajeno.db.nuevo-"), 0640, school.path());

    // Checked before the branch, so refused rows also prove the outside file still holds "del
    // sistema".
    QCOMPARE(bytesOf(outside), QByteArray("del sistema"));
    if (!written) {
        QVERIFY2(result.contains(error), qPrintable(result));
        return;
    }
    QCOMPARE(result, QString());
    QCOMPARE(bytesOf(target), QByteArray("nuevo contenido"));
    // lstat looks at the name itself, so the mode read is that of the new file, not of anything a
    // link could point to.
    QVERIFY(!QFileInfo(target).isSymLink());
    struct stat st {};
    QCOMPARE(::lstat(QFile::encodeName(target).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 07777), 0640);
    // Only the target remains in the folder, so the temporary file did not stay behind.
    QCOMPARE(entries(folder), QStringList{QStringLiteral("ajeno.db")});
}

void TestAtomicWrite::failingFillerLeavesNothing_data()
{
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("error");

    QTest::newRow("disk full") << ENOSPC << QStringLiteral("no queda espacio en el disco");
    QTest::newRow("input/output") << EIO << QStringLiteral("error de lectura o escritura en el disco");
    QTest::newRow("quota") << EDQUOT << QStringLiteral("se acabó el espacio en disco permitido a este usuario");
}

void TestAtomicWrite::failingFillerLeavesNothing()
{
    QFETCH(int, failure);
    QFETCH(QString, error);

    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("palabras.db"));
    put(target, "las palabras de ayer");
    // The filler gets the temporary file's descriptor and returns 0 or an errno; here 5 bytes
    // reach the temporary file and then a disk error is returned, as if the write had stopped
    // halfway.
    const QString result = files::replaceFile(
        target, QStringLiteral(".palabras.db.nuevo-"), 0644,
        [&](int fd) {
            // Half the bytes went out before the disk failed.
            files::writeAll(fd, "medio", 5);
            return failure;
        },
        dir.path());
    // The errno becomes a Spanish reason, and it is joined to the target's name in the message.
    QCOMPARE(result, QStringLiteral("no se puede escribir «%1»: %2").arg(target, error));
    QCOMPARE(bytesOf(target), QByteArray("las palabras de ayer"));
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("palabras.db")});
}

void TestAtomicWrite::newFileNeverOverwrites()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("wawa.wav"));
    // A fresh name is created; with the flag set to true, the mode comes out as 0664 when the
    // permission bits are masked with 0777.
    QCOMPARE(files::writeNewFile(file, "primero", true, dir.path()), QString());
    struct stat st {};
    QCOMPARE(::lstat(QFile::encodeName(file).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), 0664);
    // A second write to an existing name is refused with the EEXIST text, and the first bytes stay
    // as they were.
    QCOMPARE(files::writeNewFile(file, "segundo", true, dir.path()), files::errorText(EEXIST));
    QCOMPARE(bytesOf(file), QByteArray("primero"));

    // A link at the name is never followed, even to a file that is not there.
    const QString link = dir.filePath(QStringLiteral("enlace.wav"));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("destino.wav")), link));
    QVERIFY(!files::writeNewFile(link, "x", false, dir.path()).isEmpty());
    // The dangling link's destination was not created, so the link was not followed.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("destino.wav"))));
}

void TestAtomicWrite::placeFileCopiesWhatWasMade()
{
    QTemporaryDir own, dir;
    const QString made = own.filePath(QStringLiteral("palabras.db"));
    // 196625 bytes, three 64 KiB blocks plus 17, with contents that vary from byte to byte, so a
    // copy that stops after some block or drops the tail differs from the source.
    QByteArray big(3 * 65536 + 17, '\0');
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char(i * 7);
    put(made, big);
    const QString target = dir.filePath(QStringLiteral("palabras.db"));
    put(target, "viejo");
    QCOMPARE(files::placeFile(made, target, QStringLiteral(".palabras.db.nuevo-"), 0664), QString());
    QCOMPARE(bytesOf(target), big);
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("palabras.db")});

    const QString missing = own.filePath(QStringLiteral("no-hay.db"));
    QVERIFY(files::placeFile(missing, target, QStringLiteral(".x-"), 0664)
                .startsWith(QStringLiteral("no se puede leer «%1»").arg(missing)));
    // The failed read of a missing source leaves the earlier target intact.
    QCOMPARE(bytesOf(target), big);
}

void TestAtomicWrite::renameIntoPlaceReplacesAndRemoves()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("clase.korivanta"));
    const QString temporary = dir.filePath(QStringLiteral(".clase.korivanta.tmp"));
    put(target, "viejo");
    put(temporary, "nuevo");
    // Returns 0 on success and an errno otherwise, as the ENOENT case below shows.
    QCOMPARE(files::renameIntoPlace(temporary, target), 0);
    QCOMPARE(bytesOf(target), QByteArray("nuevo"));
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("clase.korivanta")});

    // Into a folder that is gone: the temporary file does not stay behind.
    put(temporary, "otro");
    QCOMPARE(files::renameIntoPlace(temporary, dir.filePath(QStringLiteral("no-hay/clase.korivanta"))), ENOENT);
    // Even when the rename fails, the temporary file is removed.
    QVERIFY(!QFileInfo::exists(temporary));
    QCOMPARE(bytesOf(target), QByteArray("nuevo"));
}

// A pipe takes at most its buffer at a time: a writer that stops after the
// first partial write loses the rest.
void TestAtomicWrite::writeAllWritesEveryByteThroughPartialWrites()
{
    int ends[2];
    QCOMPARE(::pipe(ends), 0);
    // One MiB is far more than a pipe's buffer holds. The period of 251 does not divide 4096 or
    // 65536, so a dropped or repeated chunk of either size shifts the pattern and the comparison
    // fails.
    QByteArray sent(1 << 20, '\0');
    for (qsizetype i = 0; i < sent.size(); ++i)
        sent[i] = char(i % 251);
    QByteArray received;
    // The reader drains the pipe at the same time; without it, the writer would block once the
    // buffer filled. A negative read is skipped, and the loop ends only at end-of-file, after the
    // write end is closed.
    std::thread reader([&] {
        char buffer[4096];
        for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) != 0;)
            if (n > 0)
                received.append(buffer, n);
    });
    const int result = files::writeAll(ends[1], sent.constData(), sent.size());
    ::close(ends[1]);
    // Joining before comparing makes the reader thread's appends to "received" visible here.
    reader.join();
    ::close(ends[0]);
    QCOMPARE(result, 0);
    QCOMPARE(received.size(), sent.size());
    QVERIFY(received == sent);
}

// The test has no widgets, so it runs with a non-GUI application.
QTEST_GUILESS_MAIN(TestAtomicWrite)
#include "tst_atomic_write.moc"
