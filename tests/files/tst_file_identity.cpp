// A file's identity tells a file left alone from one replaced (renamed over,
// another inode) or rewritten in place (another size or time), without
// reading it: the game opens its words afresh, and the sound player checks a
// sound again, only when it differs.
#include "files/file_identity.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

using namespace korivanta;

namespace {

void put(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Sets the file's modification time to a given second (and its change time to now).
void setModified(const QString &file, qint64 seconds)
{
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
}

enum class Change { Nothing, SameSizeOtherTime, OtherSize, Replaced, Removed, Chmod };

} // namespace

Q_DECLARE_METATYPE(Change)

class TestFileIdentity : public QObject {
    Q_OBJECT

private slots:
    void seesWhatChanged_data();
    void seesWhatChanged();
    void missingFileHasNone();
};

void TestFileIdentity::seesWhatChanged_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("same");

    QTest::newRow("left alone") << Change::Nothing << true;
    QTest::newRow("rewritten, same size, another time") << Change::SameSizeOtherTime << false;
    QTest::newRow("rewritten, another size") << Change::OtherSize << false;
    QTest::newRow("replaced by a rename") << Change::Replaced << false;
    QTest::newRow("removed") << Change::Removed << false;
    QTest::newRow("mode changed (inode time)") << Change::Chmod << false;
}

void TestFileIdentity::seesWhatChanged()
{
    QFETCH(Change, change);
    QFETCH(bool, same);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("palabras.db"));
    put(file, "abcd");
    setModified(file, 1000000000);
    const files::FileIdentity before = files::FileIdentity::of(file);
    QVERIFY(before.exists);
    QCOMPARE(before.size, 4);

    switch (change) {
    case Change::Nothing: break;
    case Change::SameSizeOtherTime:
        put(file, "dcba");
        setModified(file, 1000000001);
        break;
    case Change::OtherSize:
        put(file, "abcde");
        setModified(file, 1000000000);
        break;
    case Change::Replaced: {
        const QString other = dir.filePath(QStringLiteral("nueva.db"));
        put(other, "abcd");
        setModified(other, 1000000000);
        QVERIFY(::rename(QFile::encodeName(other).constData(), QFile::encodeName(file).constData()) == 0);
        break;
    }
    case Change::Removed: QVERIFY(QFile::remove(file)); break;
    case Change::Chmod:
        // Only the inode's change time moves, at the clock's granularity:
        // the mode is changed until it has.
        for (int i = 0; i < 1000000 && files::FileIdentity::of(file) == before; ++i)
            QCOMPARE(::chmod(QFile::encodeName(file).constData(), i % 2 ? 0600 : 0640), 0);
        break;
    }
    QCOMPARE(files::FileIdentity::of(file) == before, same);
}

void TestFileIdentity::missingFileHasNone()
{
    QTemporaryDir dir;
    const files::FileIdentity none = files::FileIdentity::of(dir.filePath(QStringLiteral("no-hay")));
    QVERIFY(!none.exists);
    QVERIFY(none == files::FileIdentity{});
    QVERIFY(!files::FileIdentity::of(QString()).exists);
}

QTEST_GUILESS_MAIN(TestFileIdentity)
#include "tst_file_identity.moc"
