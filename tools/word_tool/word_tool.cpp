/*
 * Runs the korivanta-palabras command line. run() parses the arguments into Options and prints the
 * help or the version when asked. Otherwise it builds a Context holding the options, the database
 * path (--base or the game's installed one), whether that database is one's own, and the school's
 * word store. It then gives up root for the folders the chosen command touches, and only after
 * that looks the command up in kCommands. Each command function checks its own positional
 * arguments and returns 0 when done, 1 when it failed and 2 on wrong usage, writing Spanish
 * messages to out and err.
 */
#include "word_tool/word_tool.h"

#include "classroom/record_file.h"
#include "word_tool/avance_command.h"

#include "rules/category_table.h"
#include "rules/grapheme_search.h"
#include "rules/media_files.h"
#include "rules/media_paths.h"
#include "rules/word_rules.h"
#include "wordstore/class_pack.h"
#include "wordstore/classroom_store.h"
#include "wordstore/import_counts.h"
#include "wordstore/root_drop.h"
#include "wordstore/school_store.h"
#include "wordstore/word_import.h"
#include "wordstore/word_pack.h"
#include "wordstore/word_voice.h"
#include "wordstore/words_db.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

namespace korivanta::wordtool {

// The tool is a thin layer over the word store.
using namespace wordstore;

namespace {

// The placeholders are filled by helpText() by number, not by position in the text: %1 the
// category keys, %2 the default database and %3 the school's folder. So %3 may come first in the
// text.
const char kHelp[] = R"(korivanta-palabras: las palabras del juego KORIVANTA

Uso:
  korivanta-palabras listar [--base RUTA]
      Muestra las categorías y sus palabras (aymara — castellano), en el orden
      en que el juego las presenta: las del juego y, después, las de la
      escuela, marcadas con «(escuela)».

