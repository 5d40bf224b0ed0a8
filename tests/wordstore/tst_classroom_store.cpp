// The class list and the classroom switches kept in the school's database:
// what is saved reads back the same (ids kept, list order kept), names are
// checked, an older database or a missing school reads as no class with
// every switch off, bad stored values read as off, and a word pack carries
// the class to another computer's school.
#include "support/school_fixture.h"
#include "support/sqlite_statement.h"
#include "wordstore/class_pack.h"
#include "wordstore/classroom_store.h"
#include "wordstore/school_store.h"
#include "wordstore/word_import.h"
#include "wordstore/word_pack.h"
#include "wordstore/words_db.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace korivanta;
using namespace korivanta::wordstore;

// Lets ClassroomSettings travel through QTest data columns and QFETCH.
Q_DECLARE_METATYPE(korivanta::ClassroomSettings)

namespace {

// Picture paths in Windows form with backslashes. They are stored as given and must read back
// unchanged.
const QString kPhisi = QStringLiteral("c:\\Trab_zumel\\dibujos\\phisi.png");
const QString kAnu = QStringLiteral("c:\\Trab_zumel\\dibujos\\anu.png");

// The settings with one change made to them.
template <typename Change> ClassroomSettings with(Change change)
{
    // Starts from default-built settings, which the tests below compare as every switch off.
    ClassroomSettings s;
    change(s);
    return s;
}

// Learner names in list order, for comparisons where the ids are not known.
QStringList names(const QList<classroom::Learner> &learners)
{
    QStringList n;
    for (const classroom::Learner &l : learners)
        n << l.name;
    return n;
}

// A store whose school folder does not exist yet.
struct EmptySchool {
    QTemporaryDir package, school;
    // package and school are declared first, so they exist before their paths are taken here. The
    // school path is a subfolder of the temporary folder that nothing has created.
    SchoolStore store{{package.path(), school.filePath(QStringLiteral("escuela"))}};
};

} // namespace

class TestClassroomStore : public QObject {
    Q_OBJECT

private slots:
    void learnersReadBackInOrderWithTheirIds();
    void refusedNamesLeaveTheListAsItWas_data();
    void refusedNamesLeaveTheListAsItWas();
    void aLearnerMayBeRenamedToTheirOwnNameInOtherCase();
    void changesToALearnerNoLongerListedAreRefused();
    void settingsReadBackAsSaved_data();
    void settingsReadBackAsSaved();
    void storedValuesThatMeanNothingReadAsOff_data();
    void storedValuesThatMeanNothingReadAsOff();
    void aMissingSchoolHasNoClassAndNoError();
    void anOlderSchoolDatabaseReadsAsNoClassAndKeepsItsWords();
    void theClassIsReadableByEveryAccount();
    void aPackCarriesTheClassToAnotherSchool();
    void aPackWithoutAClassLeavesTheClassAlone();
    void aPackWithADamagedClassListIsRefused();
};

void TestClassroomStore::learnersReadBackInOrderWithTheirIds()
{
    EmptySchool s;
    QString ana, luis, eva;
    // An empty return means success. The new id comes back through the last argument, and the
    // surrounding spaces are dropped, as the expected list shows.
    QCOMPARE(s.store.addLearner(QStringLiteral("  Ana "), kPhisi, &ana), QString());
    QCOMPARE(s.store.addLearner(QStringLiteral("Luis"), kAnu, &luis), QString());
    QCOMPARE(s.store.addLearner(QStringLiteral("Eva"), kPhisi, &eva), QString());
    // Ids are non-empty and differ from one another.
    QVERIFY(!ana.isEmpty() && ana != luis && luis != eva);
    QCOMPARE(s.store.renameLearner(luis, QStringLiteral("Luisa")), QString());
    QCOMPARE(s.store.changeLearnerPicture(ana, kAnu), QString());
    QCOMPARE(s.store.removeLearner(eva), QString());

    QString error;
    const classroom::Classroom room = readClassroom(s.store.paths(), &error);
    QCOMPARE(error, QString());
    // Eva is gone, Luis keeps his id under his new name, and Ana keeps hers with the new picture.
    // The order in which learners were added is kept.
    const QList<classroom::Learner> expected{{ana, QStringLiteral("Ana"), kAnu}, {luis, QStringLiteral("Luisa"), kAnu}};
    QCOMPARE(room.learners, expected);
    QCOMPARE(room.settings, ClassroomSettings{});
    // A name freed by a removal can be given again.
    QCOMPARE(s.store.addLearner(QStringLiteral("eva"), kPhisi), QString());
    // The new learner goes to the end of the list, and learners accepts a null error pointer.
    QCOMPARE(names(s.store.learners(nullptr)),
             (QStringList{QStringLiteral("Ana"), QStringLiteral("Luisa"), QStringLiteral("eva")}));
}

