/*
 * Keeps a school's own words, pictures and sounds beside a package's words, and merges both into a
 * composed database. Every change builds a StoreLock and takes it through beginChange or takeLock,
 * which also clear what killed runs left behind. The change then rewrites the school database
 * through replaceDatabase and ends with composeLocked. A saved word's media are written first as
 * pending files, renamed in place just before the row that names them, and kept only if that row
 * is written. Files that no word names any more are removed afterwards, and in the composed
 * database a package word hides a school word with the same pair key.
 */
#include "wordstore/school_store.h"

#include "rules/media_paths.h"
#include "rules/sharp_name.h"
#include "wordstore/class_tables.h"
#include "wordstore/disk_files.h"
#include "wordstore/pending_files.h"
#include "wordstore/process_lock.h"
#include "wordstore/word_picture.h"
#include "wordstore/word_sound.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <cerrno>

namespace korivanta::wordstore {

namespace {

// Where the school's own pictures and sounds go: a folder the package never
// has, so that no file of the school's can ever hide one of the package's,
// whatever a later version of the package brings.
const QString kSchoolPictures = QStringLiteral("c:\\Trab_zumel\\escuela\\dibujos\\");
// Program paths in the game's backslash form; localMediaPath maps them onto files under the
// school's media root.
const QString kSchoolSounds = QStringLiteral("c:\\Trab_zumel\\escuela\\sonido\\");
// Media are removed as the school's own only under this prefix, compared without regard to case.
const QString kSchoolMediaPrefix = QStringLiteral("c:\\Trab_zumel\\escuela\\");

// The folder that "c:\Trab_zumel\" names under a drive C.
QString mediaRoot(const QString &driveC)
{
    // An empty result means the folder cannot be used, as place and removeLeftovers check before
    // writing or removing anything.
    return MediaPaths(driveC).resolve(QStringLiteral("c:\\Trab_zumel"));
}

QString noPermission(const QString &folder)
{
    return QStringLiteral("no se puede escribir en la carpeta de las palabras de la escuela «%1»: quien la use debe "
                          "pertenecer al grupo korivanta (sudo adduser USUARIO korivanta) o usar sudo")
        .arg(folder);
}

// Why the package's words database cannot be composed with, or empty: checked
// before a change touches anything, so a change is never half made for it.
QString packageProblem(const QString &packageDb)
{
    // isFile fails for a missing path and for a folder alike.
    if (!QFileInfo(packageDb).isFile())
        return QStringLiteral("no existe la base de datos de palabras del paquete «%1»").arg(packageDb);
    if (const QString damage = wordstore::integrityProblem(packageDb); !damage.isEmpty())
        return QStringLiteral("la base de datos de palabras del paquete «%1» está dañada (%2)").arg(packageDb, damage);
    return {};
}

bool existsHere(const QString &local)
{
    const QFileInfo f(local);
    // A dangling link counts as present: exists() follows links and would report it missing.
    return f.exists() || f.isSymLink();
}

} // namespace

// One change of the school's words at a time, across programs.
class StoreLock {
public:
    explicit StoreLock(const QString &schoolDir) : m_lock(lockPath(schoolDir), true) {}
    // Takes the lock, then looks over the whole folder: nothing is changed in
    // a folder where someone put a link (or a FIFO) in place of a file or a
    // folder of its own.
    QString take(const QString &schoolDir, const SchoolStore::LockWait &wait)
    {
        // With the caller's wait function the attempt is paced by it, otherwise it waits up to
        // kLockWaitMs milliseconds; afterwards that function is called once more with -1, whatever
        // the result.
        const ProcessLock::Result result = wait ? m_lock.tryLock(wait) : m_lock.tryLock(kLockWaitMs);
        if (wait)
            wait(-1);
        switch (result) {
        // Even with the lock taken, the result is untrustedEntry's answer about the folder, so a
        // folder holding a link where an entry should be refuses the change.
        case ProcessLock::Result::Taken: return wordstore::untrustedEntry(schoolDir);
        case ProcessLock::Result::Busy:
            return QStringLiteral("otro programa está cambiando las palabras de la escuela; inténtelo más tarde");
        case ProcessLock::Result::NotAFile: return wordstore::untrustedText(lockPath(schoolDir));
        case ProcessLock::Result::NoPermission: break;
        }
        // NoPermission, and any result the switch does not name, fall through to the group
        // message.
        return noPermission(schoolDir);
    }
    static QString lockPath(const QString &schoolDir)
    {
        return QDir(schoolDir).filePath(QStringLiteral(".palabras-escuela.bloqueo"));
    }

private:
    static constexpr int kLockWaitMs = 10000; // without a wait of the program's own
    ProcessLock m_lock;
};

SchoolStore::SchoolStore(StorePaths paths) : m_paths(std::move(paths)) {}

// A missing school database is not an error: it means no words yet, so an empty list comes back
// with an empty error.
QList<SchoolWord> SchoolStore::schoolWords(QString *error) const
{
    QString ignored;
    QString &why = error ? *error : ignored;
    why.clear();
    if (!QFileInfo::exists(m_paths.schoolDatabase()))
        return {};
    QList<wordstore::Word> words;
    QList<qint64> ids;
    // ids is filled alongside words with the row ids that save and remove use; the two lists are
    // paired by index.
    if (!wordstore::readWords(m_paths.schoolDatabase(), &words, &why, &ids))
        return {};
    QList<SchoolWord> school;
    for (qsizetype i = 0; i < words.size(); ++i)
        school.append({ids[i], words[i]});
    return school;
}

QList<wordstore::Word> SchoolStore::packageWords(QString *error) const
{
    QString ignored;
    QString &why = error ? *error : ignored;
    why.clear();
    QList<wordstore::Word> words;
    if (!wordstore::readWords(m_paths.packageDatabase(), &words, &why))
        return {};
    return words;
}

DraftProblems SchoolStore::check(const WordDraft &draft) const
{
    DraftProblems problems;
    // The aymara word is checked in the form keyboardWord gives, which is also the form save
    // stores.
    const QString nomAy = wordstore::keyboardWord(draft.nomAy);
    const QString nomEsp = draft.nomEsp.trimmed().normalized(QString::NormalizationForm_C);
    const QString categoria = draft.categoria.trimmed();
    if (nomAy.isEmpty())
        problems.nomAy = QStringLiteral("falta la palabra aymara");
    else if (const QString spelling = wordstore::spellingProblem(nomAy); !spelling.isEmpty())
        problems.nomAy = QStringLiteral("la palabra «%1» no se puede escribir con el teclado: %2").arg(nomAy, spelling);
    if (nomEsp.isEmpty())
        problems.nomEsp = QStringLiteral("falta la palabra en castellano");
    else if (const QString control = wordstore::controlCharacterProblem(nomEsp); !control.isEmpty())
        problems.nomEsp = control;
    // An unknown category is an error. A known one with no menu title only adds a warning, which
    // save does not count as a problem.
    if (!wordstore::categoryKeys().contains(categoria))
        problems.categoria = QStringLiteral("la categoría «%1» no es una de estas: %2")
                                 .arg(categoria, wordstore::categoryKeys().join(QStringLiteral(", ")));
    else if (wordstore::categoryTitle(categoria).isEmpty())
        problems.warnings << QStringLiteral("la categoría «%1» no tiene botón en el menú: la palabra solo aparecerá en "
                                            "el juego cuando no se elija ninguna categoría")
                                 .arg(categoria);

    // Duplicates are looked for only when the word and category are usable. Read errors here
    // become warnings, so a store that cannot be read does not block the check. A match in the
    // package or in another school word (the draft's own id skipped) sets the nomAy problem; a
    // school match, found later, gives the message.
    if (problems.nomAy.isEmpty() && problems.categoria.isEmpty()) {
        QString error;
        const QString key = rules::pairKey(nomAy, categoria);
        const QList<wordstore::Word> package = packageWords(&error);
        if (!error.isEmpty())
            problems.warnings << error;
        for (const wordstore::Word &w : package)
            if (rules::pairKey(w.nomAy, w.categoria) == key)
                problems.nomAy = QStringLiteral("la palabra «%1» ya está entre las palabras del juego, en la categoría "
                                                "«%2»")
                                     .arg(nomAy, categoria);
        const QList<SchoolWord> school = schoolWords(&error);
        if (!error.isEmpty())
            problems.warnings << error;
        for (const SchoolWord &s : school)
            if (s.id != draft.id && rules::pairKey(s.word.nomAy, s.word.categoria) == key)
                problems.nomAy = QStringLiteral("la palabra «%1» ya está entre las palabras de la escuela, en la "
                                                "categoría «%2»")
                                     .arg(nomAy, categoria);
    }
    // If keyboardWord gave nothing, the draft's raw word names the media in the messages.
    const QString name = nomAy.isEmpty() ? draft.nomAy : nomAy;
    if (!draft.pictureFile.isEmpty()) {
        wordstore::Fitted fitted;
        problems.picture = wordstore::pictureProblem(draft.pictureFile, name, &fitted);
    }
    if (!draft.soundFile.isEmpty())
        problems.sound = soundProblem(draft.soundFile, name);
    return problems;
}

QString SchoolStore::soundProblem(const QString &file, const QString &nomAy) const
{
    // A form checks its draft on every key typed: the sound is converted again
    // only when it is another file, or the file has changed.
    const QFileInfo info(file);
    // The cache key is the file, the word, the size and the modification time; typing one more
    // letter of the word changes nomAy, so the sound is checked again.
    const SoundCheck key{file, nomAy, info.size(), info.lastModified(), {}};
    if (!(m_lastSoundCheck.file == key.file && m_lastSoundCheck.nomAy == key.nomAy &&
          m_lastSoundCheck.size == key.size && m_lastSoundCheck.modified == key.modified)) {
        m_lastSoundCheck = key;
        m_lastSoundCheck.problem = wordstore::soundProblem(file, nomAy);
    }
    return m_lastSoundCheck.problem;
}

QString SchoolStore::save(const WordDraft &draft, qint64 *id, SaveConflict *conflict)
{
    if (conflict)
        *conflict = SaveConflict::None;
    const DraftProblems problems = check(draft);
    // Only the five problem fields stop a save, joined with "; "; warnings do not.
    if (!problems.ok()) {
        QStringList all;
        for (const QString &p : {problems.nomAy, problems.nomEsp, problems.categoria, problems.picture, problems.sound})
            if (!p.isEmpty())
                all << p;
        return all.join(QStringLiteral("; "));
    }
    StoreLock lock(m_paths.schoolDir);
    // check ran before the lock; beginChange then makes the folder, takes the lock and checks the
    // package database before any file is written.
    QString error = beginChange(lock, PackageCheck::Check);
    if (!error.isEmpty())
        return error;

    const QList<SchoolWord> school = schoolWords(&error);
    if (!error.isEmpty())
        return error;
    // A new word starts with the standard picture and sound names; an edited word takes its
    // previous media below, and either is replaced only when new files are given.
    wordstore::Word word{wordstore::keyboardWord(draft.nomAy),
                         draft.nomEsp.trimmed().normalized(QString::NormalizationForm_C), draft.categoria.trimmed(),
                         wordstore::standardPicture(wordstore::keyboardWord(draft.nomAy)),
                         wordstore::standardSound(wordstore::keyboardWord(draft.nomAy))};
    wordstore::Word before;
    if (draft.id != 0) {
        const auto it =
            std::find_if(school.cbegin(), school.cend(), [&](const SchoolWord &s) { return s.id == draft.id; });
        if (it == school.cend()) {
            if (conflict)
                *conflict = SaveConflict::Deleted;
            return QStringLiteral("la palabra que se quiere cambiar ya no está entre las palabras de la escuela");
        }
        // shown is the word as the form loaded it; any difference from the stored row means
        // another writer changed it, and the save stops before writing anything.
        if (draft.shown && *draft.shown != it->word) {
            if (conflict)
                *conflict = SaveConflict::Changed;
            return QStringLiteral("otro programa o ventana cambió la palabra «%1» después de abrirla aquí")
                .arg(it->word.nomAy);
        }
        before = it->word;
        word.dibujo = before.dibujo;
        word.sonido = before.sonido;
    }

    // The new files first, under names that neither layer has.
    PendingFiles written(m_paths.schoolDir, true);
    const QString schoolRoot = mediaRoot(m_paths.schoolDriveC());
    const QString packageRoot = mediaRoot(m_paths.packageDriveC);
    const auto place = [&](const QString &programFolder, const QString &suffix, const QByteArray &bytes,
                           const QByteArray &sharpBytes, QString *programPath) -> QString {
        QString refused;
        // A candidate is free only when neither the school's nor the package's media root holds it
        // or its sharpName twin, even as a dangling link. For a folder that cannot be used the
        // callback returns true and records refused, which is reported instead of the name.
        const QString name = wordstore::ownMediaName(programFolder, word.nomAy, suffix, [&](const QString &candidate) {
            const QString local = wordstore::localMediaPath(schoolRoot, candidate);
            const QString lower = wordstore::localMediaPath(packageRoot, candidate);
            // A folder the media paths refuse (one that leads elsewhere) is
            // never taken as an empty path.
            if (schoolRoot.isEmpty() || local.isEmpty()) {
                refused = QStringLiteral("la carpeta de «%1» en las palabras de la escuela no se puede usar: es un "
                                         "enlace o no es una carpeta")
                              .arg(candidate);
                return true;
            }
            return !existsHere(local) && !existsHere(lower) && !existsHere(sharpName(local)) &&
                   !existsHere(sharpName(lower));
        });
        if (!refused.isEmpty())
            return refused;
        const QString local = wordstore::localMediaPath(schoolRoot, name);
        // The folder is made first, then the file, then its sharp twin when the fitted picture has
        // one; sounds pass no sharp bytes.
        QString writeError = written.makeFolder(QFileInfo(local).absolutePath());
        if (writeError.isEmpty())
            writeError = written.write(local, bytes);
        if (writeError.isEmpty() && !sharpBytes.isEmpty())
            writeError = written.write(sharpName(local), sharpBytes);
        if (!writeError.isEmpty())
            return writeError;
        *programPath = name;
        return {};
    };
    if (!draft.pictureFile.isEmpty()) {
        const wordstore::Fitted fitted = wordstore::fit(draft.pictureFile);
        if (!fitted.error.isEmpty())
            return fitted.error;
        error = place(kSchoolPictures, fitted.suffix, fitted.bytes, fitted.sharpBytes, &word.dibujo);
        if (!error.isEmpty())
            return error;
    }
    if (!draft.soundFile.isEmpty()) {
        // What is stored is the sound as the game plays it.
        const wordstore::Converted sound = wordstore::convert(draft.soundFile, true);
        if (!sound.problem.isEmpty())
            return QStringLiteral("el sonido «%1» %2").arg(draft.soundFile, sound.problem);
        error = place(kSchoolSounds, QStringLiteral("wav"), sound.wav, {}, &word.sonido);
        if (!error.isEmpty())
            return error;
    }

    // The files take their names together, right before the row that names them.
    if (error = written.putInPlace(); !error.isEmpty())
        return error;
    // For a new word this becomes the inserted row id; for an edit it stays the draft's id.
    qint64 savedId = draft.id;
    error = wordstore::replaceDatabase(
        m_paths.schoolDatabase(), wordstore::temporaryPrefix(m_paths.schoolDatabase()),
        [&](QSqlDatabase &db, QString *why) {
            QSqlQuery q(db);
            if (draft.id == 0) {
                q.prepare(QStringLiteral(
                    "INSERT INTO nominal (nom_ay, nom_esp, categoria, dibujo, sonido) VALUES (?, ?, ?, ?, ?)"));
            } else {
                q.prepare(QStringLiteral("UPDATE nominal SET nom_ay = ?, nom_esp = ?, categoria = ?, dibujo = ?, "
                                         "sonido = ? WHERE rowid = ?"));
            }
            // Values are bound in the order of the placeholders, with the rowid last for the
            // UPDATE.
            for (const QString &v : {word.nomAy, word.nomEsp, word.categoria, word.dibujo, word.sonido})
                q.addBindValue(v);
            if (draft.id != 0)
                q.addBindValue(draft.id);
            if (!q.exec()) {
                *why = QStringLiteral("no se puede guardar la palabra (%1)").arg(q.lastError().text());
                return false;
            }
            if (draft.id == 0)
                savedId = q.lastInsertId().toLongLong();
            return true;
        },
        m_paths.schoolDir);
    if (!error.isEmpty())
        return error;
    // Once the row names the files, keep stops written's destructor from removing them.
    written.keep();
    if (id)
        *id = savedId;

    // The old media go only if no school word still names them, which removeUnusedMedia checks
    // against the words as now saved.
    if (draft.id != 0)
        removeUnusedMedia({before.dibujo, before.sonido});
    // A compose failure becomes the save's result even though the word is already stored.
    return composeLocked();
}

QString SchoolStore::remove(qint64 id)
{
    // Without a school database there is nothing to remove, so the lock is not even taken.
    if (!QFileInfo::exists(m_paths.schoolDatabase()))
        return QStringLiteral("la escuela no tiene palabras propias");
    StoreLock lock(m_paths.schoolDir);
    if (const QString error = takeLock(lock); !error.isEmpty())
        return error;
    // takeLock rather than beginChange: remove neither makes the folder nor creates an empty
    // database.
    QString error = packageProblem(m_paths.packageDatabase());
    if (!error.isEmpty())
        return error;
    const QList<SchoolWord> school = schoolWords(&error);
    if (!error.isEmpty())
        return error;
    const auto it = std::find_if(school.cbegin(), school.cend(), [&](const SchoolWord &s) { return s.id == id; });
    if (it == school.cend())
        return QStringLiteral("la palabra ya no está entre las palabras de la escuela");
    const wordstore::Word gone = it->word;
    error = wordstore::replaceDatabase(
        m_paths.schoolDatabase(), wordstore::temporaryPrefix(m_paths.schoolDatabase()),
        [&](QSqlDatabase &db, QString *why) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("DELETE FROM nominal WHERE rowid = ?"));
            q.addBindValue(id);
            if (q.exec())
                return true;
            *why = QStringLiteral("no se puede borrar la palabra (%1)").arg(q.lastError().text());
            return false;
        },
        m_paths.schoolDir);
    if (!error.isEmpty())
        return error;
    // Media are removed only after the row is gone; a failed delete returns earlier and leaves
    // them in place.
    removeUnusedMedia({gone.dibujo, gone.sonido});
    return composeLocked();
}

