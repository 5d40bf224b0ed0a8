// The class a teacher keeps with the school's words: the learners, each with a
// first name and a picture (one of the game's own word pictures, so that a
// child who cannot read yet finds their own animal), and the teacher's
// switches for the game. A school without a class list plays as it always
// did: no "¿Quién juega?", nothing recorded, every switch off.
#pragma once

#include "rules/classroom_settings.h"

#include <QList>
#include <QString>

namespace korivanta::classroom {

struct Learner {
    QString id;      // unique over every computer, kept when the learner is renamed (newLearnerId)
    QString name;    // the first name as the teacher wrote it
    QString picture; // a word picture as the game names it ("c:\Trab_zumel\dibujos\phisi.png")
    friend bool operator==(const Learner &, const Learner &) = default;
};

// A new learner's id.
QString newLearnerId();

struct Classroom {
    QList<Learner> learners;
    ClassroomSettings settings;
    bool hasClassList() const { return !learners.isEmpty(); }
    friend bool operator==(const Classroom &, const Classroom &) = default;
};

} // namespace korivanta::classroom
