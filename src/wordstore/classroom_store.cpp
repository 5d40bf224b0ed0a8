#include "wordstore/classroom_store.h"

namespace korivanta::wordstore {

classroom::Classroom readClassroom(const StorePaths &paths, QString *error)
{
    Q_UNUSED(paths);
    if (error)
        error->clear();
    return {};
}

} // namespace korivanta::wordstore
