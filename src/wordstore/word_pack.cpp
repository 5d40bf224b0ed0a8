/*
 * Writes and reads word packs with libzip. exportPack builds the CSV word list in memory and gives
 * each local picture and sound one name in the pack, unique regardless of case. It writes the
 * list, the extra entries and those files into a hidden temporary archive, then renames that over
 * the target once libzip has closed it. unpackPack opens a pack with consistency checks and walks
 * its entries in order, refusing an unsafe name, link, duplicate, encrypted or oversized entry. It
 * writes each file with O_EXCL into the empty folder; on any refusal it removes everything written
 * there, and the result carries only the error.
 */
#include "wordstore/word_pack.h"

#include "files/atomic_write.h"
#include "files/csv_line.h"
#include "wordstore/csv.h"
#include "wordstore/disk_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>

#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace korivanta::wordstore {

namespace {

// Compared exactly, case included, when unpacking, to pick the word list and its byte bound;
// compared case-folded when reserving names on export.
const QString kWordList = QStringLiteral("palabras.csv");
// Bounds that no class's words come near, and that keep a hostile pack from
// filling the disk: entries, bytes of one file, bytes of all of them.
constexpr zip_int64_t kMostEntries = 10000;
// Applied to the bytes actually read from each entry, not only to the size the archive states; 50
// MB here is 52,428,800 bytes.
constexpr qint64 kMostFileBytes = 50LL * 1024 * 1024;
// Summed over every file entry of one pack as its bytes are read; folder entries add nothing to
// it.
constexpr qint64 kMostTotalBytes = 500LL * 1024 * 1024;

// What a libzip error means for a teacher, in Spanish: libzip's own texts
// are English.
QString zipErrorText(int code)
{
    // Several libzip codes share one text: the three password and encryption codes all say the
    // entry is encrypted, and open, read and seek all become a read error.
    switch (code) {
    case ZIP_ER_CRC: return QStringLiteral("sus datos no coinciden con la suma de control");
    case ZIP_ER_COMPNOTSUPP: return QStringLiteral("usa un método de compresión que no se admite");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD: return QStringLiteral("está cifrado");
    case ZIP_ER_NOZIP: return QStringLiteral("no es un archivo zip");
    case ZIP_ER_INCONS: return QStringLiteral("su índice no coincide con su contenido");
    case ZIP_ER_EOF: return QStringLiteral("se termina antes de tiempo");
    case ZIP_ER_ZLIB: return QStringLiteral("sus datos comprimidos están dañados");
    case ZIP_ER_MEMORY: return QStringLiteral("no hay memoria suficiente");
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK: return QStringLiteral("error de lectura");
    case ZIP_ER_WRITE:
    case ZIP_ER_CLOSE:
    case ZIP_ER_RENAME:
    case ZIP_ER_TMPOPEN: return QStringLiteral("error de escritura");
    // A code not listed keeps its number in the text, so a teacher's report still names it.
    default: return QStringLiteral("error %1 de la biblioteca zip").arg(code);
    }
}

// The error libzip keeps on an open archive, for failures after zip_open succeeded.
QString zipErrorText(zip_t *archive)
{
    return zipErrorText(zip_error_code_zip(zip_get_error(archive)));
}

// The same for one opened entry, whose read errors are kept on the entry rather than on the
// archive.
QString zipErrorText(zip_file_t *entry)
{
    return zipErrorText(zip_error_code_zip(zip_file_get_error(entry)));
}

// zip_discard drops an archive without writing it, so a failed export leaves nothing written by
// libzip; a successful export calls zip_close itself and then releases the pointer.
struct ArchiveCloser {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

// Closes an entry opened by zip_fopen_index when the reading loop is left, whether or not it
// failed.
struct EntryCloser {
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;

// The name a file gets inside the pack: "<folder>/<its own name>", or
// "<stem>-2.<suffix>", ... when another file took that name.
QString packName(const QString &folder, const QString &local, QSet<QString> *taken)
{
    // Called with the canonical path, so stem and suffix are the local file's own;
    // completeBaseName keeps every dot but the last, so "a.b.png" gives stem "a.b" and suffix
    // ".png".
    const QFileInfo info(local);
    const QString stem = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    // Tries numbers from 1, which adds nothing: with "dibujos/gato.png" taken, the next gato.png
    // becomes "dibujos/gato-2.png", then "-3". Names are compared case-folded, matching
    // unpackPack, which refuses entries that differ only in case.
    for (int n = 1;; ++n) {
        const QString name =
            folder + QLatin1Char('/') + stem + (n > 1 ? QStringLiteral("-%1").arg(n) : QString()) + suffix;
        if (!taken->contains(name.toCaseFolded())) {
            taken->insert(name.toCaseFolded());
            return name;
        }
    }
}

// Makes the folders of a relative path under `root`, refusing any that is
// there already as something other than a folder (a file, a link).
QString makeFolders(const QString &root, const QString &relativeFolder)
{
    // Walks the path one part at a time from root, so each folder is checked before the next is
    // made inside it.
    QString at = root;
    for (const QString &part : relativeFolder.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        at += QLatin1Char('/') + part;
        struct stat st;
        // lstat does not follow links, so a link already at that name, even one to a folder, fails
        // S_ISDIR and is refused rather than entered.
        if (::lstat(QFile::encodeName(at).constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                return QStringLiteral("«%1» es a la vez un archivo y una carpeta").arg(part);
            continue;
        }
        // A folder made by an earlier entry passed the lstat check above; mkdir runs only for
        // parts that do not exist yet.
        if (::mkdir(QFile::encodeName(at).constData(), 0755) != 0)
            return QStringLiteral("no se puede crear la carpeta «%1»: %2").arg(at, wordstore::errorText(errno));
    }
    // Empty means every part now exists as a real folder.
    return {};
}

} // namespace

// Stops at the first failure and returns its Spanish text; empty means the pack at packPath has
// been replaced whole.
QString exportPack(const QList<wordstore::Word> &words, const LocalFile &localFile, const QString &packPath,
                   const QList<PackEntry> &extra)
{
    // Refused before anything is written, so packPath is left as it was.
    if (words.isEmpty())
        return QStringLiteral("no hay palabras que exportar");

    // The word list, and the files it names with their names in the pack.
    QString list = QStringLiteral("nom_ay,nom_esp,categoria,dibujo,sonido\n");
    QList<std::pair<QString, QString>> files; // name in the pack, local file
    QHash<QString, QString> nameOf;           // local file -> name in the pack
    // The word list's name and every extra entry's name are reserved first, so a packed file never
    // takes either, in any case.
    QSet<QString> taken{kWordList.toCaseFolded()};
    for (const PackEntry &e : extra)
        taken.insert(e.name.toCaseFolded());
    // Maps a word's program path to its name in the pack, adding the local file to `files` the
    // first time it is seen. An empty result writes an empty field, so a word whose file is
    // missing stays in the list without it.
    const auto packed = [&](const QString &programPath, const QString &folder) -> QString {
        if (programPath.isEmpty() || !localFile)
            return {};
        const QString local = localFile(programPath);
        if (local.isEmpty() || !QFileInfo(local).isFile())
            return {};
        // Keyed by the canonical path, so two words reaching one file through different paths or
        // links share one entry: both pictures resolving to the same gato.png get
        // "dibujos/gato.png" once.
        const QString canonical = QFileInfo(local).canonicalFilePath();
        if (nameOf.contains(canonical))
            return nameOf[canonical];
        const QString name = packName(folder, canonical, &taken);
        nameOf.insert(canonical, name);
        files.append({name, canonical});
        return name;
    };
    for (const wordstore::Word &w : words) {
        const QString picture = packed(w.dibujo, QStringLiteral("dibujos"));
        // Sounds go under "sonido" and pictures under "dibujos"; names are reserved across both in
        // one set.
        const QString sound = packed(w.sonido, QStringLiteral("sonido"));
        list += QStringList{files::csvField(w.nomAy), files::csvField(w.nomEsp), files::csvField(w.categoria),
                            files::csvField(picture), files::csvField(sound)}
                    .join(QLatin1Char(',')) +
                QLatin1Char('\n');
    }
    // listBytes must outlive zip_close below: the buffer source gets its pointer with freep 0, and
    // the archive is written only at close.
    const QByteArray listBytes = list.toUtf8();

    // Written under a hidden name beside the pack, then renamed over it: a
    // reader sees the old pack or the whole new one.
    const QFileInfo target(packPath);
    // Checked first so a missing folder gets its own message instead of a libzip open failure.
    if (!target.absoluteDir().exists())
        return QStringLiteral("no existe la carpeta «%1»").arg(target.absolutePath());
    // A name such as ".clase.korivanta.0a1b2c3d.tmp": the 8 random hex digits keep two exports
    // into one folder apart, and ZIP_EXCL refuses a name that exists anyway.
    const QString temporary = target.absoluteDir().absoluteFilePath(
        QStringLiteral(".%1.%2.tmp")
            .arg(target.fileName())
            .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
    int code = 0;
    Archive archive(zip_open(QFile::encodeName(temporary).constData(), ZIP_CREATE | ZIP_EXCL, &code));
    if (!archive)
        return QStringLiteral("no se puede crear «%1»: %2").arg(temporary, zipErrorText(code));
    // Used for every failure once the archive exists. It takes libzip's reason before discarding
    // the archive, because the reason is gone once the archive is. Then it removes the temporary
    // file.
    const auto failed = [&](const QString &what) {
        const QString reason = zipErrorText(archive.get());
        archive.reset();
        QFile::remove(temporary);
        return QStringLiteral("no se puede escribir el paquete «%1»: %2 (%3)").arg(packPath, what, reason);
    };
    // On success zip_file_add takes ownership of the source; on failure it stays the caller's,
    // hence zip_source_free.
    zip_source_t *source = zip_source_buffer(archive.get(), listBytes.constData(), zip_uint64_t(listBytes.size()), 0);
    if (!source || zip_file_add(archive.get(), kWordList.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
        zip_source_free(source);
        return failed(kWordList);
    }
    // Extra entries keep their names as given, at the top of the pack; their bytes too must live
    // until zip_close.
    for (const PackEntry &e : extra) {
        source = zip_source_buffer(archive.get(), e.bytes.constData(), zip_uint64_t(e.bytes.size()), 0);
        if (!source || zip_file_add(archive.get(), e.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            return failed(e.name);
        }
    }
    for (const auto &[name, local] : files) {
        // Start 0 and length -1 take the whole file, opened by path when the archive is written.
        source = zip_source_file(archive.get(), QFile::encodeName(local).constData(), 0, -1);
        if (!source || zip_file_add(archive.get(), name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            return failed(local);
        }
    }
    // Closing writes the archive (reading the files only now).
    if (zip_close(archive.get()) != 0)
        return failed(QStringLiteral("al cerrarlo"));
    // A successful zip_close has already freed the archive, so the pointer is released instead of
    // discarded a second time.
    archive.release();
    // renameIntoPlace returns an errno-style code, zero on success.
    if (const int failure = files::renameIntoPlace(temporary, target.absoluteFilePath()))
        return QStringLiteral("no se puede escribir el paquete «%1»: %2").arg(packPath, wordstore::errorText(failure));
    return {};
}

// Every refusal has error set and csvPath empty; success has csvPath at palabras.csv inside
// `folder`.
Unpacked unpackPack(const QString &packPath, const QString &folder)
{
    Unpacked result;
    // Messages show only the pack's file name, not its full path.
    const QString pack = QFileInfo(packPath).fileName();
    // Returns a copy of result with the error set and csvPath cleared.
    const auto refuse = [&](const QString &why) {
        result.error = QStringLiteral("el paquete «%1» no se puede importar: %2").arg(pack, why);
        result.csvPath.clear();
        return result;
    };
    const QDir root(folder);
    // Hidden and system entries count, so a folder holding only a dot file is refused. cleanUp
    // later removes everything in the folder, which is why it must start empty.
    if (!root.exists() || !root.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        return refuse(QStringLiteral("la carpeta «%1» no existe o no está vacía").arg(folder));
    if (!QFileInfo(packPath).isFile())
        return refuse(QStringLiteral("no existe el archivo"));
    // libzip reads an empty file as an empty archive.
    if (QFileInfo(packPath).size() == 0)
        return refuse(QStringLiteral("el archivo está vacío"));

    int code = 0;
    // ZIP_CHECKCONS makes libzip compare the archive's index with its contents on opening, so such
    // damage fails here rather than midway.
    Archive archive(zip_open(QFile::encodeName(packPath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!archive) {
        // A zip cut short has lost its directory at the end, yet starts as one.
        QFile head(packPath);
        // Reads only four bytes; a file that cannot be opened counts as not starting like a zip.
        const bool startsAsZip = head.open(QIODevice::ReadOnly) && head.read(4) == QByteArray("PK\x03\x04", 4);
        // ZIP_ER_NOZIP on a file that does start like a zip falls through to the
        // damaged-or-incomplete message.
        if (code == ZIP_ER_NOZIP && !startsAsZip)
            return refuse(QStringLiteral("no es un paquete de palabras (no es un archivo zip)"));
        // A repeated name seen while opening gets its own message; names that differ only in case
        // are caught in the loop below.
        if (code == ZIP_ER_EXISTS)
            return refuse(QStringLiteral("trae dos veces un mismo nombre de archivo"));
        if (code == ZIP_ER_OPEN || code == ZIP_ER_READ)
            return refuse(QStringLiteral("no se puede leer (%1)").arg(zipErrorText(code)));
        return refuse(QStringLiteral("el archivo está dañado o incompleto (%1)").arg(zipErrorText(code)));
    }
    // Counted before anything is written, so more than 10,000 entries leave the folder untouched.
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count > kMostEntries)
        return refuse(QStringLiteral("tiene %1 archivos; un paquete de palabras tiene como mucho %2")
                          .arg(count)
                          .arg(kMostEntries));

    // What was written is removed again when the pack is refused.
    const auto cleanUp = [&] {
        // Removes every entry of the folder, which was empty on arrival, so what goes is what this
        // call wrote.
        for (const QString &entry :
             root.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
            const QString path = root.absoluteFilePath(entry);
            // A link to a folder is removed as a file, so the removal never follows it outside the
            // root.
            if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
                QDir(path).removeRecursively();
            else
                QFile::remove(path);
        }
    };
    // For every failure once writing may have begun; refuse alone serves the failures before it.
    const auto fail = [&](const QString &why) {
        cleanUp();
        return refuse(why);
    };

    // Cleaned, case-folded names: "A/b.png", "a/B.PNG" and "a/./b.png" are one entry, and the
    // second seen is refused.
    QSet<QString> seen;
    qint64 total = 0;
    bool hasList = false;
    for (zip_int64_t i = 0; i < count; ++i) {
        // ZIP_FL_ENC_GUESS hands back the name as UTF-8 after libzip guesses its stored encoding,
        // hence fromUtf8.
        const char *rawName = zip_get_name(archive.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!rawName)
            return fail(QStringLiteral("el archivo está dañado o incompleto"));
        const QString name = QString::fromUtf8(rawName);
        // Taken from the raw name, since cleanPath drops a trailing slash.
        const bool isFolder = name.endsWith(QLatin1Char('/'));
        // Names stay inside the folder: relative, no "..", no drive or
        // backslash that another system would read as a folder.
        const QString clean = QDir::cleanPath(name);
        // Both the raw and the cleaned name are checked: ".." as a part is refused even where
        // cleaning would cancel it, as in "a/../b". A name of "." or "./" would clean to the root
        // itself.
        if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
            name.contains(QLatin1Char(':')) || name.contains(QChar(0)) ||
            name.split(QLatin1Char('/')).contains(QStringLiteral("..")) || clean.startsWith(QLatin1String("../")) ||
            clean == QLatin1String("..") || clean == QLatin1String(".") || QDir::isAbsolutePath(clean))
            return fail(QStringLiteral("el nombre «%1» apunta fuera de su carpeta").arg(name));

        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        // Only entries made on Unix carry a file type, in the upper 16 bits of the external
        // attributes; otherwise, or when they cannot be read, this check is skipped. Example:
        // 0xA1FF0000 shifted by 16 is 0xA1FF, and masked with S_IFMT gives S_IFLNK.
        if (zip_file_get_external_attributes(archive.get(), zip_uint64_t(i), 0, &system, &attributes) == 0 &&
            system == ZIP_OPSYS_UNIX) {
            const mode_t type = (attributes >> 16) & S_IFMT;
            if (type == S_IFLNK)
                return fail(QStringLiteral("«%1» es un enlace simbólico").arg(name));
            // A type of 0 means none was stored and is accepted; devices, pipes and sockets are
            // refused.
            if (type != 0 && type != S_IFREG && type != S_IFDIR)
                return fail(QStringLiteral("«%1» no es un archivo común").arg(name));
            if (type == S_IFDIR && !isFolder)
                return fail(QStringLiteral("«%1» es una carpeta guardada como archivo").arg(name));
        }
        if (seen.contains(clean.toCaseFolded()))
            return fail(QStringLiteral("«%1» está dos veces").arg(name));
        seen.insert(clean.toCaseFolded());

        // A folder entry only makes its folders, under the same lstat check, and writes no file.
        if (isFolder) {
            const QString error = makeFolders(root.absolutePath(), clean);
            if (!error.isEmpty())
                return fail(error);
            continue;
        }
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive.get(), zip_uint64_t(i), 0, &st) != 0)
            return fail(QStringLiteral("el archivo está dañado o incompleto"));
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            return fail(QStringLiteral("«%1» está protegido con contraseña").arg(name));
        // The word list has bounds of its own, far below a file's: a list
        // beyond them is refused before it is unpacked.
        const qint64 mostBytes = clean == kWordList ? kMaxWordListBytes : kMostFileBytes;
        // Only a size libzip knows is checked here; the loop below counts real bytes whether or
        // not one was stated. A picture stating 60 MB is refused before a byte is read, as "ocupa
        // más de 50 MB".
        if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(mostBytes))
            return fail(QStringLiteral("«%1» ocupa más de %2 MB").arg(name).arg(mostBytes / (1024 * 1024)));

        // A file may come before its folder's entry or without one, so its folders are made here
        // too; path() is "." for a name at the top.
        const QString folderPart = QFileInfo(clean).path();
        if (folderPart != QLatin1String(".")) {
            const QString error = makeFolders(root.absolutePath(), folderPart);
            if (!error.isEmpty())
                return fail(error);
        }
        const QString destination = root.absoluteFilePath(clean);
        Entry entry(zip_fopen_index(archive.get(), zip_uint64_t(i), 0));
        if (!entry)
            return fail(QStringLiteral("no se puede leer «%1» (%2)").arg(name, zipErrorText(archive.get())));
        // O_EXCL fails on anything already at the destination, including a folder made by an
        // earlier entry; O_NOFOLLOW does not follow a link in the last part.
        const int fd = ::open(QFile::encodeName(destination).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            // Example: an entry "dibujos/gato.png" followed by a file named "dibujos" finds the
            // folder made for the first.
            if (errno == EEXIST || errno == EISDIR)
                return fail(QStringLiteral("«%1» es a la vez un archivo y una carpeta").arg(name));
            return fail(QStringLiteral("no se puede escribir «%1»: %2").arg(destination, wordstore::errorText(errno)));
        }
        // The bytes are counted as they come: the sizes the archive states
        // may lie.
        qint64 written = 0;
        QString error;
        // 64 KiB per read, held on the stack.
        char buffer[64 * 1024];
        for (;;) {
            // zip_fread returns the bytes read, 0 at the end of the entry, or -1 on a read or
            // checksum error, whose reason is kept on the entry.
            const zip_int64_t n = zip_fread(entry.get(), buffer, sizeof buffer);
            if (n < 0) {
                error =
                    QStringLiteral("el archivo está dañado o incompleto (%1: %2)").arg(name, zipErrorText(entry.get()));
                break;
            }
            if (n == 0)
                break;
            // Both counts grow before the checks, so the block that passes a bound is refused and
            // never written.
            written += n;
            total += n;
            if (written > mostBytes) {
                error = QStringLiteral("«%1» ocupa más de %2 MB").arg(name).arg(mostBytes / (1024 * 1024));
                break;
            }
            if (total > kMostTotalBytes) {
                error = QStringLiteral("sus archivos ocupan más de %1 MB").arg(kMostTotalBytes / (1024 * 1024));
                break;
            }
            // writeAll returns an errno-style code, 0 when all n bytes reached the file.
            if (const int failure = files::writeAll(fd, buffer, n))
                error = QStringLiteral("no se puede escribir «%1»: %2").arg(destination, wordstore::errorText(failure));
            if (!error.isEmpty())
                break;
        }
        ::close(fd);
        // A partial file is removed by cleanUp with everything else.
        if (!error.isEmpty())
            return fail(error);
        // Only an entry named exactly palabras.csv at the top counts; "Palabras.csv" or one inside
        // a folder does not.
        if (clean == kWordList)
            hasList = true;
    }
    if (!hasList)
        return fail(QStringLiteral("no trae la lista de palabras «%1»").arg(kWordList));
    result.csvPath = root.absoluteFilePath(kWordList);
    return result;
}

} // namespace korivanta::wordstore
