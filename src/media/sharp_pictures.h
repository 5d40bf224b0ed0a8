// Which file the players read for a picture: its sharper copy (named by
// rules/sharp_name.h) on a screen whose device pixel ratio is above 1.
#pragma once

#include "rules/sharp_name.h"

#include <QString>

namespace korivanta {

// The file to read for the picture in file (a local path or a ":/" resource):
// its @2x copy when the screen's device pixel ratio is above 1 and both the
// picture and its copy exist; otherwise file itself. At ratio 1 no other file
// is looked at.
QString sharperFile(const QString &file);

} // namespace korivanta
