/*
 * Turns a spaced script of learner:word:how steps into play records an hour apart, and writes
 * records into a record file through RecordFile.
 */
#include "support/play_record_fixture.h"

#include "classroom/record_file.h"

#include <QDateTime>
#include <QStringList>

namespace korivanta::test {

using namespace classroom;

QList<PlayRecord> scriptedPlays(const QString &script, const QString &idPrefix)
{
    const QDateTime start(QDate(2026, 5, 4), QTime(9, 0), Qt::UTC);
    QList<PlayRecord> list;
    for (const QString &step : script.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList parts = step.split(u':');
        PlayRecord r;
        // Ids number the steps from zero, padded to three digits: the default prefix gives r000,
        // r001 and so on.
        r.id = idPrefix + QStringLiteral("%1").arg(list.size(), 3, 10, QLatin1Char('0'));
        r.learnerId = parts.value(0);
        r.learnerName = parts.value(0);
        r.word = parts.value(1);
        r.categoria = 1;
        // Only fallo and perdida pick their own press texts; any other how, including bien,
        // respuesta or a missing field, gets the three-press text, and only perdida and respuesta
        // change the outcome from Completed.
        const QString how = parts.value(2);
        r.presses = *parsePresses(how == u"fallo"     ? QStringLiteral("u+ k- t+ a+")
                                  : how == u"perdida" ? QStringLiteral("u+ a- i- kh- p'- j- x- q-")
                                                      : QStringLiteral("u+ t+ a+"));
        r.outcome = how == u"perdida" ? Outcome::Lost : how == u"respuesta" ? Outcome::AnswerShown : Outcome::Completed;
        r.playedAt = start.addSecs(3600 * list.size());
        r.computer = QStringLiteral("aula");
        list << r;
    }
    return list;
}

bool writeRecordFile(const QString &path, const QList<PlayRecord> &records)
{
    RecordFile file(path);
    // A non-empty text from open or addMissing gives the reason for a failure, so either one makes
    // the result false.
    if (!file.open().isEmpty())
        return false;
    int added = 0;
    return file.addMissing(records, &added).isEmpty();
}

} // namespace korivanta::test
