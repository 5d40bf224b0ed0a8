// The class carried in a word pack, so that every computer of a lab has the
// same list: "clase.csv" (id,nombre,dibujo: the learners in list order) and
// "ajustes.csv" (clave,valor: the classroom switches) beside the pack's word
// list. A pack without them (one made before the class existed, or by a
// school without a class) leaves the class as it is.
#pragma once

#include "classroom/classroom.h"
#include "wordstore/school_store.h"
#include "wordstore/word_pack.h"

#include <QList>
#include <QString>

#include <optional>

namespace korivanta::wordstore {

inline constexpr char kClassListEntry[] = "clase.csv";
inline constexpr char kSettingsEntry[] = "ajustes.csv";

// The pack entries of a class: none for a school without a class list and
// with every switch off.
QList<PackEntry> classPackEntries(const classroom::Classroom &room);

// The class found in an unpacked pack's folder.
struct PackedClass {
    std::optional<QList<classroom::Learner>> learners; // when the pack has a class list
    std::optional<ClassroomSettings> settings;         // when the pack has settings
    QString error;                                     // why they cannot be read (Spanish), or empty
};
PackedClass readPackedClass(const QString &folder);

// Puts the class of an unpacked pack into the school's store (see
// SchoolStore::replaceClass). Returns why it failed, or empty; `brought`
// tells whether the pack had a class at all.
QString importPackedClass(SchoolStore &store, const QString &folder, bool *brought = nullptr);

} // namespace korivanta::wordstore
