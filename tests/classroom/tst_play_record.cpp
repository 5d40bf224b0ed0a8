// A played word is stored as one row of this computer's record file and read
// back as it was: its presses and its outcome as the texts the file keeps, its
// date-time in UTC. The file lies in the user's data folder, in a folder only
// its owner can enter, and a file of another program or of a newer version is
// not opened.
#include "classroom/play_record.h"
#include "classroom/record_file.h"
#include "database/sqlite_file.h"
#include "support/sqlite_statement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace korivanta;
using namespace korivanta::classroom;

// Registers these types so QTest data columns and QFETCH can hold them.
Q_DECLARE_METATYPE(QList<korivanta::classroom::Press>)
Q_DECLARE_METATYPE(korivanta::classroom::Outcome)

namespace {

// Only learner, word, presses, outcome and time vary; the other fields are fixed, so two records
// built here differ only in what a test chooses. The presses text must be one that parsePresses
// accepts.
PlayRecord record(const QString &learner, const QString &word, const QString &presses, Outcome outcome,
                  const QDateTime &at)
{
    return {newRecordId(),
            learner,
            QStringLiteral("Nombre de ") + learner,
            word,
            3,
            *parsePresses(presses),
            outcome,
            4321,
            at,
            QStringLiteral("aula-1")};
}

} // namespace

class TestPlayRecord : public QObject {
    Q_OBJECT

private slots:
    void outcomeTexts_data();
    void outcomeTexts();
    void pressesText_data();
    void pressesText();
    void pressesTextRefused_data();
    void pressesTextRefused();
    void computerName_data();
    void computerName();
    void fileLiesInThePrivateDataFolder();
    void appendedRecordsReadBackAsTheyWere();
    void removesOneLearnerOnly();
    void foreignFileIsNotOpened_data();
    void foreignFileIsNotOpened();
    void writingFailsWithAMessage();
};

void TestPlayRecord::outcomeTexts_data()
{
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("text");
    QTest::newRow("completed") << Outcome::Completed << QStringLiteral("completada");
    QTest::newRow("lost") << Outcome::Lost << QStringLiteral("perdida");
    QTest::newRow("answer shown") << Outcome::AnswerShown << QStringLiteral("respuesta");
}

// The text form must match exactly both ways: upper case or a trailing space gives no outcome
// instead of a near match.
void TestPlayRecord::outcomeTexts()
{
    QFETCH(Outcome, outcome);
    QFETCH(QString, text);
    QCOMPARE(outcomeText(outcome), text);
    QCOMPARE(outcomeFromText(text), outcome);
    QCOMPARE(outcomeFromText(text.toUpper()), std::nullopt);
    QCOMPARE(outcomeFromText(text + u' '), std::nullopt);
}

// Each press is written as its grapheme followed by + for a hit or - for a miss, and presses are
// joined by single spaces; an empty text stands for no presses.
void TestPlayRecord::pressesText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<Press>>("presses");
    const auto p = [](const char16_t *g, bool hit) { return Press{QString::fromUtf16(g), hit}; };
    QTest::newRow("none") << QString() << QList<Press>{};
    QTest::newRow("one miss") << QStringLiteral("x-") << QList<Press>{p(u"x", false)};
    QTest::newRow("hits and misses") << QStringLiteral("k+ a- ph+")
                                     << QList<Press>{p(u"k", true), p(u"a", false), p(u"ph", true)};
    // The glottal mark belongs to the grapheme; the last character is the mark.
    QTest::newRow("glottalized") << QStringLiteral("ch'- t'+ k'-")
                                 << QList<Press>{p(u"ch'", false), p(u"t'", true), p(u"k'", false)};
    QTest::newRow("long vowels and ñ") << QStringLiteral("ä+ ï- ü+ ñ-")
                                       << QList<Press>{p(u"ä", true), p(u"ï", false), p(u"ü", true), p(u"ñ", false)};
    // A grapheme of several characters is kept whole: "chh+" is one press, not c, h, h.
    QTest::newRow("longest grapheme") << QStringLiteral("chh+ ll-") << QList<Press>{p(u"chh", true), p(u"ll", false)};
}

// Each row is checked in both directions, so formatting and parsing must be exact inverses on
// these texts.
void TestPlayRecord::pressesText()
{
    QFETCH(QString, text);
    QFETCH(QList<Press>, presses);
    QCOMPARE(formatPresses(presses), text);
    QCOMPARE(parsePresses(text), presses);
}

// Any deviation from "grapheme, one mark, single spaces" is refused as a whole, with no partial
// result: for example "k+a-" has no space, and "e+" and "K+" are not keys.
void TestPlayRecord::pressesTextRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("no mark") << QStringLiteral("k");
    QTest::newRow("mark alone") << QStringLiteral("+");
    QTest::newRow("other mark") << QStringLiteral("k*");
    QTest::newRow("two spaces") << QStringLiteral("k+  a-");
    QTest::newRow("leading space") << QStringLiteral(" k+");
    QTest::newRow("trailing space") << QStringLiteral("k+ ");
    QTest::newRow("no space") << QStringLiteral("k+a-");
    QTest::newRow("not a key") << QStringLiteral("e+");
    QTest::newRow("upper case") << QStringLiteral("K+");
    QTest::newRow("two marks") << QStringLiteral("k+-");
}

