# Shared steps of the tests of a program with a words database it cannot use
# (sourced after common.sh, not run): a copy of the program beside a drive_c
# folder of its own (the program takes the drive_c that lies beside its
# executable), the error box closed with Return, and the check that nothing
# under that drive_c changed.

# lonely_copy NAME [SQL]: the copy in $E2E_WORK/NAME; its words database is
# made by the SQL statements given, and left missing without them. Sets
# LONELY (the copy's folder) and LONELY_BEFORE (a digest of its drive_c).
lonely_copy() {
    local name=$1 create=${2:-}
    LONELY=$E2E_WORK/$name
    mkdir -p "$LONELY/drive_c"
    cp "$E2E_BIN" "$LONELY/korivanta" || fail "cannot copy the program to $LONELY"
    if [[ -n $create ]]; then
        local db=$LONELY/drive_c/Trab_zumel/diccionario.mdb
        mkdir -p "$(dirname "$db")"
        sqlite3 "$db" "$create" || fail "cannot make the database of case $name"
    fi
    LONELY_BEFORE=$(lonely_drive_c_digest)
}

lonely_drive_c_digest() { find "$LONELY/drive_c" -type f -exec md5sum {} + | sort; }

# lonely_close_error_box NAME BOX: Return closes the box (its one button has
# the focus); the program then ends with a non-zero status and leaves its
# drive_c as it was.
lonely_close_error_box() {
    local name=$1 box=$2
    timeout 10 xdotool windowfocus --sync "$box" || fail "cannot give the error box the focus"
    timeout 10 xdotool key --clearmodifiers Return || fail "xdotool key failed"
    wait_exit 10
    ((E2E_STATUS != 0)) || fail "$name: the program ended with status 0 after the database error"
    [[ $(lonely_drive_c_digest) == "$LONELY_BEFORE" ]] ||
        fail "$name: the program changed or created files under drive_c"
}