  korivanta-palabras importar ARCHIVO.csv [--generar-voz]
      Agrega las palabras de un archivo CSV a las palabras de la escuela, que
      se guardan aparte de los archivos del juego y se conservan al
      reinstalarlo o actualizarlo:
          %3
      Para escribir allí hay que ser del grupo korivanta (el administrador lo
      da con «sudo adduser USUARIO korivanta»; vale desde el próximo inicio de
      sesión) o usar sudo. La primera línea del archivo es
          nom_ay,nom_esp,categoria,dibujo,sonido
      El archivo puede estar en UTF-8 (con o sin BOM) o en Windows-1252
      (Latin-1), con las columnas separadas por comas, punto y coma o
      tabuladores, como lo guarda una hoja de cálculo.
      Una lista tiene como mucho 50000 palabras y ocupa como mucho 10 MB.
      Las columnas dibujo y sonido son optativas: si una fila trae un archivo
      (un dibujo BMP, GIF, JPEG o PNG; un sonido WAV, FLAC, OGG, AIFF, MP3...),
      se copia a la carpeta de la escuela como escuela/dibujos/<palabra>.<ext>
      o escuela/sonido/<palabra>.wav (o <palabra>-2.<ext>, ... si ese nombre
      ya lo usa otro archivo). Un dibujo que no tiene la forma del marco del
      juego se centra en un lienzo de esa forma, sin deformarlo. Un sonido se
      guarda como lo reproduce el juego: WAV PCM de 16 bits (uno que no lo es
      se convierte a un canal y, si hace falta, a otra frecuencia de
      muestreo); uno que dura más de 30 segundos, está cortado o no se puede
      leer como sonido se rechaza. Una ruta
      relativa se toma desde la carpeta del archivo CSV. Sin archivo, la
      palabra usa dibujos/<palabra>.bmp y sonido/palabras/<palabra>.wav.
      Cada palabra debe poder escribirse con las 32 teclas del juego (el
      apóstrofo ’ o ʼ se guarda como el ' del teclado), y su
      categoría debe ser una de estas:
          %1
      (cuerpo, ave, alimento y hogar no tienen botón en el menú: sus palabras
      solo aparecen en el juego cuando no se elige ninguna categoría).
      La categoría vale también como la dice el menú, en singular o plural,
      con o sin mayúsculas y tildes (Animales, Insecto, COLORES). Los títulos
      de las columnas valen también en castellano (Palabra, Castellano,
      Categoría, Imagen, Audio o Voz). Las filas en blanco se saltan.
      Una lista se puede importar otra vez: una palabra que ya está entre las
      de la escuela, en la misma categoría, se actualiza con su fila (la
      palabra en castellano y, si la fila los trae, el dibujo y el sonido);
      una que ya trae el juego queda como estaba. Al final se dice cuántas se
      agregaron, cuántas se actualizaron y cuántas quedaron como estaban.
      Si alguna fila tiene un error, no se importa nada: se muestran todas las
      filas con error y su número de línea.
      --generar-voz  genera con la voz sintética el sonido de cada palabra que
                     no tiene uno (necesita espeak-ng y sox).

  korivanta-palabras importar ARCHIVO.csv --base RUTA [--medios CARPETA] [--generar-voz]
      Agrega las palabras directamente a la base de datos RUTA y sus dibujos y
      sonidos a la carpeta de medios (para preparar una base de datos propia).

  korivanta-palabras exportar ARCHIVO.korivanta [--categoria CLAVE] [PALABRA ...]
      Guarda palabras, con sus dibujos y sonidos, en un paquete de palabras
      (un archivo .korivanta, que es un zip con la lista palabras.csv y los
      archivos que nombra), para llevarlas a las otras computadoras del aula
      con «importar». Sin PALABRA, guarda todas las palabras de la escuela (las
      que agregaron los docentes; las del juego ya están en cada computadora);
      con una o más PALABRA (en aymara), solo esas, en todas sus categorías.
      --categoria CLAVE  solo las palabras de esa categoría.
      Con --base, las palabras se toman de esa base de datos (todas, o las
      nombradas) y sus archivos de la carpeta de medios.

  korivanta-palabras importar ARCHIVO.korivanta [--generar-voz]
      Agrega las palabras de un paquete de palabras, con los mismos controles
      que un archivo CSV (también con --base y --medios). Un archivo que
      termina en .korivanta o que es un zip se lee como paquete; se rechaza el
      que trae nombres que salen de su carpeta, enlaces, archivos de más de
      50 MB (500 MB en total) o no trae palabras.csv.

  korivanta-palabras componer
      Vuelve a componer las palabras que lee el juego: las del juego y, después,
      las de la escuela (una palabra de la escuela que el juego ya trae en la
      misma categoría queda fuera). Se hace sola después de cada importación y
      al instalar o actualizar el juego; sirve tras restaurar una copia de la
      carpeta de la escuela.

  korivanta-palabras voz PALABRA [--salida ARCHIVO.wav]
      Genera el sonido de una palabra aymara con la voz sintética del juego
      (por omisión en PALABRA.wav, en la carpeta actual).

  korivanta-palabras avance
      Muestra lo que jugó cada alumno en esta cuenta de esta computadora (y el
      avance que se importó en ella): cuántas palabras y jugadas, cuántas
      salieron sin error, con errores o se perdieron, las palabras aprendidas (dos
      veces seguidas sin error desde su último error) y las que practica, y
      sus errores por familia de grafemas (k / kh / k', a / ä, ...).

  korivanta-palabras avance exportar ARCHIVO
      Guarda una copia del archivo de avance de esta cuenta en ARCHIVO, para
      llevarla a la computadora del docente (en el editor, «Avance de la
      clase», «Importar avance…»). Un ARCHIVO que ya existe solo se reemplaza
      si es un archivo de avance.

  korivanta-palabras avance borrar NOMBRE
      Borra de esta cuenta todas las jugadas del alumno NOMBRE.

Opciones:
  --base RUTA        una base de datos de palabras (diccionario.mdb) en lugar
                     de las palabras del juego y de la escuela; las del juego
                     instalado junto a este programa están en
                     %2
  --categoria CLAVE  con exportar: solo las palabras de esa categoría.
  --medios CARPETA   con --base: la carpeta de medios (la que contiene dibujos/
                     y sonido/); por omisión, la carpeta de la base de datos.
  -h, --ayuda, --help  muestra esta ayuda.
  --version          muestra la versión del programa.

Si el juego está abierto mientras se importa, las palabras nuevas aparecen la
próxima vez que se abra.
)";

// command is the first positional argument and positional holds the ones after it. A string option
// that was not given stays empty, which is how the commands tell "not given".
struct Options {
    QString command;
    QStringList positional;
    QString base, media, output, category;
    bool generateVoice = false;
    bool help = false;
    bool version = false;
};

// The tool's options for QCommandLineParser. Their descriptions are the
// tool's own help text (kHelp), which it prints itself: the parser's built-in
// help and version options would answer in English.
struct ToolOptions {
    // The three names let -h, --ayuda and --help all set the same option. Under
    // ParseAsLongOptions, -ayuda works as well.
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("ayuda"), QStringLiteral("help")},
                            QStringLiteral("muestra esta ayuda.")};
    QCommandLineOption version{QStringLiteral("version"), QStringLiteral("muestra la versión del programa.")};
    // A non-empty value name is what makes an option take a value. refusal() relies on it to tell
    // valued options from switches.
    QCommandLineOption base{QStringLiteral("base"), QStringLiteral("una base de datos de palabras"),
                            QStringLiteral("RUTA")};
    QCommandLineOption media{QStringLiteral("medios"), QStringLiteral("con --base: la carpeta de medios"),
                             QStringLiteral("CARPETA")};
    QCommandLineOption output{QStringLiteral("salida"), QStringLiteral("con voz: el archivo WAV"),
                              QStringLiteral("ARCHIVO.wav")};
    QCommandLineOption category{QStringLiteral("categoria"),
                                QStringLiteral("con exportar: solo las palabras de esa categoría"),
                                QStringLiteral("CLAVE")};
    QCommandLineOption generateVoice{QStringLiteral("generar-voz"),
                                     QStringLiteral("genera con la voz sintética los sonidos que faltan")};

