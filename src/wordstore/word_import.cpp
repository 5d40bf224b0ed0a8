#include "wordstore/word_import.h"

#include "rules/media_files.h"
#include "rules/media_paths.h"
#include "rules/sharp_name.h"
#include "wordstore/csv.h"
#include "wordstore/disk_files.h"
#include "wordstore/pending_files.h"
#include "wordstore/process_lock.h"
#include "wordstore/word_list_checks.h"
#include "wordstore/word_picture.h"
#include "wordstore/word_sound.h"
#include "wordstore/words_db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korivanta::wordstore {

namespace {

const QString kMediaRoot = QStringLiteral("c:\\Trab_zumel\\");

// A word already in the database being written: its row id and row.
struct Stored {
    qint64 id = 0;
    wordstore::Word word;
};

// The words of the database being written, by (nom_ay, categoria).
bool readStored(const QString &dbPath, QHash<QString, Stored> *stored, QString *error)
{
    QList<wordstore::Word> words;
    QList<qint64> ids;
    if (!wordstore::readWords(dbPath, &words, error, &ids))
        return false;
    for (qsizetype i = 0; i < words.size(); ++i)
        stored->insert(rules::pairKey(words[i].nomAy, words[i].categoria), {ids[i], words[i]});
    return true;
}

// The (nom_ay, categoria) pairs already in the database.
bool readExisting(const QString &dbPath, QSet<QString> *pairs, QString *error)
{
    wordstore::Connection connection(dbPath, true);
    QSqlDatabase db = connection.db();
    if (QString why; !connection.open(&why)) {
        *error = QStringLiteral("no se puede abrir la base de datos «%1» (%2)").arg(dbPath, why);
        return false;
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT nom_ay, categoria FROM nominal"))) {
        *error = QStringLiteral("«%1» no es una base de datos de palabras del juego (%2)")
                     .arg(dbPath, wordstore::errorText(q.lastError()));
        return false;
    }
    while (q.next())
        pairs->insert(rules::pairKey(q.value(0).toString().normalized(QString::NormalizationForm_C),
                                     q.value(1).toString().normalized(QString::NormalizationForm_C)));
    if (q.lastError().isValid()) {
        *error = QStringLiteral("no se puede leer la base de datos «%1» (%2)")
                     .arg(dbPath, wordstore::errorText(q.lastError()));
        return false;
    }
    return true;
}

// The existing file whose path equals `path` once both are composed (NFC):
// a Mac writes "niño.png" decomposed, a spreadsheet names it composed. The
// path as given when nothing matches.
QString findComposedPath(const QString &path)
{
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        return path;
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString found;
    for (const QString &part : parts) {
        const QString direct = found + QLatin1Char('/') + part;
        if (QFileInfo::exists(direct) || QFileInfo(direct).isSymLink()) {
            found = direct;
            continue;
        }
        const QString wanted = part.normalized(QString::NormalizationForm_C);
        const QStringList entries =
            QDir(found.isEmpty() ? QStringLiteral("/") : found)
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        const auto match = std::find_if(entries.cbegin(), entries.cend(), [&](const QString &e) {
            return e.normalized(QString::NormalizationForm_C) == wanted;
        });
        if (match == entries.cend())
            return path;
        found += QLatin1Char('/') + *match;
    }
    return found.isEmpty() ? path : found;
}

struct Source {
    QString file;    // empty: the row names none
    QString refusal; // why the name cannot be used (a pack's name from outside it)
};

// A file named in the CSV: absolute, or relative to the CSV file's folder.
// A pack is a closed world: its list may only name the pack's own files, by
// relative names inside it; a name that is absolute, carries a drive letter
// or a backslash, climbs out of the pack or leads to anything but a plain file
// is refused.
Source sourceFile(const QString &csvPath, const QString &named, bool insideOnly, const QString &what)
{
    if (named.isEmpty())
        return {};
    const QString folder = QFileInfo(csvPath).absolutePath();
    const QString path = findComposedPath(QDir::cleanPath(QDir(folder).absoluteFilePath(named)));
    if (!insideOnly)
        return {path, {}};
    const QString refusal =
        QStringLiteral("%1 «%2» no es un archivo del paquete: un paquete solo puede nombrar los archivos que trae, "
                       "con su nombre dentro del paquete")
            .arg(what, named);
    const QString clean = QDir::cleanPath(named);
    if (QDir::isAbsolutePath(named) || named.contains(QLatin1Char('\\')) || named.contains(QLatin1Char(':')) ||
        clean == QLatin1String("..") || clean.startsWith(QLatin1String("../")) ||
        !path.startsWith(folder + QLatin1Char('/')))
        return {{}, refusal};
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {{}, refusal};
    return {path, {}};
}

bool exists(const QString &local)
{
    const QFileInfo f(local);
    return f.exists() || f.isSymLink();
}

// A media folder, read once: the files of many words are looked up in it
// without listing the folder for each, matched like the game matches them
// (without regard to case, in precomposed form).
class MediaFolder {
public:
    MediaFolder(const QString &mediaRoot, const QString &programFolder)
        : m_path(localMediaPath(mediaRoot, programFolder)), m_programFolder(programFolder)
    {
        for (const QString &entry : QDir(m_path).entryList(QDir::Files | QDir::Hidden | QDir::System))
            m_entries.insert(rules::comparableName(entry), entry);
    }
    // Why no file can go in this folder (the media paths refuse it: it leads
    // elsewhere), or empty.
    QString refusal() const
    {
        return m_path.isEmpty()
                   ? QStringLiteral("la carpeta «%1» de los dibujos y sonidos no se puede usar: es un enlace "
                                    "o no es una carpeta")
                         .arg(m_programFolder)
                   : QString();
    }
    // The local file of a program path in this folder: the file there, whatever
    // its case, or where a new one goes.
    QString file(const QString &programPath) const
    {
        const QString name = programPath.section(QLatin1Char('\\'), -1);
        return m_path + QLatin1Char('/') + m_entries.value(rules::comparableName(name), name);
    }

private:
    QString m_path;
    QString m_programFolder;
    QHash<QString, QString> m_entries;
};

struct Copy {
    QString source, destination; // local files
    QByteArray bytes;            // what to write (a picture fitted to the frame)
    QByteArray soundDigest;      // a sound: converted again when written, to these bytes
};

struct Voice {
    QString word, destination;
};

bool holdsBytes(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    return f.size() == bytes.size() && f.open(QIODevice::ReadOnly) && f.readAll() == bytes;
}

// A sound is kept as a digest until it is written: an import of many words
// holds no sound's bytes in memory, only one at a time while it writes it.
bool holdsContent(const QString &file, const QByteArray &bytes, const QByteArray &soundDigest)
{
    return soundDigest.isEmpty() ? holdsBytes(file, bytes) : wordstore::fileDigest(file) == soundDigest;
}

// Copies a file to a name that no file has yet.
QString copyFile(const Copy &c, wordstore::PendingFiles *changes)
{
    const QFileInfo dst(c.destination);
    QString error = changes->makeFolder(dst.absolutePath());
    if (!error.isEmpty())
        return error;
    if (c.soundDigest.isEmpty())
        return changes->write(c.destination, c.bytes);
    const wordstore::Converted sound = wordstore::convert(c.source, true);
    if (!sound.problem.isEmpty())
        return QStringLiteral("el sonido «%1» %2").arg(c.source, sound.problem);
    if (sound.digest != c.soundDigest)
        return QStringLiteral("el sonido «%1» cambió mientras se importaba; vuelva a importar la lista").arg(c.source);
    return changes->write(c.destination, sound.wav);
}

QString makeVoice(const Voice &v, const SpeakFunction &speak, wordstore::PendingFiles *changes)
{
    const QFileInfo dst(v.destination);
    QString error = changes->makeFolder(dst.absolutePath());
    if (!error.isEmpty())
        return error;
    // Made in a folder of this program's own (mode 0700), where nobody else
    // can put anything in its way, then written into place as a new file.
    QTemporaryDir own;
    if (!own.isValid())
        return QStringLiteral("no se pudo generar la voz de «%1»: no se puede crear una carpeta temporal (%2)")
            .arg(v.word, own.errorString());
    const QString made = own.filePath(QStringLiteral("voz.wav"));
    error = speak(v.word, made);
    if (!error.isEmpty())
        return QStringLiteral("no se pudo generar la voz de «%1»: %2").arg(v.word, error);
    // The voice goes the way of every sound: into what the game plays.
    const wordstore::Converted voice = wordstore::convert(made, true);
    if (!voice.problem.isEmpty())
        return QStringLiteral("no se pudo generar la voz de «%1»: lo generado %2").arg(v.word, voice.problem);
    return changes->write(v.destination, voice.wav);
}

// Why this program cannot read a file that is there, naming the user it runs
// as (root works as the school's user, who may not read every file).
QString unreadable(const QString &what, const QString &file, const QString &nomAy)
{
    const struct passwd *pw = ::getpwuid(::geteuid());
    const QString user = pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(::geteuid());
    return QStringLiteral("no se puede leer %1 «%2» de la palabra «%3»: el usuario %4, con el que trabaja este "
                          "programa, no tiene permiso para leerlo")
        .arg(what, file, nomAy, user);
}

} // namespace