wordstore::ImportResult SchoolStore::importCsv(const QString &csvPath, const wordstore::SpeakFunction &speak,
                                               bool fromPack, const QString &listName, bool adviseVoiceOption)
{
    wordstore::ImportResult result;
    StoreLock lock(m_paths.schoolDir);
    if (const QString error = beginChange(lock, PackageCheck::Check); !error.isEmpty()) {
        result.errors << error;
        return result;
    }
    wordstore::ImportRequest request;
    request.csvPath = csvPath;
    request.databasePath = m_paths.schoolDatabase();
    request.mediaRoot = mediaRoot(m_paths.schoolDriveC());
    request.speak = speak;
    request.lowerDatabasePath = m_paths.packageDatabase();
    request.lowerMediaRoot = mediaRoot(m_paths.packageDriveC);
    request.pictureFolder = kSchoolPictures;
    request.soundFolder = kSchoolSounds;
    request.groupWritable = true;
    request.trustedTop = m_paths.schoolDir;
    request.filesInsideList = fromPack;
    request.listName = listName;
    request.adviseVoiceOption = adviseVoiceOption;
    result = wordstore::importWords(request);
    // On a failed import nothing is composed and the media it replaced are kept.
    if (!result.ok())
        return result;
    // The files that updated words stopped naming, once the change is in.
    removeUnusedMedia(result.replacedMedia);
    // A compose failure after a good import is only a warning, since the words are already stored.
    if (const QString error = composeLocked(); !error.isEmpty())
        result.warnings << QStringLiteral("las palabras se guardaron entre las de la escuela, pero el juego aún no las "
                                          "ve: %1 (vuelva a intentarlo con «korivanta-palabras componer»)")
                               .arg(error);
    return result;
}