// Each row gives a name, a picture and a piece of the Spanish message that the refusal must
// contain, matched without regard to case.
void TestClassroomStore::refusedNamesLeaveTheListAsItWas_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("says");
    QTest::newRow("empty") << QString() << kPhisi << QStringLiteral("falta el nombre");
    QTest::newRow("only spaces") << QStringLiteral("   ") << kPhisi << QStringLiteral("falta el nombre");
    // Checked against Ana: duplicates are found after trimming spaces and ignoring case.
    QTest::newRow("same name, other case and spaces") << QStringLiteral(" ANA ") << kPhisi << QStringLiteral("ya hay");
    // Written with a combining accent, while José was added precomposed, so names must be compared
    // in one normal form.
    QTest::newRow("same name, other accents' form")
        << QStringLiteral("Jose\u0301") << kPhisi << QStringLiteral("ya hay");
    QTest::newRow("control character") << QStringLiteral("Ma\u0007ría") << kPhisi << QStringLiteral("control");
    // A name of 41 letters is refused as too long.
    QTest::newRow("too long") << QString(41, QLatin1Char('a')) << kPhisi << QStringLiteral("muy largo");
    QTest::newRow("no picture") << QStringLiteral("Rosa") << QString() << QStringLiteral("falta el dibujo");
}

void TestClassroomStore::refusedNamesLeaveTheListAsItWas()
{
    QFETCH(QString, name);
    QFETCH(QString, picture);
    QFETCH(QString, says);
    EmptySchool s;
    QString luis;
    QCOMPARE(s.store.addLearner(QStringLiteral("Ana"), kPhisi), QString());
    QCOMPARE(s.store.addLearner(QStringLiteral("José"), kAnu), QString());
    QCOMPARE(s.store.addLearner(QStringLiteral("Luis"), kAnu, &luis), QString());
    // Taken before the refused calls, so the final comparison shows that they changed nothing, ids
    // and pictures included.
    const QList<classroom::Learner> before = s.store.learners(nullptr);

    const QString added = s.store.addLearner(name, picture);
    // On failure, the message actually returned is printed.
    QVERIFY2(added.contains(says, Qt::CaseInsensitive), qPrintable(added));
    // Renaming another learner to a refused name is refused the same way (a
    // missing picture is no rename's concern).
    if (!picture.isEmpty()) {
        const QString renamed = s.store.renameLearner(luis, name);
        QVERIFY2(renamed.contains(says, Qt::CaseInsensitive), qPrintable(renamed));
    }
    QCOMPARE(s.store.learners(nullptr), before);
}

// The duplicate check must leave out the learner being renamed, or this rename would be refused as
// a clash with itself.
void TestClassroomStore::aLearnerMayBeRenamedToTheirOwnNameInOtherCase()
{
    EmptySchool s;
    QString id;
    QCOMPARE(s.store.addLearner(QStringLiteral("ana"), kPhisi, &id), QString());
    QCOMPARE(s.store.renameLearner(id, QStringLiteral("Ana")), QString());
    QCOMPARE(names(s.store.learners(nullptr)), QStringList{QStringLiteral("Ana")});
}