void TestPlayRecord::pressesTextRefused()
{
    QFETCH(QString, text);
    QCOMPARE(parsePresses(text), std::nullopt);
}

// Characters other than ASCII letters, digits, '-', '.' and '_' each become '_': "aula 3/ñandú"
// gives "aula_3__and_", with space, slash, ñ and ú each replaced. An empty host name gives
// "equipo".
void TestPlayRecord::computerName_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << QStringLiteral("Aula-3.escuela_1") << QStringLiteral("Aula-3.escuela_1");
    QTest::newRow("space, slash, letters outside ASCII")
        << QStringLiteral("aula 3/ñandú") << QStringLiteral("aula_3__and_");
    // The slash is replaced, so the name cannot reach outside the data folder, even though the
    // dots are kept.
    QTest::newRow("climbing out") << QStringLiteral("../x") << QStringLiteral(".._x");
    QTest::newRow("empty") << QString() << QStringLiteral("equipo");
}

void TestPlayRecord::computerName()
{
    QFETCH(QString, host);
    QFETCH(QString, name);
    QCOMPARE(sanitizedComputerName(host), name);
}

void TestPlayRecord::fileLiesInThePrivateDataFolder()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // QStandardPaths reads XDG_DATA_HOME on Linux, so the record file resolves into the temporary
    // folder instead of the real data folder.
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    const QString expected =
        home.path() + QStringLiteral("/korivanta/avance-") + thisComputerName() + QStringLiteral(".sqlite");
    QCOMPARE(recordFilePath(), expected);

    // open() returns an empty string on success, or the error message.
    RecordFile file;
    QCOMPARE(file.open(), QString());
    QVERIFY(QFileInfo(expected).isFile());
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QFile::Permissions others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // Masking with owner|others and comparing with owner requires all three owner bits on the
    // folder and none for group or others.
    QCOMPARE(QFileInfo(home.path() + QStringLiteral("/korivanta")).permissions() & (owner | others), owner);

    // The file says what it is to any SQLite program.
    database::SqliteConnection c(QStringLiteral("prueba-"), expected, {});
    // A separate connection reads the header and the meta table directly, so the check does not
    // rely on RecordFile's own reading.
    QCOMPARE(c.open(), database::SqliteConnection::Opened::Yes);
    QSqlQuery q(c.db());
    QVERIFY(q.exec(QStringLiteral("PRAGMA application_id")) && q.next());
    QCOMPARE(q.value(0).toInt(), kRecordApplicationId);
    QVERIFY(q.exec(QStringLiteral("SELECT valor FROM meta WHERE clave = 'version'")) && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
}

void TestPlayRecord::appendedRecordsReadBackAsTheyWere()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("avance-a.sqlite"));
    // t0 carries 120 ms, and the third record is only 1 ms later, so reading back equal also
    // proves millisecond precision is kept.
    const QDateTime t0(QDate(2026, 3, 2), QTime(14, 5, 9, 120), Qt::UTC);
    // Appended out of order: read back oldest first.
    const QList<PlayRecord> appended{
        record(QStringLiteral("L1"), QStringLiteral("uta"), QStringLiteral("u+ t+ a+"), Outcome::Completed,
               t0.addSecs(60)),
        record(QStringLiteral("L2"), QStringLiteral("ch'uqi"), QStringLiteral("ch- ch'+ u+ q- i+"), Outcome::Lost, t0),
        record(QStringLiteral("L1"), QStringLiteral("jaqi"), QString(), Outcome::AnswerShown, t0.addMSecs(1)),
    };
    {
        // This block ends the RecordFile before the second block opens the same path, so the
        // second session sees a closed, reopened file.
        RecordFile file(path);
        QCOMPARE(file.open(), QString());
        for (const PlayRecord &r : appended)
            QCOMPARE(file.append(r), QString());
    }
    // A date-time given in another zone is the same moment, stored in UTC.
    PlayRecord zoned = appended[0];
    // A new id is needed because appending an id already in the file is refused.
    zoned.id = newRecordId();
    zoned.playedAt = t0.addSecs(120).toTimeZone(QTimeZone(QByteArrayLiteral("America/La_Paz")));

    QString error;
    QList<PlayRecord> read;
    {
        RecordFile file(path);
        QCOMPARE(file.open(), QString());
        QCOMPARE(file.append(zoned), QString());
        read = file.readAll(&error);
    }
    QCOMPARE(error, QString());
    // Rows come back sorted by playedAt, not in the order they were appended: t0 (L2), t0+1 ms,
    // t0+60 s, then the zoned record at t0+120 s.
    QCOMPARE(read.size(), 4);
    QCOMPARE(read[0], appended[1]);
    QCOMPARE(read[1], appended[2]);
    QCOMPARE(read[2], appended[0]);
    QCOMPARE(read[3].playedAt, zoned.playedAt);
    // QDateTime equality compares moments, so the previous check alone would pass even if the zone
    // were kept; this one checks the stored time is in UTC.
    QCOMPARE(read[3].playedAt.timeSpec(), Qt::UTC);

    // Once closed (the game closes it when it ends), the file alone holds
    // every word, with no log beside it: a copy, as a folder synchroniser
    // makes, reads the same.
    QVERIFY(!QFileInfo::exists(path + QStringLiteral("-wal")));
    // The copy gets a new name in a subfolder; QFile::copy fails if the target exists, and mkpath
    // must create the subfolder first.
    const QString copy = QFileInfo(path).absolutePath() + QStringLiteral("/copia/avance-copia.sqlite");
    QVERIFY(QDir().mkpath(QFileInfo(copy).absolutePath()));
    QVERIFY(QFile::copy(path, copy));
    RecordFile copied(copy);
    QCOMPARE(copied.open(), QString());
    QCOMPARE(copied.readAll(&error), read);
}