QString localMediaPath(const QString &mediaRoot, const QString &programPath)
{
    const QString rest =
        programPath.startsWith(kMediaRoot, Qt::CaseInsensitive) ? programPath.mid(kMediaRoot.size()) : programPath;
    // The media root plays the part of drive C: its folders are found as the game finds them.
    return MediaPaths(mediaRoot).resolve(QStringLiteral("c:\\") + rest);
}

QString pictureProblem(const QString &picture, const QString &nomAy, wordstore::Fitted *fitted)
{
    if (!QFileInfo(picture).isFile())
        return QStringLiteral("no se encuentra el dibujo «%1» de la palabra «%2»").arg(picture, nomAy);
    if (::access(QFile::encodeName(picture).constData(), R_OK) != 0)
        return unreadable(QStringLiteral("el dibujo"), picture, nomAy);
    *fitted = wordstore::fit(picture);
    if (!fitted->error.isEmpty())
        return QStringLiteral("%1, de la palabra «%2»").arg(fitted->error, nomAy);
    return {};
}

QString soundProblem(const QString &sound, const QString &nomAy, QByteArray *digest)
{
    if (!QFileInfo(sound).isFile())
        return QStringLiteral("no se encuentra el sonido «%1» de la palabra «%2»").arg(sound, nomAy);
    if (::access(QFile::encodeName(sound).constData(), R_OK) != 0)
        return unreadable(QStringLiteral("el sonido"), sound, nomAy);
    // The sound is converted here as it will be when it is written: what
    // cannot become a sound the game plays is refused now.
    const wordstore::Converted converted = wordstore::convert(sound, false);
    if (!converted.problem.isEmpty())
        return QStringLiteral("el sonido «%1» de la palabra «%2» %3").arg(sound, nomAy, converted.problem);
    if (digest)
        *digest = converted.digest;
    return {};
}