QString SchoolStore::compose()
{
    // Nothing to compose, and nothing to tidy unless a change was killed
    // before the school had a database: its lock file is then taken and
    // removed as after any change (a link in its place is left alone).
    const QFileInfo lockFile(StoreLock::lockPath(m_paths.schoolDir));
    // A link with the lock file's name does not count.
    const bool killedLock = lockFile.isFile() && !lockFile.isSymLink();
    // With nothing to compose or tidy, the lock is not taken at all.
    if (!QFileInfo::exists(m_paths.schoolDatabase()) && !QFileInfo::exists(m_paths.composedDatabase()) && !killedLock)
        return {};
    StoreLock lock(m_paths.schoolDir);
    if (const QString error = takeLock(lock); !error.isEmpty())
        return error;
    return composeLocked();
}

QString SchoolStore::composeLocked()
{
    QString error;
    const QList<SchoolWord> school = schoolWords(&error);
    if (!error.isEmpty())
        return error;
    const QString composed = m_paths.composedDatabase();
    // A school without words needs no words of its own; once it had some,
    // the composed file follows the package's words alone.
    if (school.isEmpty() && !QFileInfo::exists(composed))
        return {};
    // The package's words must be read whole before anything is written: a
    // missing or damaged package database leaves the composed one as it is.
    if (error = packageProblem(m_paths.packageDatabase()); !error.isEmpty())
        return error;
    QList<wordstore::Word> words = packageWords(&error);
    if (!error.isEmpty())
        return error;
    QSet<QString> inPackage;
    // Package words win: a school word with the same pair key as a package word is left out.
    // School words follow all package words, in their own order.
    for (const wordstore::Word &w : words)
        inPackage.insert(rules::pairKey(w.nomAy, w.categoria));
    for (const SchoolWord &s : school)
        if (!inPackage.contains(rules::pairKey(s.word.nomAy, s.word.categoria)))
            words.append(s.word);

    const QString folder = QFileInfo(composed).absolutePath();
    // The school's drive C folder is made first when missing, then the composed file's folder,
    // both group-writable.
    if (!QFileInfo(folder).isDir()) {
        if (!QFileInfo(m_paths.schoolDriveC()).isDir())
            error = wordstore::makeFolder(m_paths.schoolDriveC(), true, m_paths.schoolDir);
        if (error.isEmpty())
            error = wordstore::makeFolder(folder, true, m_paths.schoolDir);
        if (!error.isEmpty())
            return QStringLiteral("no se puede crear la carpeta «%1»: %2").arg(folder, error);
    }
    const QString prefix = QStringLiteral(".diccionario.mdb.componiendo-");
    // Copies that a killed run left behind.
    wordstore::removeFilesStartingWith(folder, prefix, m_paths.schoolDir);
    // Written with mode 0664, using the same prefix that the line above clears.
    return wordstore::writeDatabase(composed, prefix, words, 0664, m_paths.schoolDir);
}