void TestPlayRecord::removesOneLearnerOnly()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    RecordFile file(dir.filePath(QStringLiteral("avance-a.sqlite")));
    QCOMPARE(file.open(), QString());
    const QDateTime t0(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
    const PlayRecord kept =
        record(QStringLiteral("L2"), QStringLiteral("uta"), QStringLiteral("u+"), Outcome::Lost, t0);
    // L1's rows are placed on both sides of L2's row, so only rows matching the learner are
    // removed, whatever their position.
    QCOMPARE(file.append(record(QStringLiteral("L1"), QStringLiteral("uta"), {}, Outcome::Lost, t0)), QString());
    QCOMPARE(file.append(kept), QString());
    QCOMPARE(file.append(record(QStringLiteral("L1"), QStringLiteral("qala"), {}, Outcome::Lost, t0)), QString());

    QCOMPARE(file.removeLearner(QStringLiteral("L1")), QString());
    QCOMPARE(file.readAll(), QList<PlayRecord>{kept});
}

void TestPlayRecord::foreignFileIsNotOpened_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("message");
    // Both changes are applied to a file RecordFile itself created, so only version or
    // application_id differs from a valid file.
    QTest::newRow("newer version") << QStringLiteral("UPDATE meta SET valor = '2' WHERE clave = 'version'")
                                   << QStringLiteral("El archivo de avance «%1» es de una versión más nueva del "
                                                     "programa.");
    QTest::newRow("another program") << QStringLiteral("PRAGMA application_id=7")
                                     << QStringLiteral("El archivo «%1» no es un archivo de avance de KORIVANTA.");
}

void TestPlayRecord::foreignFileIsNotOpened()
{
    QFETCH(QString, change);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("avance-a.sqlite"));
    // The temporary RecordFile closes when the statement ends, before runSqlOn edits the file.
    QCOMPARE(RecordFile(path).open(), QString());
    QVERIFY(test::runSqlOn(path, change));

    RecordFile file(path);
    QCOMPARE(file.open(), message.arg(path));
    QVERIFY(!file.isOpen());
    // After a refused open, append must report an error rather than write.
    QVERIFY(!file.append(record(QStringLiteral("L1"), QStringLiteral("uta"), {}, Outcome::Lost,
                                QDateTime::currentDateTimeUtc()))
                 .isEmpty());
}

void TestPlayRecord::writingFailsWithAMessage()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("avance-a.sqlite"));
    RecordFile file(path);
    const PlayRecord r =
        record(QStringLiteral("L1"), QStringLiteral("uta"), {}, Outcome::Lost, QDateTime::currentDateTimeUtc());
    // append before open() fails with a message naming the path instead of writing.
    QCOMPARE(file.append(r), QStringLiteral("El archivo de avance «%1» no está abierto.").arg(path));

    QCOMPARE(file.open(), QString());
    QCOMPARE(file.append(r), QString());
    // The same id again: the row is refused, the file keeps the first one.
    QVERIFY(file.append(r).startsWith(QStringLiteral("No se pudo guardar en el archivo de avance «%1»: ").arg(path)));
    QCOMPARE(file.readAll(), QList<PlayRecord>{r});
    // A record without id or date could not be read back: it is not written.
    PlayRecord incomplete = r;
    incomplete.id.clear();
    QVERIFY(!file.append(incomplete).isEmpty());
    incomplete.id = newRecordId();
    // A default QDateTime is null, so this record lacks a date.
    incomplete.playedAt = {};
    QVERIFY(!file.append(incomplete).isEmpty());
    QCOMPARE(file.readAll(), QList<PlayRecord>{r});

    // A file that is no database at all.
    const QString text = dir.filePath(QStringLiteral("texto.sqlite"));
    QFile f(text);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' lack any SQLite header, and open reports the file could not be opened,
    // with the path.
    f.write(QByteArray(4096, 'x'));
    f.close();
    QVERIFY(
        RecordFile(text).open().startsWith(QStringLiteral("No se pudo abrir el archivo de avance «%1»: ").arg(text)));
}

QTEST_GUILESS_MAIN(TestPlayRecord)
#include "tst_play_record.moc"