    // The one list that both the parser and refusal() use. An option added here is both accepted
    // and understood when refusing.
    QList<QCommandLineOption> all() const { return {help, version, base, media, output, category, generateVoice}; }
};

// Why the parser refused the arguments, in the tool's words: the first
// argument, in order, that names no option ("opción desconocida «--x»", also
// a switch given a value), or a valued option at the end without its value.
QString refusal(const QStringList &arguments, const ToolOptions &options)
{
    // Walks the arguments the way the parser reads them, so the argument it names is the one that
    // made parsing fail.
    const QList<QCommandLineOption> all = options.all();
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        // After "--" every argument is positional, so nothing after it can be a bad option.
        if (a == QLatin1String("--"))
            break;
        // Plain words and a lone "-" are positional and are never refused.
        if (!a.startsWith(QLatin1Char('-')) || a == QLatin1String("-"))
            continue;
        const qsizetype eq = a.indexOf(QLatin1Char('='));
        const QString dashed = eq < 0 ? a : a.left(eq);
        // One or two dashes name the same option, matching ParseAsLongOptions. For example
        // "-base=f" gives dashed "-base" and name "base".
        const QString name = dashed.mid(dashed.startsWith(QLatin1String("--")) ? 2 : 1);
        const auto option = std::find_if(all.cbegin(), all.cend(),
                                         [&](const QCommandLineOption &o) { return o.names().contains(name); });
        if (option == all.cend())
            return QStringLiteral("opción desconocida «%1»").arg(a);
        const bool valued = !option->valueName().isEmpty();
        // A switch given "=value", such as "--ayuda=1", is refused as unknown.
        if (!valued && eq >= 0)
            return QStringLiteral("opción desconocida «%1»").arg(a);
        if (valued && eq < 0) {
            // A valued option as the last argument, with no "=", has nothing left to take as its
            // value.
            if (i + 1 >= arguments.size())
                return QStringLiteral("falta el valor de %1").arg(dashed);
            // Skips the argument the option takes as its value, so that value is not checked as an
            // option.
            ++i;
        }
    }
    // Fallback when the walk finds no specific argument to blame.
    return QStringLiteral("opciones no válidas");
}

// Parses the arguments; an error message, or empty.
QString parse(const QStringList &arguments, Options *o)
{
    const ToolOptions options;
    QCommandLineParser parser;
    // Makes single-dash words such as -base and -medios read as the long options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(options.all());
    // QCommandLineParser treats the first element as the program name, so one is put in front of
    // the tool's arguments.
    if (!parser.parse(QStringList{QStringLiteral("korivanta-palabras")} + arguments))
        return refusal(arguments, options);
    o->help = parser.isSet(options.help);
    o->version = parser.isSet(options.version);
    o->generateVoice = parser.isSet(options.generateVoice);
    o->base = parser.value(options.base);
    o->media = parser.value(options.media);
    o->output = parser.value(options.output);
    o->category = parser.value(options.category);
    o->positional = parser.positionalArguments();
    // The first positional argument chooses the command; the rest stay as that command's own
    // arguments.
    if (!o->positional.isEmpty())
        o->command = o->positional.takeFirst();
    return {};
}

// The game's installed word database, found from the folder of this executable through MediaPaths.
QString defaultDatabase(const QString &executableDir)
{
    return MediaPaths(MediaPaths::locateDriveC(executableDir)).resolve(QString::fromUtf16(kDatabasePath));
}

// Fills kHelp's three placeholders at run time, because the paths depend on where the executable
// is installed.
QString helpText(const QString &executableDir)
{
    return QString::fromUtf8(kHelp).arg(wordstore::categoryKeys().join(QStringLiteral(", ")),
                                        defaultDatabase(executableDir),
                                        wordstore::StorePaths::locate(executableDir).schoolDir);
}