QString SchoolStore::changeClass(const ClassChange &change)
{
    StoreLock lock(m_paths.schoolDir);
    // Class changes skip the package check, so the class can be edited even while the package
    // database is missing or damaged.
    QString error = beginChange(lock, PackageCheck::Skip);
    if (!error.isEmpty())
        return error;
    QString refused; // the change's own answer, apart from the database's errors
    error = replaceDatabase(
        m_paths.schoolDatabase(), temporaryPrefix(m_paths.schoolDatabase()),
        [&](QSqlDatabase &db, QString *why) {
            QList<classroom::Learner> learners;
            ClassroomSettings settings;
            // The class tables are created when missing before reading, so the first class change
            // on a database that holds only words still works.
            if (!createClassTables(db, why) || !readLearners(db, &learners, why) || !readSettings(db, &settings, why))
                return false;
            refused = change(learners, settings);
            if (!refused.isEmpty()) {
                *why = refused;
                return false;
            }
            return writeLearners(db, learners, why) && writeSettings(db, settings, why);
        },
        m_paths.schoolDir);
    // A refusal reads as itself, not wrapped in the database's words.
    return refused.isEmpty() ? error : refused;
}

// How a change that may bring the school's first words begins (a save, an
// import, a change of the class): the folder made when missing, the lock
// taken, the package's words checked where the change reads them, and an
// empty school database made when missing.
QString SchoolStore::beginChange(StoreLock &lock, PackageCheck package)
{
    // Order matters: the folder must exist before the lock file inside it is taken, and the
    // database is created only while the lock is held.
    if (QString error = prepareFolder(); !error.isEmpty())
        return error;
    if (QString error = takeLock(lock); !error.isEmpty())
        return error;
    if (package == PackageCheck::Check)
        if (QString error = packageProblem(m_paths.packageDatabase()); !error.isEmpty())
            return error;
    return prepareDatabase();
}

