#!/usr/bin/env bash
# A class from the teacher's editor to a learner's record and back to the
# teacher's report, on a real display:
#  - the editor's "Clase" window makes a class list of two learners, each with
#    a picture chosen in the picture grid (typed names, arrows, Enter);
#  - the game opens on "¿Quién juega?" with their pictures and names (and
#    "Invitado"), seen on a screenshot and in the accessibility tree;
#  - Ana plays Insectos by typing: one word lost (every try missed, then its
#    answer), one completed after a miss, every other one at the first try;
#  - the round's panel lists exactly those words in their groups, and
#    "Practicar" gives exactly the two missed words;
#  - her record file holds those plays; korivanta-palabras exports it;
#  - the editor of a second school store imports it in "Avance de la clase",
#    whose table, grapheme families and CSV give the same counts, and whose
#    PDF renders and names her;
#  - separately, Beto plays on another account, and both computers' record
#    files, put in one folder, are imported together into a third store.
# Buttons are clicked with xdotool where AT-SPI tells them; the menu of
# "Importar avance…" is not on the accessibility bus, so its item is chosen
# by its underlined letter once the menu's window shows.
#
# usage: classroom.sh <path-to-korivanta> <work-dir>
set -u -o pipefail
source "$(dirname "$0")/lib/common.sh"
e2e_setup_accessible "$@"
for tool in sqlite3 pdftoppm pdftotext; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (see tools/packages.txt)"
done
e2e_editor_programs
CL="$E2E_LIB_DIR/atspi_classroom.py"
cl() { timeout 30 "$E2E_PY" "$CL" "$@" || fail "accessibility: $*"; }
SAID=$E2E_WORK/said.txt

# account N: the school store, data and settings folders of computer N.
account() {
    export KORIVANTA_ESCUELA=$E2E_WORK/escuela$1 XDG_DATA_HOME=$E2E_WORK/datos$1 XDG_CONFIG_HOME=$E2E_WORK/ajustes$1
    mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
}
# press_at APP NAME ROLE [WINDOW]: a real click at the centre of that object.
press_at() {
    local x y
    read -r x y < <(cl centre "$@") || fail "no $3 named $2"
    timeout 10 xdotool mousemove "$x" "$y" click 1 || fail "xdotool click on $2"
}
keys() { timeout 20 xdotool key --delay 120 "$@" || fail "xdotool key $*"; }
typed() { timeout 30 xdotool type --delay 150 "$1" || fail "xdotool type $1"; }

# --- The class list, made in the editor -----------------------------------
account 1
start_program "$EDITOR"
ed wait-app 20
press_at korivanta-editor Clase "push button"
# add_learner NAME ARROWS: Agregar, the name typed, the picture chosen with
# the arrows from the first one.
add_learner() {
    press_at korivanta-editor Agregar "push button" Clase
    cl centre korivanta-editor "Nombre:" text Nombre >/dev/null
    typed "$1"
    keys Return
    cl centre korivanta-editor Dibujos list "Elegir dibujo" >/dev/null
    # shellcheck disable=SC2086 # the arrows are words
    keys $2 Return
    cl centre korivanta-editor "$1" "list item" Clase >/dev/null
}
add_learner Ana "Right Right"   # the third picture: warawara (estrella)
add_learner Beto "Right Right Right Right" # the fifth: quta (lago)
shot "$(xdotool search --onlyvisible --name '^Clase$' | head -n 1)" class_list
press_at korivanta-editor Cerrar "push button" Clase
kill_program
class=$(sqlite3 -readonly -separator '|' "$KORIVANTA_ESCUELA/palabras-escuela.db" \
    "SELECT nombre, dibujo FROM alumnos ORDER BY orden" 2>&1)
[[ $class == $'Ana|c:\\Trab_zumel\\dibujos\\warawara.bmp\nBeto|c:\\Trab_zumel\\dibujos\\quta.bmp' ]] ||
    fail "the class list kept is «$class»"
log "class list: ${class//$'\n'/; }"

# --- ¿Quién juega? ----------------------------------------------------------
# The category played and its words in the game's order; the script knows them.
CATEGORY=insecto
WORDS=$E2E_WORK/words.tsv
sqlite3 -readonly -separator $'\t' "$(words_db)" "SELECT nom_ay, nom_esp from nominal where categoria='$CATEGORY';" \
    >"$WORDS" || fail "cannot read the words"