// Once a learner is removed, the id is unknown: renaming, changing the picture and removing again
// each return an error and leave the list empty.
void TestClassroomStore::changesToALearnerNoLongerListedAreRefused()
{
    EmptySchool s;
    QString id;
    QCOMPARE(s.store.addLearner(QStringLiteral("Ana"), kPhisi, &id), QString());
    QCOMPARE(s.store.removeLearner(id), QString());
    QVERIFY(!s.store.renameLearner(id, QStringLiteral("Eva")).isEmpty());
    QVERIFY(!s.store.changeLearnerPicture(id, kAnu).isEmpty());
    QVERIFY(!s.store.removeLearner(id).isEmpty());
    QVERIFY(s.store.learners(nullptr).isEmpty());
}

void TestClassroomStore::settingsReadBackAsSaved_data()
{
    // saved is what is written and read is what must come back. Miss counts out of range come back
    // as all off.
    QTest::addColumn<ClassroomSettings>("saved");
    QTest::addColumn<ClassroomSettings>("read");
    QTest::newRow("all off") << ClassroomSettings{} << ClassroomSettings{};
    QTest::newRow("review by keys") << with([](auto &s) { s.reviewByKeys = true; })
                                    << with([](auto &s) { s.reviewByKeys = true; });
    QTest::newRow("shuffled order") << with([](auto &s) { s.shuffledOrder = true; })
                                    << with([](auto &s) { s.shuffledOrder = true; });
    QTest::newRow("end panel") << with([](auto &s) { s.endPanel = true; }) << with([](auto &s) { s.endPanel = true; });
    QTest::newRow("keyboard still") << with([](auto &s) { s.keyboardStillAfterCompletion = true; })
                                    << with([](auto &s) { s.keyboardStillAfterCompletion = true; });
    QTest::newRow("grey buttons") << with([](auto &s) { s.greyButtons = true; })
                                  << with([](auto &s) { s.greyButtons = true; });
    QTest::newRow("answer after 3") << with([](auto &s) { s.answerAfterMisses = 3; })
                                    << with([](auto &s) { s.answerAfterMisses = 3; });
    // 500 is beyond the most misses allowed, so it reads back as the default.
    QTest::newRow("answer after too many is off")
        << with([](auto &s) { s.answerAfterMisses = 500; }) << ClassroomSettings{};
    QTest::newRow("answer after a negative count is off")
        << with([](auto &s) { s.answerAfterMisses = -2; }) << ClassroomSettings{};
    const ClassroomSettings all{true, true, true, 5, true, true};
    QTest::newRow("all on") << all << all;
}

void TestClassroomStore::settingsReadBackAsSaved()
{
    QFETCH(ClassroomSettings, saved);
    QFETCH(ClassroomSettings, read);
    EmptySchool s;
    // Saved over settings that differ, so that a save that does nothing shows.
    QCOMPARE(s.store.saveSettings({true, true, true, 7, true, true}), QString());
    QCOMPARE(s.store.saveSettings(saved), QString());
    QString error;
    // readClassroom reads from the paths alone, not through the store that saved the settings.
    QCOMPARE(readClassroom(s.store.paths(), &error).settings, read);
    QCOMPARE(error, QString());
}

void TestClassroomStore::storedValuesThatMeanNothingReadAsOff_data()
{
    // Each row writes one raw value under a settings key. None of these values means on, so every
    // setting must read as off.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("a word for on") << QStringLiteral("orden_al_azar") << QStringLiteral("si");
    QTest::newRow("two") << QStringLiteral("botones_grises") << QStringLiteral("2");
    QTest::newRow("empty") << QStringLiteral("revisar_por_teclas") << QString();
    QTest::newRow("misses not a number") << QStringLiteral("respuesta_tras_errores") << QStringLiteral("tres");
    // 21 is past the highest count accepted, while 3, 4, 5 and 7 elsewhere fall within it.
    QTest::newRow("misses beyond the most") << QStringLiteral("respuesta_tras_errores") << QStringLiteral("21");
    QTest::newRow("misses negative") << QStringLiteral("respuesta_tras_errores") << QStringLiteral("-1");
}