// Lists the words of a database; the words whose (nom_ay, categoria) is in
// `school` are marked as the school's.
int list(const QString &dbPath, QTextStream &out, QTextStream &err, const QSet<QString> &school = {})
{
    // Checked before opening, so a wrong path gets its own message rather than a database error.
    if (!QFileInfo(dbPath).isFile()) {
        err << QStringLiteral("korivanta-palabras: no existe la base de datos de palabras «%1»\n").arg(dbPath);
        return 1;
    }
    int status = 0;
    {
        // db is declared after connection, so it is destroyed first at the end of the block,
        // before the status is returned.
        wordstore::Connection connection(dbPath, true);
        QSqlDatabase db = connection.db();
        // Each category's words through the game's own query, so they come in the game's order.
        const auto words = [&](const QString &query, QList<QStringList> *rows) {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            // A query that fails to run means the file lacks the game's table or columns, and it
            // is reported as not being a game word database.
            if (!q.exec(query)) {
                err << QStringLiteral("korivanta-palabras: «%1» no es una base de datos de palabras del juego (%2)\n")
                           .arg(dbPath, wordstore::errorText(q.lastError()));
                return false;
            }
            const int ay = q.record().indexOf(QStringLiteral("nom_ay"));
            const int esp = q.record().indexOf(QStringLiteral("nom_esp"));
            const int cat = q.record().indexOf(QStringLiteral("categoria"));
            while (q.next())
                // What another program wrote is shown, never sent to the
                // terminal as control characters.
                rows->append({wordstore::printable(q.value(ay).toString().normalized(QString::NormalizationForm_C)),
                              wordstore::printable(q.value(esp).toString().normalized(QString::NormalizationForm_C)),
                              wordstore::printable(q.value(cat).toString())});
            // next() returning false does not tell the end of the rows from a read error, so the
            // error is checked after the loop.
            if (q.lastError().isValid()) {
                err << QStringLiteral("korivanta-palabras: no se puede leer la base de datos «%1» (%2)\n")
                           .arg(dbPath, wordstore::errorText(q.lastError()));
                return false;
            }
            return true;
        };
        // The lambda only captures db; the queries work because they run after this open succeeds.
        if (QString why; !connection.open(&why)) {
            err << QStringLiteral("korivanta-palabras: no se puede abrir «%1» (%2)\n").arg(dbPath, why);
            status = 1;
        } else {
            out << QStringLiteral("Base de datos: %1\n").arg(dbPath);
            const QStringList keys = wordstore::categoryKeys();
            // Entries of kCategories without a key have no words of their own to list and are
            // skipped.
            for (const Category &c : kCategories) {
                if (!c.key)
                    continue;
                QList<QStringList> rows;
                // The first failed query stops the listing, and the command exits with 1.
                if (!words(categorySelect(c).text, &rows)) {
                    status = 1;
                    break;
                }
                const QString key = QString::fromUtf16(c.key);
                // Heading per category. For example, key "k" with title "T" and one word prints "k
                // (menú: T) — 1 palabra"; without a title it prints "(sin botón en el menú)".
                out << QStringLiteral("\n%1%2 — %3 %4\n")
                           .arg(key, c.title ? QStringLiteral(" (menú: %1)").arg(QString::fromUtf16(c.title))
                                             : QStringLiteral(" (sin botón en el menú)"))
                           .arg(rows.size())
                           .arg(rows.size() == 1 ? QStringLiteral("palabra") : QStringLiteral("palabras"));
                // A word is marked as the school's when its (nom_ay, categoria) pair key is in
                // `school`.
                for (const QStringList &r : rows)
                    out << QStringLiteral("  %1 — %2%3\n")
                               .arg(r[0], r[1],
                                    school.contains(rules::pairKey(r[0], r[2])) ? QStringLiteral(" (escuela)")
                                                                                : QString());
            }
            // Words whose key is none of the nine: only the query of all words finds them.
            QList<QStringList> all;
            // The query for an empty category returns every word. Only rows whose category is not
            // one of the keys are kept, since the per-category queries did not show them.
            if (status == 0 && words(categorySelect(QString()).text, &all)) {
                QList<QStringList> others;
                for (const QStringList &r : all)
                    if (!keys.contains(r[2]))
                        others << r;
                if (!others.isEmpty()) {
                    out << QStringLiteral("\notras categorías (solo se ven sin elegir categoría)\n");
                    for (const QStringList &r : others)
                        out << QStringLiteral("  %1 — %2 (categoría «%3»)%4\n")
                                   .arg(r[0], r[1], r[2],
                                        school.contains(rules::pairKey(r[0], r[2])) ? QStringLiteral(" (escuela)")
                                                                                    : QString());
                }
            } else if (status == 0) {
                status = 1;
            }
        }
    }
    return status;
}

