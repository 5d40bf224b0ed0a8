#!/usr/bin/env bash
# A program whose words database is missing, lacks its table or lacks a field:
# choosing a category and pressing "Aceptar" raises the database error, which
# shows a message box titled KORIVANTA and is written on stderr with its number
# (naming the file when it is missing); once the box is closed with Return the
# program ends with a non-zero status, the game window never shows, and
# nothing under drive_c changes.
#
# usage: missing_database.sh <path-to-korivanta> <work-dir>
set -u -o pipefail
source "$(dirname "$0")/lib/common.sh"
source "$(dirname "$0")/lib/lonely_program.sh"
e2e_setup "$@"

# Each case: a lonely copy of the program whose drive_c holds no database, a
# database without the table, or a table without a field.
run_case() {
    local name=$1 number=$2 create=$3
    lonely_copy "$name" "$create"

    start_program "$LONELY/korivanta"
    MENU=$(find_window "$MENU_TITLE" 20)
    shot "$MENU" "${name}_menu"

    menu_click "$MENU" Option2
    menu_click "$MENU" Command1

    BOX=$(find_window "$ERROR_BOX_TITLE" 20)
    check_title "$BOX" "$ERROR_BOX_TITLE"
    sleep 0.5
    shot "$BOX" "${name}_error_box"
    window_visible "$GAME_TITLE" && fail "$name: the game window shows although its database cannot be used"
    window_visible "$MENU_TITLE" && fail "$name: the menu still shows beside the error box"
    assert_running "the error box is up"

    # The error reaches stderr as one line with its number.
    local line
    line=$(grep -m 1 "^korivanta: Error $number" "$E2E_STDERR") ||
        fail "$name: no stderr line starting with \"korivanta: Error $number\""
    log "stderr: $line"
    if [[ $name == missing ]]; then
        [[ $line == *diccionario.mdb* ]] || fail "the error line does not name the database file diccionario.mdb: $line"
    fi

    lonely_close_error_box "$name" "$BOX"
    window_visible "$ERROR_BOX_TITLE" && fail "$name: the error box is still shown after the program ended"
}

run_case missing 3024 ""
run_case no_table 3078 "CREATE TABLE palabras (nom_ay TEXT); INSERT INTO palabras VALUES ('inti');"
run_case no_field 3265 "CREATE TABLE nominal (nom_ay TEXT, nom_esp TEXT, categoria TEXT, dibujo TEXT); INSERT INTO nominal VALUES ('anu', 'perro', 'animal', '');"

e2e_finish
