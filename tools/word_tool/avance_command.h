// korivanta-palabras avance: the words this account's learners played, as
// recorded on this computer (and the records a teacher imported here): list
// each learner's figures, write a copy of the record file for the teacher, or
// delete one learner's records.
#pragma once

#include <QStringList>

class QTextStream;

namespace korivanta::wordtool {

// Runs "avance" with the arguments after it. Returns the exit status: 0 done,
// 1 failed, 2 wrong usage (the message is written to `err`).
int avanceCommand(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace korivanta::wordtool
