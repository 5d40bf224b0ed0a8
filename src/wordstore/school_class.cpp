// The class list and the classroom switches of SchoolStore (school_store.h).
#include "wordstore/class_tables.h"
#include "wordstore/classroom_store.h"
#include "wordstore/school_store.h"
#include "wordstore/words_db.h"

#include <QFileInfo>
#include <QSet>

namespace korivanta::wordstore {

namespace {

// Longer than any first name, short enough for a button under a picture.
constexpr qsizetype kLongestName = 40;

// Trims, then applies Unicode composed form C, so a name typed with a separate accent compares
// equal to the same name typed precomposed.
QString cleanName(const QString &name)
{
    return name.trimmed().normalized(QString::NormalizationForm_C);
}

// Why a learner's name cannot be kept (Spanish), or empty; `others` are the
// rest of the class.
QString nameProblem(const QString &name, const QList<classroom::Learner> &others, const QString &ownId)
{
    // Checks run in this order and the first failure is returned; name is expected already
    // cleaned. The length counts UTF-16 units. The duplicate test compares case-folded, with the
    // other learner's name cleaned the same way and the entry with ownId skipped; "Ana" clashes
    // with another learner's "  ANA".
    if (name.isEmpty())
        return QStringLiteral("falta el nombre");
    if (const QString control = controlCharacterProblem(name); !control.isEmpty())
        return control;
    if (name.size() > kLongestName)
        return QStringLiteral("el nombre «%1» es muy largo (como mucho %2 letras)").arg(name).arg(kLongestName);
    for (const classroom::Learner &l : others)
        if (l.id != ownId && cleanName(l.name).toCaseFolded() == name.toCaseFolded())
            return QStringLiteral("ya hay alguien en la clase que se llama «%1»").arg(l.name);
    return {};
}

QString pictureProblem(const QString &picture)
{
    // A picture of only spaces counts as missing.
    if (picture.trimmed().isEmpty())
        return QStringLiteral("falta el dibujo");
    return controlCharacterProblem(picture);
}

// Linear search; -1 when no learner has the id.
qsizetype indexOf(const QList<classroom::Learner> &learners, const QString &id)
{
    for (qsizetype i = 0; i < learners.size(); ++i)
        if (learners[i].id == id)
            return i;
    return -1;
}

const QString kGone = QStringLiteral("esa persona ya no está en la lista de la clase");

} // namespace

// Each call reads the stored class afresh through readClassroom, which also fills error.
QList<classroom::Learner> SchoolStore::learners(QString *error) const
{
    return readClassroom(m_paths, error).learners;
}

ClassroomSettings SchoolStore::settings(QString *error) const
{
    return readClassroom(m_paths, error).settings;
}

QString SchoolStore::addLearner(const QString &name, const QString &picture, QString *id)
{
    const QString clean = cleanName(name);
    // The id is made before the change so that it can be handed back, but only on success.
    const QString newId = classroom::newLearnerId();
    // The checks run inside changeClass, against the class as stored under the lock, so two
    // programs adding the same name at once cannot both succeed; a non-empty return refuses the
    // change.
    const QString error = changeClass([&](QList<classroom::Learner> &learners, ClassroomSettings &) {
        if (QString problem = nameProblem(clean, learners, {}); !problem.isEmpty())
            return problem;
        if (QString problem = pictureProblem(picture); !problem.isEmpty())
            return problem;
        learners.append({newId, clean, picture});
        return QString();
    });
    // On any error *id is left untouched.
    if (error.isEmpty() && id)
        *id = newId;
    return error;
}

QString SchoolStore::renameLearner(const QString &id, const QString &name)
{
    const QString clean = cleanName(name);
    return changeClass([&](QList<classroom::Learner> &learners, ClassroomSettings &) {
        const qsizetype i = indexOf(learners, id);
        if (i < 0)
            return kGone;
        // Passing the learner's own id lets a learner keep the same name or change only its case.
        if (QString problem = nameProblem(clean, learners, id); !problem.isEmpty())
            return problem;
        learners[i].name = clean;
        return QString();
    });
}

QString SchoolStore::changeLearnerPicture(const QString &id, const QString &picture)
{
    return changeClass([&](QList<classroom::Learner> &learners, ClassroomSettings &) {
        const qsizetype i = indexOf(learners, id);
        if (i < 0)
            return kGone;
        if (QString problem = pictureProblem(picture); !problem.isEmpty())
            return problem;
        learners[i].picture = picture;
        return QString();
    });
}

QString SchoolStore::removeLearner(const QString &id)
{
    return changeClass([&](QList<classroom::Learner> &learners, ClassroomSettings &) {
        const qsizetype i = indexOf(learners, id);
        if (i < 0)
            return kGone;
        learners.removeAt(i);
        return QString();
    });
}

QString SchoolStore::saveSettings(const ClassroomSettings &settings)
{
    // Stored as it reads back: a count out of range is off.
    const ClassroomSettings kept = settingsFromRows([&] {
        // QHash::insert keeps the last value when a key repeats.
        QHash<QString, QString> rows;
        for (const auto &[key, value] : settingsRows(settings))
            rows.insert(key, value);
        return rows;
    }());
    // Only the settings are replaced; the learners stay as stored.
    return changeClass([&](QList<classroom::Learner> &, ClassroomSettings &stored) {
        stored = kept;
        return QString();
    });
}

QString SchoolStore::replaceClass(const QList<classroom::Learner> &learners,
                                  const std::optional<ClassroomSettings> &settings)
{
    QList<classroom::Learner> checked;
    QSet<QString> ids;
    // Every learner is checked before anything is written, so one bad entry refuses the whole
    // list. Each name is checked only against those already accepted, so of two equal names the
    // second is the one reported.
    for (const classroom::Learner &l : learners) {
        const classroom::Learner clean{l.id.trimmed(), cleanName(l.name), l.picture.trimmed()};
        // Ids are trimmed. An empty id, one with control characters or one seen earlier in the
        // list refuses the list, and printable() shows it in the message.
        if (clean.id.isEmpty() || controlCharacterProblem(clean.id).size() > 0 || ids.contains(clean.id))
            return QStringLiteral("la lista de la clase tiene un identificador vacío o repetido («%1»)")
                .arg(printable(clean.id));
        ids.insert(clean.id);
        if (QString problem = nameProblem(clean.name, checked, clean.id); !problem.isEmpty())
            return QStringLiteral("la lista de la clase no se puede usar: %1").arg(problem);
        if (QString problem = pictureProblem(clean.picture); !problem.isEmpty())
            return QStringLiteral("la lista de la clase no se puede usar: %1 de «%2»").arg(problem, clean.name);
        checked.append(clean);
    }
    return changeClass([&](QList<classroom::Learner> &stored, ClassroomSettings &storedSettings) {
        stored = checked;
        // Without settings the stored settings stay as they were; the learners are replaced
        // wholly.
        if (settings)
            storedSettings = *settings;
        return QString();
    });
}

} // namespace korivanta::wordstore
