#!/bin/bash
# Makes the README's pictures of the classroom, from the real programs on a
# virtual screen, in a school folder and a data folder of their own:
#   docs/quien_juega.png   the game's "¿Quién juega?" with a class of three
#   docs/panel_final.png   the end-of-round panel after a round of Insectos
#   docs/avance_clase.png  the editor's "Avance de la clase"
#   docs/ajustes_aula.png  the editor's "Ajustes del aula"
# The class and the switches reach the school's store as a teacher's pack
# would bring them (korivanta-palabras importar); one learner plays Insectos
# to the end (some words at the first try, some with misses, one given up),
# then four of its words again, so the report shows every state.
#   tools/docs/classroom_screenshots.sh [build folder]
# With SHOTS=FOLDER it also keeps a picture of the game after each word, to
# see where a slow machine lost a key.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
docs=$root/docs
bin=$build/bin
work=$(mktemp -d)
pid='' xpid=''
cleanup() {
    [[ -n $pid ]] && kill "$pid" 2>/dev/null
    [[ -n $xpid ]] && kill "$xpid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

export KORIVANTA_ESCUELA=$work/escuela LANG=C.UTF-8
export HOME=$work/maestra XDG_DATA_HOME=$work/datos XDG_CONFIG_HOME=$work/config
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# A display number that no other X server uses.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xpid=$!
for _ in $(seq 50); do [[ -s $work/display ]] && break; sleep 0.2; done
[[ -s $work/display ]] || { echo "Xvfb did not start" >&2; exit 1; }
DISPLAY=:$(<"$work/display")
export DISPLAY

# wait_window TITLE: the id of the first visible window with this exact title.
wait_window() {
    local win
    for _ in $(seq 100); do
        win=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) && [[ -n $win ]] && {
            echo "$win"
            return
        }
        sleep 0.2
    done
    echo "no window «$1»" >&2
    exit 1
}
# The game shows a word's end (the completion panel, the answer) a moment after
# its last key: each step waits for it.
keys() { xdotool key --clearmodifiers --delay 150 "$@"; sleep 1.5; }
stop_program() {
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=
}

# The class of three, the switches for young beginners, and one school word
# (a pack needs one).
mkdir -p "$work/paquete"
(
    cd "$work/paquete"
    printf '%s\n' "nom_ay,nom_esp,categoria,dibujo,sonido" "q'ipi,atado,hogar,," >palabras.csv
    printf '%s\n' 'id,nombre,dibujo' \
        'alumno-1,Wayra,c:\Trab_zumel\dibujos\phisi.bmp' \
        'alumno-2,Inti,c:\Trab_zumel\dibujos\qamaqi.bmp' \
        'alumno-3,Sisa,c:\Trab_zumel\dibujos\wallpa.bmp' >clase.csv
    printf '%s\n' 'clave,valor' 'revisar_por_teclas,1' 'panel_al_terminar,1' 'respuesta_tras_errores,3' >ajustes.csv
    zip -q ../clase.korivanta palabras.csv clase.csv ajustes.csv
)
"$bin/korivanta-palabras" importar "$work/clase.korivanta" >"$work/importar.txt" 2>&1 || {
    cat "$work/importar.txt" >&2
    exit 1
}

# The words of Insectos, in the order the game asks for them.
mapfile -t words < <(sqlite3 -readonly "$KORIVANTA_ESCUELA/drive_c/Trab_zumel/diccionario.mdb" \
    "SELECT nom_ay FROM nominal WHERE categoria='insecto';")
((${#words[@]} > 6)) || { echo "Insectos has too few words" >&2; exit 1; }

# Letters that are not in the word: misses.
misses_for() {
    local l found=()
    for l in j s m y n w; do
        [[ $1 != *"$l"* ]] && found+=("$l")
    done
    echo "${found[@]:0:$2}"
}

# play_as RIGHTS COUNT [SHOT]: opens the game, chooses the learner (Right
# RIGHTS times from the first; SHOT takes "¿Quién juega?" first), Insectos,
# and plays COUNT words at the first try; COUNT 0 plays the whole category in
# a mix of ways (a miss before every fifth word from the second, three misses
# and Respuesta on the fourth), up to the end-of-round panel. The game
# window's id is left in game.
play_as() {
    "$bin/korivanta" >/dev/null 2>&1 &
    pid=$!
    local who menu i word n=$2
    who=$(wait_window "SOFTWARE EDUCATIVO \\(Versión Demo\\)")
    sleep 1
    xdotool windowfocus --sync "$who"
    [[ -n ${3:-} ]] && import -window "$who" "$3"
    for _ in $(seq "$1"); do keys Right; done
    keys Return
    menu=$(wait_window "SOFTWARE EDUCATIVO \\(Versión Demo\\)")
    xdotool windowfocus --sync "$menu"
    keys Down Down Down Down Return # Insectos, Aceptar
    game=$(wait_window "Conocer Objetos")
    xdotool windowfocus --sync "$game"
    sleep 1
    ((n > 0)) || n=${#words[@]}
    for ((i = 0; i < n; i++)); do
        word=${words[i]}
        # shellcheck disable=SC2046 # one key per letter
        if (($2 == 0 && i == 3)); then
            keys $(misses_for "$word" 3)
            keys Next # Respuesta
        else
            # shellcheck disable=SC2046 # one key per letter
            (($2 == 0 && i % 5 == 1)) && keys $(misses_for "$word" 1)
            xdotool type --delay 150 "$word"
            sleep 2
        fi
        keys Next # Siguiente
        [[ -n ${SHOTS:-} ]] && import -window "$game" "$SHOTS/$2-$i.png"
    done
    sleep 1.5
}

play_as 0 0 "$docs/quien_juega.png"
import -window "$game" "$docs/panel_final.png"
stop_program
play_as 0 4 # the first words again, at the first try: learned
stop_program

# The editor: the report, then the switches.
"$bin/korivanta-editor" >/dev/null 2>&1 &
pid=$!
editor=$(wait_window "Palabras de la escuela")
xdotool windowfocus --sync "$editor"
keys alt+v
report=$(wait_window "Avance de la clase")
sleep 1
import -window "$report" "$docs/avance_clase.png"
xdotool windowfocus --sync "$report"
keys Escape
xdotool windowfocus --sync "$editor"
keys alt+u
settings=$(wait_window "Ajustes del aula")
sleep 1
import -window "$settings" "$docs/ajustes_aula.png"
stop_program
printf '%s\n' "$docs/quien_juega.png" "$docs/panel_final.png" "$docs/avance_clase.png" "$docs/ajustes_aula.png"