void TestClassroomStore::storedValuesThatMeanNothingReadAsOff()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    EmptySchool s;
    // Saving the defaults first creates the ajustes table, so the raw statements below have a
    // table to work on.
    QCOMPARE(s.store.saveSettings({}), QString());
    // The value and the key are pasted into the SQL text. None of the rows holds a quote that
    // would break it.
    QVERIFY(test::runSqlOn(s.store.paths().schoolDatabase(),
                           QStringLiteral("UPDATE ajustes SET valor = '%1' WHERE clave = '%2'").arg(value, key)));
    // An unknown key is added too. Reading ignores it without reporting an error.
    QVERIFY(test::runSqlOn(s.store.paths().schoolDatabase(),
                           QStringLiteral("INSERT INTO ajustes VALUES ('un_ajuste_nuevo', '1')")));
    QString error;
    QCOMPARE(readClassroom(s.store.paths(), &error).settings, ClassroomSettings{});
    QCOMPARE(error, QString());
}

void TestClassroomStore::aMissingSchoolHasNoClassAndNoError()
{
    QTemporaryDir package;
    // Preset to a non-empty value, so the check below shows that readClassroom clears it.
    QString error = QStringLiteral("not cleared");
    // The school path lies under folders that do not exist.
    const StorePaths paths{package.path(), package.filePath(QStringLiteral("no/hay/escuela"))};
    QCOMPARE(readClassroom(paths, &error), classroom::Classroom{});
    QCOMPARE(error, QString());
}

void TestClassroomStore::anOlderSchoolDatabaseReadsAsNoClassAndKeepsItsWords()
{
    SchoolWithOneWord s; // a school database with words and no class tables
    QString error;
    QCOMPARE(readClassroom(s.store.paths(), &error), classroom::Classroom{});
    QCOMPARE(error, QString());
    const QList<SchoolWord> words = s.store.schoolWords(&error);
    QCOMPARE(words.size(), 1);

    // Adding a learner and saving settings both work on the older database, and its words read
    // back unchanged afterwards.
    QCOMPARE(s.store.addLearner(QStringLiteral("Ana"), kPhisi), QString());
    QCOMPARE(s.store.saveSettings(with([](auto &c) { c.shuffledOrder = true; })), QString());
    QCOMPARE(names(readClassroom(s.store.paths(), &error).learners), QStringList{QStringLiteral("Ana")});
    QCOMPARE(s.store.schoolWords(&error), words);
    QCOMPARE(error, QString());
    // The words' own changes keep the class.
    QCOMPARE(s.store.remove(words.first().id), QString());
    QCOMPARE(names(s.store.learners(nullptr)), QStringList{QStringLiteral("Ana")});
    QVERIFY(s.store.settings(nullptr).shuffledOrder);
}

void TestClassroomStore::theClassIsReadableByEveryAccount()
{
    EmptySchool s;
    QCOMPARE(s.store.addLearner(QStringLiteral("Ana"), kPhisi), QString());
    struct stat st {};
    // stat must succeed on the school database file, which the first add created.
    QCOMPARE(::stat(QFile::encodeName(s.store.paths().schoolDatabase()).constData(), &st), 0);
    // Children's accounts read the class: the file is readable by others.
    QCOMPARE(int(st.st_mode & 0004), 0004);
    // Other accounts may not write to it.
    QCOMPARE(int(st.st_mode & 0002), 0);
}

