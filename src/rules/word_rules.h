// A word's own rules, the same for the game's word list, a teacher's import,
// a word pack and the editor: whether the keyboard spells it, which categories
// there are and how a teacher may name them, which texts are refused, the
// names of its picture and sound, and how two words or two file names are
// compared. Pure functions over Qt Core: no file, no database.
#pragma once

#include "rules/category_table.h"
#include "rules/word_spelling.h"

#include <QString>
#include <QStringList>

namespace korivanta::rules {

// The key of a word-and-category pair, unique for each pair (the word and its
// category joined by a character neither may hold).
QString pairKey(const QString &nomAy, const QString &categoria);

// A file name as the game compares it: precomposed and case folded
// ("Niño.PNG" and a Mac's decomposed "niño.png" are the same file).
QString comparableName(const QString &name);

// A word as the keyboard writes it: precomposed, trimmed, its apostrophes the
// keyboard's own ' (word processors write ’ or ʼ).
QString keyboardWord(const QString &word);

// The nine category keys, in the order of their codes (1 to 9), from the
// category table.
using korivanta::categoryKeys;
// The title the menu and the board give a category key; empty when the menu
// has no option for it.
QString categoryTitle(const QString &key);
// The category key a teacher's text names: a key or a menu label, singular or
// plural, in any case, with or without accents ("Animales", "INSECTO",
// "Colores", "aves" and "ave" all name their key); empty when it names none.
QString categoryKeyFor(const QString &text);

// Why the keyboard cannot spell a word (rules/word_spelling.h).
using korivanta::spellingProblem;

// Why a word cannot go into the database, in Spanish ("la palabra «x» no se
// puede escribir con el teclado: ninguna tecla da «h»"); empty when it can. The texts are compared
// as given: callers bring them to the precomposed form first.
QString checkWord(const QString &nomAy, const QString &nomEsp, const QString &categoria);

// Why a text cannot be a word, a name or a file name because it holds
// control characters (a line break, ESC, ...), which no one sees and which
// would reach a terminal or the screen as they are: names them ("U+001B");
// empty when it holds none.
QString controlCharacterProblem(const QString &text);
// The text with each control character shown as "�", fit to print.
QString printable(QString text);

// The program paths of a word's picture and sound when the word list names no
// files of its own: "c:\Trab_zumel\dibujos\<word>.bmp" and
// "c:\Trab_zumel\sonido\palabras\<word>.wav".
QString standardPicture(const QString &nomAy);
QString standardSound(const QString &nomAy);

} // namespace korivanta::rules
