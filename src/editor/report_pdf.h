// The class report as a PDF for printing: one A4 page per learner, for the
// teacher and for the learner's family: the name, how the plays ended, the
// words learned, practised and not seen yet, and the misses per grapheme
// family as bars. Black on white, so that it prints in black and white.
#pragma once

#include "classroom/class_report.h"

#include <QString>

namespace korivanta::editor {

// Writes the report to `path`. Returns why it failed, in Spanish, or empty.
QString writeReportPdf(const classroom::ClassReport &report, const QString &path);

} // namespace korivanta::editor
