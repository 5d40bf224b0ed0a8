// The class list and the classroom settings, kept with the school's words (in
// the school's folder, written as safely as the words) and read by the game
// at start and at each "Aceptar".
#pragma once

#include "classroom/classroom.h"
#include "wordstore/school_store.h"

namespace korivanta::wordstore {

// The class kept in the school's folder: an empty class with every switch
// off when the school has none. When it cannot be read, `error` (if given)
// says why in Spanish and the class is empty: the game then plays as it does
// without a class.
classroom::Classroom readClassroom(const StorePaths &paths, QString *error = nullptr);

} // namespace korivanta::wordstore