// Prints messages, the first `limit` of them and how many more there are.
void printSome(QTextStream &err, const QString &prefix, const QStringList &messages, qsizetype limit)
{
    // With 25 messages and a limit of 20, prints 20 lines and then "… y 5 más", each line with the
    // prefix.
    for (qsizetype i = 0; i < messages.size() && i < limit; ++i)
        err << prefix << messages[i] << '\n';
    if (messages.size() > limit)
        err << prefix << QStringLiteral("… y %1 más\n").arg(messages.size() - limit);
}

// A word pack rather than a CSV file: the pack's ending, or a zip's first bytes.
bool isPack(const QString &path)
{
    // The .korivanta ending is enough, in any letter case, whatever the content.
    if (path.endsWith(QLatin1String(".korivanta"), Qt::CaseInsensitive))
        return true;
    QFile f(path);
    // Otherwise the first four bytes of a zip local header decide. A file that cannot be opened or
    // is shorter than four bytes is read as CSV.
    return f.open(QIODevice::ReadOnly) && f.read(4) == QByteArray("PK\x03\x04", 4);
}

// What every command works with: the parsed options, where the words are and
// where its messages go.
struct Context {
    const Options &o;
    const QString &executableDir;
    QTextStream &out;
    QTextStream &err;
    // Used by listar as the fallback, and by the other commands only when ownDatabase is set.
    QString dbPath;   // --base, or the game's installed words
    // Also true when only --medios is given, in which case dbPath is the game's installed
    // database.
    bool ownDatabase; // --base or --medios: a database of one's own, not the school's words
    // The store is created in run() and outlives every command that gets this Context.
    wordstore::SchoolStore &store;

    // Exit status 2, with a hint that points to the help.
    int wrongUsage(const QString &message) const
    {
        err << QStringLiteral("korivanta-palabras: %1\nPruebe «korivanta-palabras --ayuda».\n").arg(message);
        return 2;
    }
    // Exit status 1, for a command that was used right but could not be done.
    int failed(const QString &message) const
    {
        err << QStringLiteral("korivanta-palabras: %1\n").arg(message);
        return 1;
    }
    // --medios when given; otherwise the folder that holds the database file.
    QString mediaRoot() const { return o.media.isEmpty() ? QFileInfo(dbPath).absolutePath() : o.media; }
};

// listar: the words the game shows, the school's marked.
int listCommand(const Context &c)
{
    // listar takes no words after it; option values are not positional, so --base still works.
    if (!c.o.positional.isEmpty())
        return c.wrongUsage(QStringLiteral("«listar» no lleva más argumentos"));
    // One's own database is listed as is, with no school marks.
    if (c.ownDatabase)
        return list(c.dbPath, c.out, c.err);
    // What the game reads: the composed words once the school has its own.
    const QString composed = c.store.paths().composedDatabase();
    // `school` keeps only school words that the game does not already have in the same category,
    // because compose leaves those out. The others would show as the game's.
    QSet<QString> school, package;
    QString error;
    for (const wordstore::Word &w : c.store.packageWords(&error))
        package.insert(rules::pairKey(w.nomAy, w.categoria));
    const QList<wordstore::SchoolWord> schoolWords = c.store.schoolWords(&error);
    // A store error is reported, but the listing still goes on with what was read.
    if (!error.isEmpty())
        c.err << QStringLiteral("korivanta-palabras: %1\n").arg(error);
    for (const wordstore::SchoolWord &s : schoolWords)
        if (!package.contains(rules::pairKey(s.word.nomAy, s.word.categoria)))
            school.insert(rules::pairKey(s.word.nomAy, s.word.categoria));
    // Without a composed file the game reads its installed database, so that one is listed
    // instead.
    const bool composedThere = QFileInfo::exists(composed);
    const int status = list(composedThere ? composed : c.dbPath, c.out, c.err, school);
    // The school's folder and word count are printed only after a listing that worked.
    if (status == 0)
        c.out << QStringLiteral("\nPalabras de la escuela (%1): %2\n")
                     .arg(c.store.paths().schoolDir)
                     .arg(schoolWords.size());
    return status;
}

// componer: the words the game reads made again from the game's and the school's.
int composeCommand(const Context &c)
{
    // componer always works on the school's words, so --base and --medios are refused, with the
    // same message as extra arguments.
    if (!c.o.positional.isEmpty() || c.ownDatabase)
        return c.wrongUsage(QStringLiteral("«componer» no lleva más argumentos"));
    const QString error = c.store.compose();
    if (!error.isEmpty())
        return c.failed(error);
    // After a compose that worked, a missing composed file means the school has no words of its
    // own, and the game reads its installed database.
    if (QFileInfo::exists(c.store.paths().composedDatabase()))
        c.out << QStringLiteral("Palabras del juego y de la escuela compuestas en %1\n")
                     .arg(c.store.paths().composedDatabase());
    else
        c.out << QStringLiteral("La escuela no tiene palabras propias: el juego lee las suyas de %1\n")
                     .arg(c.store.paths().packageDatabase());
    return 0;
}

