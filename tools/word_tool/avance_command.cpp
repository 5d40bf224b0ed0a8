/*
 * Handles the word tool's «avance» arguments: with none it prints each learner's progress from the
 * play records collected on this account; «exportar ARCHIVO» copies the account's record file to a
 * target; «borrar NOMBRE» deletes every record of the learners matching a name or id. Messages go
 * to err with the «korivanta-palabras:» prefix. The exit code is 0 on success, 1 when something
 * failed or a record source was refused, and 2 for wrong usage.
 */
#include "word_tool/avance_command.h"

#include "classroom/class_report.h"
#include "classroom/record_collection.h"
#include "classroom/record_file.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace korivanta::wordtool {

namespace {

using namespace classroom;

// Exit code 1: the command ran but failed.
int failed(QTextStream &err, const QString &message)
{
    err << QStringLiteral("korivanta-palabras: %1\n").arg(message);
    return 1;
}

// Exit code 2 marks wrong usage, and a hint to the help option follows the message.
int wrongUsage(QTextStream &err, const QString &message)
{
    err << QStringLiteral("korivanta-palabras: %1\nPruebe «korivanta-palabras --ayuda».\n").arg(message);
    return 2;
}

QString familyName(const GraphemeFamily &family)
{
    return QString::fromUtf16(family.name.data(), qsizetype(family.name.size()));
}

QString wordsOrNone(const QStringList &words)
{
    return words.isEmpty() ? QStringLiteral("ninguna") : words.join(QStringLiteral(", "));
}

// avance: each learner's figures.
int listLearners(QTextStream &out, QTextStream &err)
{
    const CollectedRecords collected = collectRecords(RecordSources{});
    // Refused sources are reported, but the learners of the records that could be read are still
    // listed.
    for (const QString &why : collected.refused)
        err << QStringLiteral("korivanta-palabras: %1\n").arg(why);
    if (collected.records.isEmpty()) {
        out << QStringLiteral("No hay jugadas guardadas en esta cuenta (%1).\n")
                   .arg(QDir::toNativeSeparators(recordFolder()));
        // No records and nothing refused is a success (0); a refusal makes the exit code 1 even
        // though nothing else failed.
        return collected.refused.isEmpty() ? 0 : 1;
    }
    const ClassReport report = buildClassReport(collected.records);
    for (const LearnerReport &l : report.learners) {
        const PlayCounts &c = l.counts;
        out << QStringLiteral("%1: %2 palabras, %3 jugadas\n").arg(l.name).arg(c.words).arg(c.plays);
        out << QStringLiteral("  completadas sin error: %1; con errores: %2; perdidas: %3\n")
                   .arg(c.completedFirstTry)
                   .arg(c.withMistakes)
                   .arg(c.lost);
        out << QStringLiteral("  aprendidas: %1\n").arg(wordsOrNone(l.wordsIn(WordState::Learned, report.words)));
        out << QStringLiteral("  practicando: %1\n").arg(wordsOrNone(l.wordsIn(WordState::Practising, report.words)));
        QStringList misses;
        // familyMisses is indexed in parallel with kGraphemeFamilies, and only families with
        // misses appear, for example «name: 3».
        for (std::size_t i = 0; i < kGraphemeFamilies.size(); ++i)
            if (l.familyMisses[i] > 0)
                misses << QStringLiteral("%1: %2").arg(familyName(kGraphemeFamilies[i])).arg(l.familyMisses[i]);
        out << QStringLiteral("  errores por familia: %1\n")
                   .arg(misses.isEmpty() ? QStringLiteral("ninguno") : misses.join(QStringLiteral("; ")));
    }
    return collected.refused.isEmpty() ? 0 : 1;
}

// avance exportar ARCHIVO (classroom/record_collection.h).
int exportRecords(const QString &target, QTextStream &out, QTextStream &err)
{
    // An empty message from exportRecordFile means the export succeeded.
    if (QString e = exportRecordFile(recordFilePath(), target); !e.isEmpty())
        return failed(err, e);
    out << QStringLiteral("Avance de esta cuenta guardado en %1\n").arg(QDir::toNativeSeparators(target));
    return 0;
}

// avance borrar NOMBRE: every record of the learners of that name (or id).
int deleteLearner(const QString &name, QTextStream &out, QTextStream &err)
{
    const RecordSources sources;
    const CollectedRecords collected = collectRecords(sources);
    QStringList ids;
    // The name is compared without regard to case, while the id must match exactly, so several
    // learners sharing one name are all collected; each id is added once.
    for (const PlayRecord &r : collected.records)
        if ((r.learnerName.compare(name, Qt::CaseInsensitive) == 0 || r.learnerId == name) &&
            !ids.contains(r.learnerId))
            ids << r.learnerId;
    if (ids.isEmpty())
        return failed(err, QStringLiteral("no hay jugadas de «%1» en esta cuenta.").arg(name));
    // Deletion stops at the first failure, and the records of ids deleted before it stay deleted.
    for (const QString &id : ids)
        if (QString e = deleteLearnerRecords(sources, id); !e.isEmpty())
            return failed(err, e);
    out << QStringLiteral("Se borraron las jugadas de «%1» de esta cuenta.\n").arg(name);
    return 0;
}

} // namespace

int avanceCommand(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    if (arguments.isEmpty())
        return listLearners(out, err);
    const QString &sub = arguments.front();
    // Each subcommand takes exactly one argument; any other count, or an unknown word, gives the
    // usage error.
    if (sub == QLatin1String("exportar") && arguments.size() == 2)
        return exportRecords(arguments[1], out, err);
    if (sub == QLatin1String("borrar") && arguments.size() == 2)
        return deleteLearner(arguments[1], out, err);
    return wrongUsage(err, QStringLiteral("«avance» va solo, con «exportar ARCHIVO» o con «borrar NOMBRE»"));
}

} // namespace korivanta::wordtool