QString SchoolStore::prepareFolder()
{
    const QString dir = m_paths.schoolDir;
    if (!QFileInfo(dir).isDir()) {
        const QString parent = QFileInfo(dir).absolutePath();
        if (!QDir().mkpath(parent))
            return QStringLiteral("no se puede crear la carpeta «%1»").arg(parent);
        // An error is ignored when the folder exists anyway, for instance made by another program
        // in the meantime.
        if (const QString error = wordstore::makeFolder(dir, true); !error.isEmpty() && !QFileInfo(dir).isDir())
            return QStringLiteral("no se puede crear la carpeta «%1»: %2").arg(dir, error);
    }
    // A folder that exists but cannot be written gets the group message.
    if (!QFileInfo(dir).isWritable())
        return noPermission(dir);
    return {};
}

QString SchoolStore::prepareDatabase()
{
    if (QFileInfo::exists(m_paths.schoolDatabase()))
        return {};
    const QString error = wordstore::writeDatabase(
        m_paths.schoolDatabase(), wordstore::temporaryPrefix(m_paths.schoolDatabase()), {}, 0664, m_paths.schoolDir);
    // As with the folder, an error is ignored when the database exists anyway.
    return error.isEmpty() || QFileInfo::exists(m_paths.schoolDatabase()) ? QString() : error;
}

