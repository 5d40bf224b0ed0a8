// The word categories: the code the menu stores for each, the key its words
// carry in the database's categoria column, the title the menu's option and
// the game's board show, and the menu's option button that chooses it. Every
// query of a category's words is put together from this table.
#pragma once

#include "rules/variant.h"
#include "rules/word_select.h"

#include <QStringList>

#include <array>
#include <optional>

namespace korivanta {

// The table the words are in.
inline constexpr char16_t kWordTable[] = u"nominal";

struct Category {
    int code;              // the category code the menu stores
    const char16_t *key;   // the words' categoria; nullptr: every word
    const char16_t *title; // the menu option's text and the board's title; nullptr: neither
    int menuOption;        // the menu's option button (Option1 to Option5); 0: none
};

inline constexpr std::array<Category, 10> kCategories{{
    {0, nullptr, nullptr, 0},
    {1, u"naturaleza", u"Naturaleza", 1},
    {2, u"persona", u"Personas", 5},
    {3, u"cuerpo", nullptr, 0},
    {4, u"animal", u"Animales", 2},
    {5, u"ave", nullptr, 0},
    {6, u"insecto", u"Insectos", 4},
    {7, u"alimento", nullptr, 0},
    {8, u"color", u"Colores", 3},
    {9, u"hogar", nullptr, 0},
}};

// The query of the words with this key ("SELECT * from nominal where
// categoria='animal';"), or of every word when the key is empty
// ("SELECT * from nominal ;").
WordSelect categorySelect(const QString &key);
WordSelect categorySelect(const Category &category);

// The keys of the nine categories, in code order.
QStringList categoryKeys();

// The first code, from 0 to 9, that the chosen category equals (an unset
// choice equals 0); nothing when it equals none of them.
std::optional<Category> categoryFor(const Variant &categoriaActual);

} // namespace korivanta
