// What a failed file operation means for a teacher, in Spanish.
#pragma once

#include <QString>

namespace korivanta::files {

// The Spanish words for an errno value ("no queda espacio en el disco").
QString errorText(int errnum);

} // namespace korivanta::files