QString SchoolStore::takeLock(StoreLock &lock)
{
    const QString error = lock.take(m_paths.schoolDir, m_lockWait);
    // Leftovers are cleared only while the lock is held, so no running change has its files
    // removed.
    if (error.isEmpty())
        removeLeftovers();
    return error;
}

void SchoolStore::removeLeftovers()
{
    // The lock file of an import killed while it held it: let go of already
    // (the kernel saw to that), taken and removed as any holder removes it.
    const QString importLock = wordstore::importLockPath(m_paths.schoolDatabase());
    ProcessLock stale(importLock, true);
    // tryLock(0) does not wait: Taken means no live process holds it, and unlocking then removes
    // the file.
    if (QFileInfo::exists(importLock) && stale.tryLock(0) == ProcessLock::Result::Taken)
        stale.unlock();
    // Copies of the school's database that a killed change left beside it.
    wordstore::removeFilesStartingWith(m_paths.schoolDir, wordstore::temporaryPrefix(m_paths.schoolDatabase()),
                                       m_paths.schoolDir);

    // Only with the school's words in hand can a file be known as unused.
    QString error;
    const QList<SchoolWord> school = schoolWords(&error);
    const QString schoolRoot = mediaRoot(m_paths.schoolDriveC());
    // If the words cannot be read or the media root cannot be used, no media are removed.
    if (!error.isEmpty() || schoolRoot.isEmpty())
        return;
    QSet<QString> used;
    for (const SchoolWord &s : school) {
        for (const QString &p : {s.word.dibujo, s.word.sonido}) {
            // Only school-prefixed paths protect files; each one protects both the file and its
            // sharp twin.
            if (!p.startsWith(kSchoolMediaPrefix, Qt::CaseInsensitive))
                continue;
            const QString local = wordstore::localMediaPath(schoolRoot, p);
            if (!local.isEmpty())
                used << QDir::cleanPath(local) << QDir::cleanPath(sharpName(local));
        }
    }
    // The folders of the school's own pictures and sounds hold only what
    // its words name.
    for (const QString &folder : {kSchoolPictures, kSchoolSounds}) {
        // chopped(1) drops the trailing backslash so the folder resolves like a file path.
        const QString local = wordstore::localMediaPath(schoolRoot, folder.chopped(1));
        if (local.isEmpty() || !QFileInfo(local).isDir())
            continue;
        // Hidden and system files and subfolders are walked too; any file no word names, such as a
        // leftover temporary file, is removed.
        QDirIterator media(local, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (media.hasNext()) {
            const QString file = QDir::cleanPath(media.next());
            if (!used.contains(file))
                wordstore::removeFile(file, m_paths.schoolDir);
        }
    }
}

void SchoolStore::removeUnusedMedia(const QStringList &programPaths)
{
    QString error;
    const QList<SchoolWord> school = schoolWords(&error);
    if (!error.isEmpty())
        return;
    QSet<QString> used;
    for (const SchoolWord &s : school)
        used << s.word.dibujo.toCaseFolded() << s.word.sonido.toCaseFolded();
    const QString schoolRoot = mediaRoot(m_paths.schoolDriveC());
    for (const QString &p : programPaths) {
        // Only the school's own files: never a standard name, which the
        // package's drive may hold.
        if (!p.startsWith(kSchoolMediaPrefix, Qt::CaseInsensitive) || used.contains(p.toCaseFolded()))
            continue;
        // A path that cannot be resolved to a school file is skipped.
        const QString local = wordstore::localMediaPath(schoolRoot, p);
        if (local.isEmpty())
            continue;
        wordstore::removeFile(local, m_paths.schoolDir);
        // The sharp twin goes too; removeFile is called for it even when none was written.
        wordstore::removeFile(sharpName(local), m_paths.schoolDir);
    }
}

QString SchoolStore::localFile(const QString &programPath) const
{
    // Unlike mediaRoot, this resolves with both the school's and the package's drive; which one a
    // path ends up in is decided by MediaPaths.
    return MediaPaths(m_paths.schoolDriveC(), m_paths.packageDriveC).resolve(programPath);
}

} // namespace korivanta::wordstore
