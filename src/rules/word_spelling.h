// Whether the game's keyboard can spell a word, said in Spanish for the
// teacher: the word store refuses a word no key sequence gives, and the
// editor offers only the accents the keys write.
#pragma once

#include <QString>

namespace korivanta {

// Why the keyboard cannot spell a word, in Spanish: each letter (a letter with
// its accents) that no key's grapheme covers, and the spelling meant when it
// is obvious ("ninguna tecla da «W»; ¿quiso decir «wari»? ..."). Empty when
// the word can be spelled.
QString spellingProblem(const QString &word);

} // namespace korivanta
