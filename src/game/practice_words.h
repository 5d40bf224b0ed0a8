// The query of a practice round: the rows of the words table for a list of
// chosen words (a learner's due words), in the list's order, each word once.
// The words only ever travel as bound values.
#pragma once

#include "classroom/leitner.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace korivanta {

struct BoundQuery {
    QString text;        // with "?" placeholders
    QVariantList values; // in placeholder order
};

// Each word is looked for by its nom_ay and, when its category code names a
// category key, by that categoria too.
BoundQuery practiceWordsQuery(const QList<classroom::DueWord> &words);

} // namespace korivanta
