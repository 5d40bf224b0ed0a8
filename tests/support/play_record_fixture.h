// Play records for the tests of the class report and its files, written as
// short scripts.
#pragma once

#include "classroom/play_record.h"

#include <QList>
#include <QString>

namespace korivanta::test {

// Plays written "<learner id>:<word>:<how>" separated by spaces, an hour
// apart from 2026-05-04 09:00 UTC, each with the id "<idPrefix><n>" and the
// learner's name "<learner id> <nameSuffix>" trimmed. How it went: "bien"
// (completed, no miss), "fallo" (completed after missing "k"), "perdida"
// (lost, missing a, i, kh, p', j, x and q), "respuesta" (answer shown).
QList<classroom::PlayRecord> scriptedPlays(const QString &script, const QString &idPrefix = QStringLiteral("r"));

// Writes records into a record file at `path` (made when missing); false
// when it could not.
bool writeRecordFile(const QString &path, const QList<classroom::PlayRecord> &records);

} // namespace korivanta::test