QString importLockPath(const QString &databasePath)
{
    const QFileInfo info(databasePath);
    return info.absoluteDir().absoluteFilePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".bloqueo"));
}

QString temporaryPrefix(const QString &databasePath)
{
    return QStringLiteral(".") + QFileInfo(databasePath).fileName() + QStringLiteral(".importando-");
}

namespace {

// The folders of an import: the standard ones (a word without files of its
// own), and those where a row's own files go; each in this database's media
// and in the layer beneath (the same folders when there is none).
struct ImportFolders {
    explicit ImportFolders(const ImportRequest &request)
        : standardPictures(QString::fromUtf16(kWordPictureFolder)),
          standardSounds(QString::fromUtf16(kWordSoundFolder)),
          ownPictures(request.pictureFolder.isEmpty() ? standardPictures : request.pictureFolder),
          ownSounds(request.soundFolder.isEmpty() ? standardSounds : request.soundFolder),
          layered(!request.lowerMediaRoot.isEmpty()), pictures(request.mediaRoot, standardPictures),
          sounds(request.mediaRoot, standardSounds), ownPictureFolder(request.mediaRoot, ownPictures),
          ownSoundFolder(request.mediaRoot, ownSounds), lowerPictures(lowerRoot(request), standardPictures),
          lowerSounds(lowerRoot(request), standardSounds), lowerOwnPictures(lowerRoot(request), ownPictures),
          lowerOwnSounds(lowerRoot(request), ownSounds)
    {
    }
    static QString lowerRoot(const ImportRequest &request)
    {
        return request.lowerMediaRoot.isEmpty() ? request.mediaRoot : request.lowerMediaRoot;
    }

