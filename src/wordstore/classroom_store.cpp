#include "wordstore/classroom_store.h"

#include "wordstore/class_tables.h"
#include "wordstore/words_db.h"

#include <QFileInfo>

namespace korivanta::wordstore {

classroom::Classroom readClassroom(const StorePaths &paths, QString *error)
{
    QString ignored;
    QString &why = error ? *error : ignored;
    why.clear();
    const QString file = paths.schoolDatabase();
    // A school that never kept anything has no database: no class, no error.
    if (!QFileInfo(file).isFile())
        return {};
    // Read only: the children's accounts read the class, never write it.
    Connection connection(file, true);
    QSqlDatabase db = connection.db();
    if (QString reason; !connection.open(&reason)) {
        why = QStringLiteral("no se puede abrir la lista de la clase en «%1» (%2)").arg(file, reason);
        return {};
    }
    classroom::Classroom room;
    if (!readLearners(db, &room.learners, &why) || !readSettings(db, &room.settings, &why))
        return {};
    return room;
}

} // namespace korivanta::wordstore