mapfile -t AYMARA < <(cut -f1 "$WORDS")
mapfile -t SPANISH < <(cut -f2 "$WORDS")
((${#AYMARA[@]} == 16)) || fail "Insectos has ${#AYMARA[@]} words, the script knows 16"
spanish_of() { awk -F'\t' -v w="$1" '$1 == w { print $2 }' "$WORDS"; }
# The script: the 2nd word lost, every try a miss; the 4th completed after one
# miss; the others at the first try. Misses of known grapheme families.
LOST=1 LOST_KEYS=(i u j x m)
MISSED=3 MISSED_KEYS=(a)
[[ ${AYMARA[LOST]} == "lap'a" && ${AYMARA[MISSED]} == "ch'uspi" ]] || fail "Insectos' words changed order"
((${#LOST_KEYS[@]} == ${#AYMARA[LOST]})) || fail "the lost word has ${#AYMARA[LOST]} tries"

start_program
at wait-app 20 || fail "the game is not on the accessibility bus"
timeout 400 "$E2E_PY" "$AT" listen "$SAID" 390 &
LISTENER=$!
trap 'kill_program; kill "$LISTENER" 2>/dev/null' EXIT
wait_until 10 "the listener" grep -q '^#listening' "$SAID"
who=$(find_window "$MENU_TITLE" 20)
at has label "¿Quién juega?" || fail "the first window does not ask «¿Quién juega?»"
buttons=$(cl names korivanta "push button" | tr '\n' '|')
[[ $buttons == "Ana|Beto|Invitado|" ]] || fail "¿Quién juega? offers «$buttons»"
# Each learner's button shows a picture: many more colours than the text
# alone on Invitado's button.
read -r wx wy < <(xdotool getwindowgeometry --shell "$who" | sed -n 's/^[XY]=//p' | tr '\n' ' ')
colours() { # PNG NAME: distinct colours in the button's area of the screenshot
    local x y w h
    read -r x y w h < <(cl extents korivanta "$2" "push button")
    "$E2E_PY" -c '
import sys
sys.path.insert(0, sys.argv[1])
from e2e_helper import Png
x, y, w, h = map(int, sys.argv[3:7])
print(len(set(Png(sys.argv[2]).region(x, y, w, h))))' "$E2E_LIB_DIR" "$1" $((x - wx)) $((y - wy)) "$w" "$h"
}
pictures_shown() {
    local guest learner n
    probe "$who"
    guest=$(colours "$PROBE" Invitado)
    for learner in Ana Beto; do
        n=$(colours "$PROBE" "$learner")
        ((n > guest + 100)) || return 1
    done
}
wait_until 10 "the learners' pictures on their buttons" pictures_shown
shot "$who" quien_juega
press_at korivanta Ana "push button"
wait_until 10 "¿Quién juega? gone" bash -c "! timeout 20 $E2E_PY $AT has 'push button' Invitado"
menu=$(find_window "$MENU_TITLE" 20)
menu_click "$menu" Option4 # Insectos
menu_click "$menu" Command1
game=$(find_window "$GAME_TITLE" 20)
timeout 5 xdotool windowfocus --sync "$game" || fail "cannot focus the game"

# --- Ana plays Insectos -------------------------------------------------------
board_is() { [[ $(cl board korivanta) == "$1" ]]; }
mask_is() { [[ $(at text Palabra) == "$1" ]]; }
tries_are() { [[ $(at text Vidas) == "$1" ]]; }
said_times() { (($(grep -c -- "^$2" "$SAID") >= $1)); }
COMPLETED=0
# spell WORD: typed whole, then Enter for a grapheme that could still grow;
# once the completion is told, Enter on its panel goes on to the next word.
spell() {
    typed "$1"
    keys Return
    wait_until 10 "the mask showing $1" mask_is "$1"
    COMPLETED=$((COMPLETED + 1))
    wait_until 10 "the completion of $1 told" said_times "$COMPLETED" "¡Felicidades!"
    keys Return
}
miss() { # KEY TRIES-LEFT
    typed "$1"
    wait_until 10 "a try less after «$1»" tries_are "$2"
}
for i in "${!AYMARA[@]}"; do
    word=${AYMARA[i]}
    wait_until 10 "word $((i + 1)) on the board" board_is "${SPANISH[i]}"
    tries=${#word}
    if ((i == LOST)); then
        for k in "${LOST_KEYS[@]}"; do
            [[ $word != *"$k"* ]] || fail "«$k» is in «$word»"
            tries=$((tries - 1))
            miss "$k" "$tries"
        done
        keys Page_Down # no tries left: Respuesta
        wait_until 10 "the answer of $word" mask_is "$word"
        keys Page_Down # Siguiente
        continue
    fi
    if ((i == MISSED)); then
        for k in "${MISSED_KEYS[@]}"; do
            [[ $word != *"$k"* ]] || fail "«$k» is in «$word»"
            tries=$((tries - 1))
            miss "$k" "$tries"
        done
    fi
    spell "$word"
done

# --- The round's panel --------------------------------------------------------
wait_until 15 "the round's panel" said_times 1 "Fin de la ronda"
joined() { local out; out=$(printf '%s, ' "$@"); echo "${out%, }"; }
first=()
for i in "${!SPANISH[@]}"; do ((i == LOST || i == MISSED)) || first+=("${SPANISH[i]}"); done
want="Fin de la ronda. Una estrella. A la primera: $(joined "${first[@]}"). Con errores: ${SPANISH[MISSED]}."
want+=" Sin completar: ${SPANISH[LOST]}. Pulsa Practicar, Otra vez o Volver."
got=$(grep -m1 '^Fin de la ronda' "$SAID")
[[ $got == "$want" ]] || fail "the round's panel says «$got», expected «$want»"
shot "$game" round_panel
log "round's panel: $got"

# Practicar: exactly the two missed words, in the order of their schedule
# (then by word): ch'uspi before lap'a.
press_at korivanta Practicar "push button"
practised=()
for word in "${AYMARA[MISSED]}" "${AYMARA[LOST]}"; do
    wait_until 10 "practice word $word" board_is "$(spanish_of "$word")"
    practised+=("$(spanish_of "$word")")
    spell "$word"
done
wait_until 15 "the practice round's panel" said_times 2 "Fin de la ronda"
got=$(grep '^Fin de la ronda' "$SAID" | sed -n 2p)
want="Fin de la ronda. Tres estrellas. A la primera: $(joined "${practised[@]}"). Pulsa Otra vez o Volver."
[[ $got == "$want" ]] || fail "the practice round's panel says «$got», expected «$want»"
shot "$game" practice_panel
press_at korivanta Volver "push button"
menu=$(find_window "$MENU_TITLE" 10)
menu_click "$menu" Command2
wait_exit 10
((E2E_STATUS == 0)) || fail "Salir ended the game with status $E2E_STATUS"
kill "$LISTENER" 2>/dev/null

# --- Ana's record file ----------------------------------------------------------
records=("$XDG_DATA_HOME"/korivanta/avance-*.sqlite)
((${#records[@]} == 1)) && [[ -f ${records[0]} ]] || fail "no single record file: ${records[*]}"
# Each play: the word, how it ended, and its misses.
plays() {
    sqlite3 -readonly -separator '|' "$1" "SELECT alumno, nom_ay, resultado, grafemas FROM jugadas ORDER BY fecha, rowid" |
        awk -F'|' '{ m = ""; n = split($4, g, " "); for (i = 1; i <= n; i++) if (g[i] ~ /-$/) m = m g[i] " ";
                     print $1 "|" $2 "|" $3 "|" m }'
}
want=""
for i in "${!AYMARA[@]}"; do
    if ((i == LOST)); then
        want+="Ana|${AYMARA[i]}|perdida|$(printf '%s- ' "${LOST_KEYS[@]}")"$'\n'
    elif ((i == MISSED)); then
        want+="Ana|${AYMARA[i]}|completada|$(printf '%s- ' "${MISSED_KEYS[@]}")"$'\n'
    else
        want+="Ana|${AYMARA[i]}|completada|"$'\n'
    fi
done
want+="Ana|${AYMARA[MISSED]}|completada|"$'\n'"Ana|${AYMARA[LOST]}|completada|"
got=$(plays "${records[0]}")
[[ $got == "$want" ]] || fail "the record file holds:"$'\n'"$got"$'\n'"expected:"$'\n'"$want"
# The counts every report must give: 16 words, 18 plays (the two practised
# again), 16 at the first try, 1 with misses, 1 lost; the misses by family:
# j and x, then a, i, u (m belongs to none).
COUNTS="16,18,16,1,1"
FAMILIES="j / x: 2; a / ä: 1; i / ï: 1; u / ü: 1"
FAMILY_COLUMNS="0,0,0,0,0,2,1,1,1"
listing=$(timeout 30 "$WORD_TOOL" avance 2>&1) || fail "korivanta-palabras avance: $listing"
grep -qxF "Ana: 16 palabras, 18 jugadas" <<<"$listing" &&
    grep -qxF "  completadas sin error: 16; con errores: 1; perdidas: 1" <<<"$listing" &&
    grep -qxF "  errores por familia: $FAMILIES" <<<"$listing" || fail "korivanta-palabras avance says:"$'\n'"$listing"
EXPORTED=$E2E_WORK/avance-ana.sqlite
timeout 30 "$WORD_TOOL" avance exportar "$EXPORTED" >/dev/null 2>&1 || fail "korivanta-palabras avance exportar failed"
[[ $(plays "$EXPORTED") == "$want" ]] || fail "the exported file differs from the record file"
log "18 plays recorded and exported"

# --- The report of a second school store --------------------------------------
account 2
start_program "$EDITOR"
ed wait-app 20
REPORT="Avance de la clase"
press_at korivanta-editor "$REPORT" "push button"
# import_from KEY DIALOG PATH: "Importar avance…", the item of its menu
# underlined KEY ("a": a file, "c": a folder), and PATH given in Qt's dialog. The menu is not on
# the accessibility bus: it is waited for as one more window of the editor.
editor_windows() { timeout 5 xdotool search --onlyvisible --pid "$E2E_PID" 2>/dev/null | wc -l; }
more_windows() { (($(editor_windows) > $1)); }
import_from() {
    local before
    before=$(editor_windows)
    press_at korivanta-editor "Importar avance" "push button" "$REPORT"
    wait_until 10 "the menu of Importar avance" more_windows "$before"
    keys "$1"
    if [[ $1 == a ]]; then
        ed choose "$2" "$3" Abrir
    else
        cl centre korivanta-editor "Directorio:" text "$2" >/dev/null
        ed set "Directorio:" "$3"
        ed press Seleccionar
    fi
}
report_status() { cl description korivanta-editor Estado label "$REPORT"; }
status_is() { [[ $(report_status) == "$1" ]]; }
import_from a "Importar avance" "$EXPORTED"
wait_until 10 "the import told" status_is "Se agregaron 18 jugadas."
# The table: one cell per word for Ana, every word played, the last play of
# each a good one, none learned yet.
want=$(for w in "${AYMARA[@]}"; do echo "Ana, $w: practicando"; done | sort)
got=$(cl cells korivanta-editor | sort)
[[ $got == "$want" ]] || fail "the report's table says:"$'\n'"$got"
bars=$(cl description korivanta-editor "Errores por familia de grafemas" filler "$REPORT")
[[ $bars == "$FAMILIES" ]] || fail "the family bars tell «$bars», expected «$FAMILIES»"
shot "$(xdotool search --onlyvisible --name "^$REPORT\$" | head -n 1)" report
# export_report BUTTON DIALOG PATH: a file written through the save dialog.
export_report() {
    press_at korivanta-editor "$1" "push button" "$REPORT"
    ed choose "$2" "$3" Guardar
    wait_until 10 "$3 written" test -s "$3"
}
CSV=$E2E_WORK/avance.csv
export_report "Exportar CSV" "Exportar CSV" "$CSV"
row=$(grep '^Ana,' "$CSV" | cut -d, -f1-15)
[[ $row == "Ana,$COUNTS,$FAMILY_COLUMNS" ]] || fail "the CSV's row is «$row»"
PDF=$E2E_WORK/avance.pdf
export_report "Exportar PDF" "Exportar PDF" "$PDF"
kill_program
timeout 60 pdftoppm -r 40 -png "$PDF" "$E2E_SHOTS/pdf" || fail "pdftoppm cannot render the PDF"
pages=("$E2E_SHOTS"/pdf*.png)
[[ -s ${pages[0]} ]] || fail "pdftoppm drew no page"
read -r pw ph < <(py size "${pages[0]}")
white=$(colour_share "${pages[0]}" 0 0 "$pw" "$ph" "255 255 255" 0)
ratio_at_most "$white" 0.99 || fail "the PDF's first page is blank ($white white): ${pages[0]}"
text=$(timeout 30 pdftotext "$PDF" -) || fail "pdftotext cannot read the PDF"
grep -qF "Avance de Ana" <<<"$text" || fail "the PDF does not name Ana"
grep -qF "Palabras jugadas: 16 (18 jugadas). Completadas sin error: 16. Con errores: 1. Perdidas: 1." <<<"$text" ||
    fail "the PDF's counts differ:"$'\n'"$text"
log "report: table, family bars, CSV and PDF (${#pages[@]} page(s)) agree"

# --- Two computers' record files in one folder ----------------------------------
# Beto plays on another computer of the same school: the first word at the
# first try, the second after a miss, then Volver.
export KORIVANTA_ESCUELA=$E2E_WORK/escuela1 XDG_DATA_HOME=$E2E_WORK/datos4 XDG_CONFIG_HOME=$E2E_WORK/ajustes4
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
: >"$SAID"
COMPLETED=0
start_program
at wait-app 20 || fail "the game is not on the accessibility bus"
timeout 120 "$E2E_PY" "$AT" listen "$SAID" 110 &
LISTENER=$!
wait_until 10 "the listener" grep -q '^#listening' "$SAID"
press_at korivanta Beto "push button"
wait_until 10 "¿Quién juega? gone" bash -c "! timeout 20 $E2E_PY $AT has 'push button' Invitado"
menu=$(find_window "$MENU_TITLE" 20)
menu_click "$menu" Option4
menu_click "$menu" Command1
game=$(find_window "$GAME_TITLE" 20)
timeout 5 xdotool windowfocus --sync "$game" || fail "cannot focus the game"
wait_until 10 "word 1 on the board" board_is "${SPANISH[0]}"
spell "${AYMARA[0]}"
wait_until 10 "word 2 on the board" board_is "${SPANISH[1]}"
miss i $((${#AYMARA[1]} - 1))
spell "${AYMARA[1]}"
wait_until 10 "word 3 on the board" board_is "${SPANISH[2]}"
game_click "$game" Image40 # Volver: the unfinished word is not recorded
menu=$(find_window "$MENU_TITLE" 10)
menu_click "$menu" Command2
wait_exit 10
kill "$LISTENER" 2>/dev/null
FOLDER=$E2E_WORK/avance-del-aula
mkdir -p "$FOLDER"
cp "$EXPORTED" "$FOLDER/avance-aula1.sqlite"
timeout 30 "$WORD_TOOL" avance exportar "$FOLDER/avance-aula2.sqlite" >/dev/null 2>&1 ||
    fail "korivanta-palabras avance exportar failed for Beto"
got=$(plays "$FOLDER/avance-aula2.sqlite")
[[ $got == "Beto|${AYMARA[0]}|completada|"$'\n'"Beto|${AYMARA[1]}|completada|i- " ]] ||
    fail "Beto's record file holds:"$'\n'"$got"

# A third store's report imports the folder: both files, read together.
account 3
start_program "$EDITOR"
ed wait-app 20
press_at korivanta-editor "$REPORT" "push button"
import_from c "Importar el avance de una carpeta" "$FOLDER"
wait_until 10 "the folder's import told" status_is "Se agregaron 20 jugadas."
learners=$(cl items korivanta-editor Alumnos | tr '\n' '|')
[[ $learners == "Ana|Beto|" ]] || fail "the report lists «$learners»"
got=$(cl cells korivanta-editor | grep -c '^Ana, .*: practicando$')
((got == 16)) || fail "Ana has $got words practised in the folder's report"
got=$(cl cells korivanta-editor | grep '^Beto, ' | grep -v ': sin ver$' | sort | tr '\n' '|')
want=$(printf 'Beto, %s: practicando\n' "${AYMARA[0]}" "${AYMARA[1]}" | sort | tr '\n' '|')
[[ $got == "$want" ]] || fail "Beto's words in the folder's report: «$got»"
CSV2=$E2E_WORK/avance-aula.csv
export_report "Exportar CSV" "Exportar CSV" "$CSV2"
rows=$(grep -E '^(Ana|Beto),' "$CSV2" | cut -d, -f1-15 | tr '\n' '|')
[[ $rows == "Ana,$COUNTS,$FAMILY_COLUMNS|Beto,2,2,1,1,0,0,0,0,0,0,0,0,1,0|" ]] ||
    fail "the folder's CSV rows are «$rows»"
kill_program
log "two computers' files read together: Ana and Beto"
e2e_finish