    QString standardPictures, standardSounds, ownPictures, ownSounds;
    bool layered;
    MediaFolder pictures, sounds, ownPictureFolder, ownSoundFolder;
    MediaFolder lowerPictures, lowerSounds, lowerOwnPictures, lowerOwnSounds;
};

// What an import will do, decided before anything is written: the new words,
// the stored words it changes, the files it copies and the voices it makes.
struct ImportPlan {
    QList<Word> words;
    QList<WordUpdate> updates;
    QList<Copy> copies;
    QList<Voice> voices;
};

// The names of the files the rows bring. A file gets the word's name, or
// "<word>-2", "-3", ... when that name is taken: never another word's file.
// Two rows that bring the same file (one word in two categories) share one
// copy, and a file already there with the same bytes is used as it is. A
// picture's copy at twice the size goes beside it under the name the game
// looks for: the stem is only taken when both names are free. A name the
// layer beneath has is never taken: the file would hide its own.
class MediaNames {
public:
    MediaNames(bool layered, ImportPlan *plan) : m_layered(layered), m_plan(plan) {}

    // The program path for `source` in `folder` (`programFolder` in the
    // program's terms), planning its copy unless the file is already there.
    QString place(const MediaFolder &folder, const MediaFolder &lowerFolder, const QString &programFolder,
                  const QString &nomAy, const QString &source, const QString &suffix, const QByteArray &bytes,
                  const QByteArray &sharpBytes, const QByteArray &digest)
    {
        return ownMediaName(programFolder, nomAy, suffix, [&](const QString &programPath) {
            const QString local = folder.file(programPath);
            const QString sharp = sharpName(local);
            const QString lower = lowerFolder.file(programPath);
            if (!usable(local, source, bytes, digest, lower) ||
                (!sharpBytes.isEmpty() && !usable(sharp, source, sharpBytes, {}, sharpName(lower))))
                return false;
            take(local, source, bytes, digest);
            if (!sharpBytes.isEmpty())
                take(sharp, source, sharpBytes, {});
            return true;
        });
    }
    // Whether a row's file will be copied to `local`.
    bool planned(const QString &local) const { return m_destinationFrom.contains(local); }
    // Plans the voice of `nomAy` at `local`, once however many rows need it.
    void voice(const QString &nomAy, const QString &local)
    {
        if (!m_voiced.contains(local) && !exists(local))
            m_plan->voices.append({nomAy, local});
        m_voiced.insert(local);
    }

private:
    bool usable(const QString &local, const QString &source, const QByteArray &bytes, const QByteArray &digest,
                const QString &lower) const
    {
        const QString planned = m_destinationFrom.value(local);
        if ((!planned.isEmpty() && planned != source) || m_voiced.contains(local))
            return false;
        if (m_layered && exists(lower))
            return false;
        const QFileInfo there(local);
        return !planned.isEmpty() || !(there.exists() || there.isSymLink()) || holdsContent(local, bytes, digest);
    }
    void take(const QString &local, const QString &source, const QByteArray &bytes, const QByteArray &digest)
    {
        if (m_destinationFrom.contains(local))
            return;
        const QFileInfo there(local);
        if (!there.exists() && !there.isSymLink())
            m_plan->copies.append({source, local, bytes, digest});
        m_destinationFrom.insert(local, source);
    }

    bool m_layered;
    ImportPlan *m_plan;
    QHash<QString, QString> m_destinationFrom; // media file -> the file copied there
    QSet<QString> m_voiced;
};

// The words the database holds already, and the layer beneath's.
struct StoredWords {
    QHash<QString, Stored> stored;
    QSet<QString> beneath;
};

// Goes through the rows of a word list and plans the import: every row is
// checked, and a bad one is an error in `result`; nothing is written.
class ImportPlanner {
public:
    ImportPlanner(const ImportRequest &request, const ListColumns &columns, const StoredWords &known,
                  ImportResult *result)
        : m_request(request), m_columns(columns), m_known(known), m_folders(request),
          m_names(m_folders.layered, &m_plan), m_result(result)
    {
    }

    // Why no row's file can be written (a folder that leads elsewhere), or empty.
    QString refusal() const
    {
        for (const MediaFolder *written : {&m_folders.ownPictureFolder, &m_folders.ownSoundFolder})
            if (QString refused = written->refusal(); !refused.isEmpty())
                return refused;
        return {};
    }

