// The class list and the classroom switches as two tables of the school's
// database, beside its words:
//
//   alumnos(id TEXT PRIMARY KEY, nombre TEXT NOT NULL, dibujo TEXT NOT NULL,
//           orden INTEGER)              one row per learner, in list order
//   ajustes(clave TEXT PRIMARY KEY, valor TEXT)
//                                       one row per switch ("1" is on)
//
// A database made before the class existed has neither table: it reads as a
// school without a class, every switch off. A value that is unknown or out
// of range reads as off, so an older program never turns on what it does
// not understand.
#pragma once

#include "classroom/classroom.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <array>
#include <utility>

namespace korivanta::wordstore {

// The name each on/off switch has in table ajustes.
struct SwitchKey {
    const char *key;
    bool ClassroomSettings::*flag;
};
inline constexpr std::array kSwitchKeys{
    SwitchKey{"revisar_por_teclas", &ClassroomSettings::reviewByKeys},
    SwitchKey{"orden_al_azar", &ClassroomSettings::shuffledOrder},
    SwitchKey{"panel_al_terminar", &ClassroomSettings::endPanel},
    SwitchKey{"teclado_quieto_tras_acertar", &ClassroomSettings::keyboardStillAfterCompletion},
    SwitchKey{"botones_grises", &ClassroomSettings::greyButtons},
};
// "Respuesta tras N errores": N in table ajustes, 0 (off) up to the most.
inline constexpr char kAnswerAfterMissesKey[] = "respuesta_tras_errores";
inline constexpr int kMostAnswerAfterMisses = 20;

// The settings as rows of table ajustes (every key, in a fixed order), and back.
QList<std::pair<QString, QString>> settingsRows(const ClassroomSettings &settings);
ClassroomSettings settingsFromRows(const QHash<QString, QString> &rows);

// Creates both tables when the database has not got them.
bool createClassTables(QSqlDatabase &db, QString *error);
// The learners in list order, and the settings; a database without the
// tables gives none and every switch off. False, with the reason, when a
// table is there but cannot be read.
bool readLearners(QSqlDatabase &db, QList<classroom::Learner> *learners, QString *error);
bool readSettings(QSqlDatabase &db, ClassroomSettings *settings, QString *error);
// Replaces the rows of each table with these (the tables must exist).
bool writeLearners(QSqlDatabase &db, const QList<classroom::Learner> &learners, QString *error);
bool writeSettings(QSqlDatabase &db, const ClassroomSettings &settings, QString *error);

} // namespace korivanta::wordstore