// importar: a word list or a word pack into the school's words (or --base).
int importCommand(const Context &c)
{
    // Exactly one positional argument: the CSV file or the pack.
    if (c.o.positional.size() != 1)
        return c.wrongUsage(QStringLiteral("«importar» lleva un archivo CSV o un paquete de palabras"));
    // Starts as the argument itself and is replaced by the unpacked word list when the file is a
    // pack.
    ImportRequest request;
    request.csvPath = c.o.positional.front();
    // A pack is unpacked into a folder of its own and its word list
    // imported as a CSV file is; messages name the pack, not that folder.
    QTemporaryDir unpacked;
    const QString pack = c.o.positional.front();
    const bool fromPack = isPack(pack);
    if (fromPack) {
        // The unpack step needs the temporary folder; without it nothing is read.
        if (!unpacked.isValid())
            return c.failed(QStringLiteral("no se puede crear una carpeta temporal: %1").arg(unpacked.errorString()));
        // A pack that is refused while unpacking imports nothing. Its error is printed with the
        // same closing line as a failed import.
        const wordstore::Unpacked u = wordstore::unpackPack(pack, unpacked.path());
        if (!u.error.isEmpty()) {
            c.err << QStringLiteral("error: ") << u.error << '\n' << QStringLiteral("No se importó ninguna palabra.\n");
            return 1;
        }
        request.csvPath = u.csvPath;
    }
    // The pack as the teacher named it: never the folder it was unpacked into.
    const QString listName = fromPack ? QStringLiteral("paquete %1").arg(QFileInfo(pack).fileName()) : QString();
    // Puts the pack's name in place of the temporary folder in every message. For example
    // "<tmp>/dibujos/a.png" becomes "<pack>/dibujos/a.png".
    const auto named = [&](QString message) { return fromPack ? message.replace(unpacked.path(), pack) : message; };
    request.listName = listName;
    request.adviseVoiceOption = true;
    request.databasePath = c.dbPath;
    request.mediaRoot = c.mediaRoot();
    // The voice tools are checked before the import starts, so a missing tool fails before any
    // word is written.
    if (c.o.generateVoice) {
        const QString script = findVoiceScript(c.executableDir);
        const QString missing = voiceMissing(script);
        if (!missing.isEmpty())
            return c.failed(missing);
        // Captures the script path by value, so the callback keeps working after this block ends.
        request.speak = [script](const QString &word, const QString &wav) { return speakWord(script, word, wav); };
    }
    // For a pack, the files the word list names are looked for inside the unpacked folder.
    request.filesInsideList = fromPack;
    // Only importWords gets the whole request. The store's import takes its own paths, so
    // databasePath and mediaRoot serve only the --base and --medios case.
    ImportResult result = c.ownDatabase ? importWords(request)
                                        : c.store.importCsv(request.csvPath, request.speak, fromPack, listName, true);
    // Renaming is done in all three lists before anything is printed.
    for (QStringList *messages : {&result.notes, &result.errors, &result.warnings})
        for (QString &m : *messages)
            m = named(m);
    for (const QString &n : result.notes)
        c.err << QStringLiteral("nota: ") << n << '\n';
    // On any error, every row's error is printed and the closing line says that nothing changed.
    if (!result.ok()) {
        for (const QString &e : result.errors)
            c.err << QStringLiteral("error: ") << e << '\n';
        c.err << (c.ownDatabase ? QStringLiteral("No se importó ninguna palabra: la base de datos y las carpetas de "
                                                 "los dibujos y sonidos no cambiaron.\n")
                                : QStringLiteral("No se importó ninguna palabra: las palabras de la escuela no "
                                                 "cambiaron.\n"));
        return 1;
    }
    // At most 20 warnings, then how many more there are.
    printSome(c.err, QStringLiteral("aviso: "), result.warnings, 20);
    // Warnings go to err before the summary goes to out, so they come first when both streams
    // share a terminal.
    c.err.flush();
    const QString where =
        c.ownDatabase ? c.dbPath : QStringLiteral("Palabras de la escuela (%1)").arg(c.store.paths().schoolDir);
    c.out << QStringLiteral("%1: %2.\n").arg(where, importCounts(result.added, result.updated, result.unchanged));
    // A pack made by a school with a class brings the class list and settings too.
    if (fromPack && !c.ownDatabase) {
        bool brought = false;
        if (const QString error = wordstore::importPackedClass(c.store, unpacked.path(), &brought); !error.isEmpty())
            return c.failed(QStringLiteral("la clase del paquete no se guardó: %1").arg(error));
        if (brought)
            c.out << QStringLiteral("La lista de la clase y los ajustes del aula son ahora los del paquete.\n");
    }
    return 0;
}

