// The teacher's classroom switches ("Ajustes del aula"). Every switch is off
// by default, and with all of them off the game plays as it always has.
#pragma once

namespace korivanta {

struct ClassroomSettings {
    // A key is a hit only where its grapheme is a whole key of the word ("p"
    // does not reveal the p of "ph"); the mask has one place per key and the
    // word has as many tries as keys.
    bool reviewByKeys = false;
    // The category's words come in a shuffled order, each once per round.
    bool shuffledOrder = false;
    // Once a word is complete, the keys take no guess until the next word.
    bool keyboardStillAfterCompletion = false;
    // Respuesta becomes usable after this many misses in a word; 0: only when
    // the tries run out.
    int answerAfterMisses = 0;
    // Siguiente and Respuesta are drawn greyed while a click on them does nothing.
    bool greyButtons = false;
    // At the end of a category every child, recorded or not, gets the round's
    // panel (with "Otra vez" and "Volver"), and no key takes a guess on the
    // empty board.
    bool endPanel = false;

    bool operator==(const ClassroomSettings &) const = default;
};

} // namespace korivanta