void TestClassroomStore::aPackCarriesTheClassToAnotherSchool()
{
    SchoolWithOneWord here, there;
    QString ana;
    QCOMPARE(here.store.addLearner(QStringLiteral("Ana"), kPhisi, &ana), QString());
    // A comma inside the name makes the class list's quoting matter on the round trip.
    QCOMPARE(here.store.addLearner(QStringLiteral("Luis, el menor"), kAnu), QString());
    QCOMPARE(here.store.saveSettings(with([](auto &c) {
        c.reviewByKeys = true;
        c.answerAfterMisses = 4;
    })),
             QString());
    // The other computer had its own list: the pack's replaces it, and a
    // learner both lists share by id keeps that id under the pack's name.
    QCOMPARE(there.store.replaceClass(
                 {{ana, QStringLiteral("Anita"), kAnu}, {QStringLiteral("otro-id"), QStringLiteral("Pedro"), kAnu}},
                 std::nullopt),
             QString());

    // The pack's words are taken from this school's stored words.
    QList<Word> words;
    for (const SchoolWord &w : here.store.schoolWords(nullptr))
        words << w.word;
    const QString pack = here.teacher.filePath(QStringLiteral("clase.korivanta"));
    // The lambda resolves each stored path to a local file of this school. The class entries come
    // from this school's classroom as read back.
    QCOMPARE(exportPack(
                 words, [&](const QString &p) { return here.store.localFile(p); }, pack,
                 classPackEntries(readClassroom(here.store.paths()))),
             QString());

    QTemporaryDir folder;
    // Unpacking puts the word list and the class files into folder, and csvPath points at the word
    // list.
    const Unpacked unpacked = unpackPack(pack, folder.path());
    QCOMPARE(unpacked.error, QString());
    // The class files beside the word list do not trouble the words' import.
    const ImportResult words2 = there.store.importCsv(unpacked.csvPath, {}, true);
    QVERIFY2(words2.ok(), qPrintable(words2.errors.join(QLatin1Char('\n'))));
    bool brought = false;
    // Reads the class files from the same folder and reports through brought whether a class was
    // there.
    QCOMPARE(importPackedClass(there.store, folder.path(), &brought), QString());
    QVERIFY(brought);
    // The whole classroom, list and settings, now matches the one that was packed, so the other
    // school's own learners are gone.
    QCOMPARE(readClassroom(there.store.paths()), readClassroom(here.store.paths()));
}

void TestClassroomStore::aPackWithoutAClassLeavesTheClassAlone()
{
    SchoolWithOneWord here, there;
    // A school without a class and every switch off packs no class at all.
    QVERIFY(classPackEntries(readClassroom(here.store.paths())).isEmpty());
    QString ana;
    QCOMPARE(there.store.addLearner(QStringLiteral("Ana"), kPhisi, &ana), QString());
    // The other school gets a class of its own, which a pack without a class must not touch.
    QCOMPARE(there.store.saveSettings(with([](auto &c) { c.greyButtons = true; })), QString());
    const classroom::Classroom before = readClassroom(there.store.paths());

    QList<Word> words;
    for (const SchoolWord &w : here.store.schoolWords(nullptr))
        words << w.word;
    const QString pack = here.teacher.filePath(QStringLiteral("viejo.korivanta"));
    // Exported without class entries.
    QCOMPARE(exportPack(
                 words, [&](const QString &p) { return here.store.localFile(p); }, pack),
             QString());
    QTemporaryDir folder;
    QCOMPARE(unpackPack(pack, folder.path()).error, QString());
    // Preset to true, so the check below shows that the import clears it.
    bool brought = true;
    QCOMPARE(importPackedClass(there.store, folder.path(), &brought), QString());
    QVERIFY(!brought);
    QCOMPARE(readClassroom(there.store.paths()), before);
}

void TestClassroomStore::aPackWithADamagedClassListIsRefused()
{
    EmptySchool s;
    QString ana;
    QCOMPARE(s.store.addLearner(QStringLiteral("Ana"), kPhisi, &ana), QString());
    const classroom::Classroom before = readClassroom(s.store.paths());
    const QList<QByteArray> lists{
        "id,nombre,dibujo\na,Eva,x.png\na,Rosa,y.png\n", // the same id twice
        "id,nombre,dibujo\na,Eva,x.png\nb,EVA,y.png\n",  // the same name twice
        "id,nombre,dibujo\na,,x.png\n",                  // no name
        "nombre,dibujo\nEva,x.png\n",                    // not the class list's columns
    };
    // Each list is tried on its own in a fresh folder, with no pack around it.
    for (const QByteArray &list : lists) {
        QTemporaryDir folder;
        // Written straight under the class list's entry name, as unpacking would leave it.
        QFile f(folder.filePath(QString::fromLatin1(kClassListEntry)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(list);
        f.close();
        bool brought = true;
        QVERIFY2(!importPackedClass(s.store, folder.path(), &brought).isEmpty(), list.constData());
        // A refused list brings nothing in and leaves the stored class exactly as it was.
        QVERIFY(!brought);
        QCOMPARE(readClassroom(s.store.paths()), before);
    }
}

// Runs without widgets, since these tests need no GUI.
QTEST_GUILESS_MAIN(TestClassroomStore)
#include "tst_classroom_store.moc"