// exportar: words, with their pictures and sounds, into a word pack.
int exportCommand(const Context &c)
{
    const Options &o = c.o;
    if (o.positional.isEmpty())
        return c.wrongUsage(QStringLiteral("«exportar» lleva el nombre del paquete (ARCHIVO.korivanta)"));
    // The category must be one of the keys exactly as categoryKeys() gives them.
    if (!o.category.isEmpty() && !wordstore::categoryKeys().contains(o.category))
        return c.wrongUsage(QStringLiteral("la categoría «%1» no existe (las categorías son: %2)")
                                .arg(o.category, wordstore::categoryKeys().join(QStringLiteral(", "))));
    const QString packPath = o.positional.front();
    QSet<QString> wanted;
    // The named words and the stored ones both go through rules::keyboardWord, so they are
    // compared in the same form.
    for (const QString &w : o.positional.mid(1))
        wanted.insert(rules::keyboardWord(w));
    // The words: the school's (or the given database's), then those asked for.
    QList<wordstore::Word> words;
    QString error;
    wordstore::LocalFile localFile;
    // With one's own database, words come from that file and their media from mediaRoot. Otherwise
    // they are the school's words, and the store finds their files.
    if (c.ownDatabase) {
        if (!QFileInfo(c.dbPath).isFile())
            return c.failed(QStringLiteral("no existe la base de datos de palabras «%1»").arg(c.dbPath));
        wordstore::readWords(c.dbPath, &words, &error);
        localFile = [mediaRoot = c.mediaRoot()](const QString &programPath) {
            return localMediaPath(mediaRoot, programPath);
        };
    } else {
        for (const wordstore::SchoolWord &s : c.store.schoolWords(&error))
            words.append(s.word);
        // Captures the store by reference; it outlives exportPack, which calls this.
        localFile = [&store = c.store](const QString &programPath) { return store.localFile(programPath); };
    }
    if (!error.isEmpty())
        return c.failed(error);
    QList<wordstore::Word> chosen;
    QSet<QString> found;
    // A word is kept when it passes the category filter and, if words were named, is one of them.
    // A word in several categories is kept once for each.
    for (const wordstore::Word &w : words) {
        const QString nomAy = rules::keyboardWord(w.nomAy);
        if ((o.category.isEmpty() || w.categoria == o.category) && (wanted.isEmpty() || wanted.contains(nomAy))) {
            chosen.append(w);
            found.insert(nomAy);
        }
    }
    const QString source = c.ownDatabase ? QStringLiteral("la base de datos «%1»").arg(c.dbPath)
                                         : QStringLiteral("las palabras de la escuela");
    const QString inCategory = o.category.isEmpty() ? QString() : QStringLiteral(", categoría «%1»").arg(o.category);
    QStringList missing;
    // Every named word must have matched under the category filter too. For example, "--categoria
    // X a b" with only a in X fails, naming «b».
    for (const QString &w : o.positional.mid(1))
        if (!found.contains(rules::keyboardWord(w)))
            missing << QStringLiteral("«%1»").arg(w);
    if (!missing.isEmpty())
        return c.failed(
            QStringLiteral("%1 no está en %2%3").arg(missing.join(QStringLiteral(", ")), source, inCategory));
    // No words selected at all, e.g. a school with no words of its own and no names given.
    if (chosen.isEmpty())
        return c.failed(QStringLiteral("no hay palabras que exportar en %1%2").arg(source, inCategory));
    // The school's class goes with the school's words.
    QList<wordstore::PackEntry> classEntries;
    // Only the school's words carry the class list and settings; a pack made from one's own
    // database has none.
    if (!c.ownDatabase) {
        classEntries = wordstore::classPackEntries(wordstore::readClassroom(c.store.paths(), &error));
        if (!error.isEmpty())
            return c.failed(error);
    }
    error = wordstore::exportPack(chosen, localFile, packPath, classEntries);
    if (!error.isEmpty())
        return c.failed(error);
    // Singular message for one word, plural otherwise.
    c.out << (chosen.size() == 1 ? QStringLiteral("Se exportó 1 palabra a %1\n").arg(packPath)
                                 : QStringLiteral("Se exportaron %1 palabras a %2\n").arg(chosen.size()).arg(packPath));
    return 0;
}