    void row(const CsvRecord &r);
    const ImportPlan &plan() const { return m_plan; }

private:
    void bad(const CsvRecord &r, const QString &message) const
    {
        m_result->errors << QStringLiteral("%1, línea %2: %3").arg(m_request.csvPath).arg(r.line).arg(message);
    }
    void warn(const CsvRecord &r, const QString &message) const
    {
        m_result->warnings << QStringLiteral("%1, línea %2: %3").arg(m_request.csvPath).arg(r.line).arg(message);
    }
    // A stored word whose own file already holds what the row brings keeps it.
    bool holdsAlready(const QString &programPath, const QByteArray &bytes, const QByteArray &digest) const
    {
        const QString local = localMediaPath(m_request.mediaRoot, programPath);
        return !local.isEmpty() && QFileInfo(local).isFile() && holdsContent(local, bytes, digest);
    }
    void newWord(const CsvRecord &r, Word w, bool ownPicture, bool ownSound);

    const ImportRequest &m_request;
    const ListColumns &m_columns;
    const StoredWords &m_known;
    ImportFolders m_folders;
    ImportPlan m_plan;
    MediaNames m_names;
    ImportResult *m_result;
    QHash<QString, qsizetype> m_seenAt; // pair key -> line
};

void ImportPlanner::row(const CsvRecord &r)
{
    const QString &csv = m_request.csvPath;
    const RowWord checked = checkRowWord(r.fields, m_columns);
    if (checked.blank)
        return;
    if (!checked.problem.isEmpty())
        return bad(r, checked.problem);
    Word w = checked.word;
    const QString key = rules::pairKey(w.nomAy, w.categoria);
    if (m_seenAt.contains(key))
        return bad(r, QStringLiteral("la palabra «%1» de la categoría «%2» ya aparece en la línea %3")
                          .arg(w.nomAy, w.categoria)
                          .arg(m_seenAt[key]));
    m_seenAt.insert(key, r.line);
    // The layer beneath's words are not this import's to change.
    if (m_known.beneath.contains(key)) {
        ++m_result->unchanged;
        m_result->notes << QStringLiteral("%1, línea %2: «%3» (categoría «%4») es una palabra que el juego ya trae; "
                                          "se deja como está")
                               .arg(csv)
                               .arg(r.line)
                               .arg(w.nomAy, w.categoria);
        return;
    }
    const auto found = m_known.stored.constFind(key);
    const Stored *current = found == m_known.stored.cend() ? nullptr : &*found;

    if (const QString problem = fileNamesProblem(checked); !problem.isEmpty())
        return bad(r, problem);
    const Source pictureSource =
        sourceFile(csv, checked.picture, m_request.filesInsideList, QStringLiteral("el dibujo"));
    const Source soundSource = sourceFile(csv, checked.sound, m_request.filesInsideList, QStringLiteral("el sonido"));
    if (!pictureSource.refusal.isEmpty() || !soundSource.refusal.isEmpty())
        return bad(r, QStringLiteral("%1 (palabra «%2»)")
                          .arg(pictureSource.refusal.isEmpty() ? soundSource.refusal : pictureSource.refusal, w.nomAy));
    const QString &picture = pictureSource.file;
    const QString &sound = soundSource.file;
    Fitted fitted;
    if (!picture.isEmpty()) {
        if (const QString problem = pictureProblem(picture, w.nomAy, &fitted); !problem.isEmpty())
            return bad(r, problem);
    } else {
        w.dibujo = current ? current->word.dibujo : standardPicture(w.nomAy);
    }
    QByteArray soundDigest;
    if (!sound.isEmpty()) {
        if (const QString problem = soundProblem(sound, w.nomAy, &soundDigest); !problem.isEmpty())
            return bad(r, problem);
    }
    w.sonido = current ? current->word.sonido : standardSound(w.nomAy);

    if (!picture.isEmpty() && current && holdsAlready(current->word.dibujo, fitted.bytes, {}))
        w.dibujo = current->word.dibujo;
    else if (!picture.isEmpty())
        w.dibujo = m_names.place(m_folders.ownPictureFolder, m_folders.lowerOwnPictures, m_folders.ownPictures, w.nomAy,
                                 picture, fitted.suffix, fitted.bytes, fitted.sharpBytes, {});
    if (!sound.isEmpty() && !(current && holdsAlready(current->word.sonido, {}, soundDigest)))
        w.sonido = m_names.place(m_folders.ownSoundFolder, m_folders.lowerOwnSounds, m_folders.ownSounds, w.nomAy,
                                 sound, QStringLiteral("wav"), {}, {}, soundDigest);
    if (!current)
        return newWord(r, w, !picture.isEmpty(), !sound.isEmpty());
    // A stored word: its files were checked when it came in.
    if (w == current->word) {
        ++m_result->unchanged;
        return;
    }
    for (const QString &before : {current->word.dibujo, current->word.sonido})
        if (before != w.dibujo && before != w.sonido)
            m_result->replacedMedia << before;
    m_plan.updates.append({current->id, w});
}

// A word new to the database: warned about what the game will miss (a menu
// button, a picture, a sound), and given a voice when the request makes one.
void ImportPlanner::newWord(const CsvRecord &r, Word w, bool ownPicture, bool ownSound)
{
    const bool layered = m_folders.layered;
    if (categoryTitle(w.categoria).isEmpty())
        warn(r, QStringLiteral("la categoría «%1» no tiene botón en el menú: «%2» solo aparecerá en el juego "
                               "cuando no se elija ninguna categoría")
                    .arg(w.categoria, w.nomAy));
    if (!ownPicture) {
        const QString local = m_folders.pictures.file(w.dibujo);
        if (!QFileInfo::exists(local) && !m_names.planned(local) &&
            !(layered && QFileInfo::exists(m_folders.lowerPictures.file(w.dibujo))))
            // Named where the game's own pictures are: a layer beneath is that place.
            warn(r, QStringLiteral("no hay dibujo de «%1»; el juego la mostrará sin dibujo").arg(w.nomAy));
    }
    if (!ownSound) {
        const QString local = m_folders.sounds.file(w.sonido);
        if (!QFileInfo::exists(local) && !m_names.planned(local) &&
            !(layered && QFileInfo::exists(m_folders.lowerSounds.file(w.sonido)))) {
            if (m_request.speak) {
                // The voice goes where the row's own files go: the standard
                // name may come with a later word list beneath.
                w.sonido = m_folders.ownSounds + w.nomAy + QStringLiteral(".wav");
                m_names.voice(w.nomAy, m_folders.ownSoundFolder.file(w.sonido));
            } else if (m_request.adviseVoiceOption) {
                warn(r, QStringLiteral("no hay sonido de «%1»; se puede generar con --generar-voz").arg(w.nomAy));
            } else {
                warn(r, QStringLiteral("«%1» no tiene sonido: el juego la mostrará sin voz").arg(w.nomAy));
            }
        }
    }
    m_plan.words.append(w);
}

// Carries out a plan: the media first, so that a word never reaches the
// database before its files; whatever was copied is removed again if the
// import fails. Returns why it failed, or empty.
QString applyPlan(const ImportPlan &plan, const ImportRequest &request, const QString &dbPath, const QString &top)
{
    PendingFiles changes(top, request.groupWritable);
    for (const Copy &c : plan.copies)
        if (QString error = copyFile(c, &changes); !error.isEmpty())
            return error;
    for (const Voice &v : plan.voices)
        if (QString error = makeVoice(v, request.speak, &changes); !error.isEmpty())
            return error;
    // The files take their names together, right before the words that
    // name them.
    if (QString error = changes.putInPlace(); !error.isEmpty())
        return error;
    removeFilesStartingWith(QFileInfo(dbPath).absolutePath(), temporaryPrefix(dbPath), top);
    if (QString error = storeWords(dbPath, temporaryPrefix(dbPath), plan.words, plan.updates, top); !error.isEmpty())
        return error;
    changes.keep();
    return {};
}

// Reads and parses the list, and its heading; false (with the errors in
// `result`) when it cannot be used at all.
bool readList(const QString &csv, QList<CsvRecord> *records, ListColumns *columns, ImportResult *result)
{
    QString error;
    const CsvText text = readCsvFile(csv, &error);
    if (error.isEmpty())
        *records = parseWordList(csv, text, &error);
    if (!error.isEmpty()) {
        result->errors << error;
        return false;
    }
    if (!text.fromUtf8)
        result->notes << QStringLiteral("%1 no está en UTF-8: se leyó como %2 (Latin-1), la codificación de las "
                                        "hojas de cálculo antiguas; revise las letras con tilde en la lista")
                             .arg(csv, text.encoding);
    if (records->isEmpty()) {
        result->errors << QStringLiteral("%1: el archivo está vacío").arg(csv);
        return false;
    }
    // The heading: which column is which (word_list_checks.h).
    *columns = readHeading(records->front().fields);
    for (const QString &problem : columns->problems)
        result->errors << QStringLiteral("%1, línea %2: %3").arg(csv, QString::number(records->front().line), problem);
    return result->ok();
}

// Takes the import's lock: empty, or why it cannot be had.
QString takeLock(ProcessLock &lock, const QString &lockPath, const QString &dbPath)
{
    switch (lock.tryLock(10000)) {
    case ProcessLock::Result::Taken: return {};
    case ProcessLock::Result::Busy:
        return QStringLiteral("otra importación está usando la base de datos «%1»; inténtelo más tarde").arg(dbPath);
    case ProcessLock::Result::NoPermission:
        return QStringLiteral("no se puede escribir en la carpeta de «%1» (¿hace falta sudo?)").arg(dbPath);
    case ProcessLock::Result::NotAFile: return untrustedText(lockPath);
    }
    return {};
}

// Reads the list, plans the import under the lock and carries the plan out.
ImportResult importRows(const ImportRequest &request)
{
    ImportResult result;
    const QString &csv = request.csvPath;
    QList<CsvRecord> records;
    ListColumns columns;
    if (!readList(csv, &records, &columns, &result))
        return result;
    const auto fail = [&](const QString &error) {
        result.errors << error;
        return result;
    };

    const QFileInfo dbInfo(request.databasePath);
    if (!dbInfo.isFile())
        return fail(QStringLiteral("no existe la base de datos de palabras «%1»").arg(request.databasePath));
    const QString dbPath = dbInfo.canonicalFilePath();
    // One import at a time: the lock is held from reading the database to
    // replacing it, and goes with the process if it is killed.
    const QString lockPath = importLockPath(dbPath);
    ProcessLock lock(lockPath,
                     QFileInfo(QFileInfo(dbPath).absolutePath()).permissions().testFlag(QFileDevice::WriteGroup));
    if (QString error = takeLock(lock, lockPath, dbPath); !error.isEmpty())
        return fail(error);
    // Nothing is written in a media folder where someone put a link (or a
    // FIFO) in place of a file or a folder.
    const QString top = request.trustedTop.isEmpty() ? request.mediaRoot : request.trustedTop;
    if (QString error = untrustedEntry(top); !error.isEmpty())
        return fail(error);
    if (QString error = leaveWalMode(dbPath); !error.isEmpty())
        return fail(error);
    StoredWords known;
    QString error;
    if (!readStored(dbPath, &known.stored, &error) ||
        (!request.lowerDatabasePath.isEmpty() && !readExisting(request.lowerDatabasePath, &known.beneath, &error)))
        return fail(error);

    ImportPlanner planner(request, columns, known, &result);
    if (QString refused = planner.refusal(); !refused.isEmpty())
        return fail(refused);
    for (qsizetype i = 1; i < records.size(); ++i)
        planner.row(records[i]);
    if (!result.ok())
        return result;
    const ImportPlan &plan = planner.plan();
    if (plan.words.isEmpty() && plan.updates.isEmpty()) {
        if (result.unchanged == 0)
            result.errors << QStringLiteral("%1: no hay palabras que importar").arg(csv);
        return result;
    }
    if (QString failure = applyPlan(plan, request, dbPath, top); !failure.isEmpty())
        return fail(failure);
    result.added = plan.words.size();
    result.updated = plan.updates.size();
    return result;
}

} // namespace

QString ownMediaName(const QString &programFolder, const QString &nomAy, const QString &suffix,
                     const std::function<bool(const QString &programPath)> &take)
{
    for (int n = 1;; ++n) {
        const QString programPath =
            programFolder + nomAy + (n > 1 ? QStringLiteral("-%1").arg(n) : QString()) + QLatin1Char('.') + suffix;
        if (take(programPath))
            return programPath;
    }
}

ImportResult importWords(const ImportRequest &request)
{
    ImportResult result = importRows(request);
    if (request.listName.isEmpty())
        return result;
    // The list by the name the teacher knows, and the files it names by their
    // names inside its folder (a pack's is a temporary folder of this program's).
    const QString folder = QFileInfo(request.csvPath).absolutePath() + QLatin1Char('/');
    for (QStringList *messages : {&result.errors, &result.warnings, &result.notes})
        for (QString &m : *messages)
            m.replace(request.csvPath, request.listName).replace(folder, QString());
    return result;
}

} // namespace korivanta::wordstore