// voz: one word spoken by the synthetic voice into a WAV file.
int voiceCommand(const Context &c)
{
    if (c.o.positional.size() != 1)
        return c.wrongUsage(QStringLiteral("«voz» lleva una palabra"));
    // NFC first, so the spelling check and the file name see composed letters.
    const QString word = c.o.positional.front().normalized(QString::NormalizationForm_C);
    const QString spelling = wordstore::spellingProblem(word);
    // An empty word has no spelling problem to show, so its message ends with no ": …" part.
    if (word.isEmpty() || !spelling.isEmpty())
        return c.failed(QStringLiteral("la palabra «%1» no se puede escribir con el teclado%2")
                            .arg(word, spelling.isEmpty() ? QString() : QStringLiteral(": ") + spelling));
    // By default the file is named after the word, in the current folder.
    const QString output = c.o.output.isEmpty() ? word + QStringLiteral(".wav") : c.o.output;
    const QString error = speakWord(findVoiceScript(c.executableDir), word, output);
    if (!error.isEmpty())
        return c.failed(error);
    c.out << QStringLiteral("Voz de «%1» guardada en %2\n").arg(word, output);
    return 0;
}

// One command name and the function that runs it with the shared Context.
struct CommandRow {
    const char *name;
    int (*run)(const Context &);
};
// run() searches this table in order for the command name. The avance lambda captures nothing, so
// it converts to the function pointer the row needs; it passes only the arguments after "avance".
constexpr CommandRow kCommands[] = {
    {"listar", listCommand},
    {"componer", composeCommand},
    {"importar", importCommand},
    {"exportar", exportCommand},
    {"voz", voiceCommand},
    {"avance", [](const Context &c) { return avanceCommand(c.o.positional, c.out, c.err); }},
};

} // namespace

// Entry point for the tool. It returns the process exit status: 0 done, 1 failed, 2 wrong usage or
// help shown without being asked for.
int run(const QStringList &arguments, const QString &executableDir, QTextStream &out, QTextStream &err)
{
    Options o;
    const QString usage = parse(arguments, &o);
    // A parse error stops before anything else runs, with exit status 2.
    if (!usage.isEmpty()) {
        err << QStringLiteral("korivanta-palabras: %1\nPruebe «korivanta-palabras --ayuda».\n").arg(usage);
        return 2;
    }
    // Help is printed when asked for (exit 0) or when no command and no --version were given (exit
    // 2).
    if (o.help || (o.command.isEmpty() && !o.version)) {
        out << helpText(executableDir);
        return o.help ? 0 : 2;
    }
    // --version is answered only when help was not asked for too.
    if (o.version) {
        out << QStringLiteral("korivanta-palabras %1\n").arg(QStringLiteral(KORIVANTA_VERSION));
        return 0;
    }
    // The school's folders are located from the executable's folder, just like the default
    // database.
    wordstore::SchoolStore store(wordstore::StorePaths::locate(executableDir));
    // Without --base the words are the game's and the school's, kept apart.
    const Context c{o,
                    executableDir,
                    out,
                    err,
                    o.base.isEmpty() ? defaultDatabase(executableDir) : o.base,
                    !o.base.isEmpty() || !o.media.isEmpty(),
                    store};

    // Run as root, root is given up before anything in a shared folder is
    // opened: the folders this command writes in, and the files a word list
    // or pack names are then read as the school's user reads them.
    QStringList folders;
    // The folders depend on the command. avance uses the record folder. voz uses the output's
    // folder, and "x.wav" stands for the default output, which goes in the current folder. One's
    // own database uses its folder and --medios. Every other command uses the school's folder.
    if (o.command == QLatin1String("avance"))
        folders << classroom::recordFolder();
    else if (o.command == QLatin1String("voz"))
        folders << QFileInfo(o.output.isEmpty() ? QStringLiteral("x.wav") : o.output).absolutePath();
    else if (c.ownDatabase)
        folders << QFileInfo(c.dbPath).absolutePath() << o.media;
    else
        folders << store.paths().schoolDir;
    QString dropError;
    // Only a Failed result stops the command; any other result lets it run.
    if (wordstore::dropRootFor(folders, &dropError) == wordstore::DropResult::Failed)
        return c.failed(dropError);

    // The command is looked up only after root was given up, so every command runs as the school's
    // user.
    for (const CommandRow &command : kCommands)
        if (o.command == QLatin1String(command.name))
            return command.run(c);
    // An unknown command is wrong usage, exit status 2.
    return c.wrongUsage(QStringLiteral("orden desconocida «%1»").arg(o.command));
}

} // namespace korivanta::wordtool
