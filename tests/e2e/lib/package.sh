# Shared steps of the package tests (sourced, not run): the checks before a
# test may install the package, the making of the .deb with CPack from the
# build under test, apt-get with its output kept, and the purge on the way out.
# The sourcing script defines fail() and sets build_dir and work.

# Installing a package needs root and apt-get; without them the test is skipped.
package_require_root() {
    if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null; then
        echo "SKIP: installing a Debian package needs root and apt-get"
        exit 0
    fi
}

# package_require_tools TOOL...: every tool is on the path, and the build has
# its CPack configuration.
package_require_tools() {
    local tool
    for tool in cpack dpkg-deb dpkg-query timeout "$@"; do
        command -v "$tool" >/dev/null || fail "missing tool: $tool (see tools/packages.txt)"
    done
    [ -f "$build_dir/CPackConfig.cmake" ] || fail "no CPackConfig.cmake in $build_dir"
}

package_installed() { [ "$(dpkg-query -W -f='${Status}' korivanta 2>/dev/null)" = "install ok installed" ]; }

# The machine has no korivanta package, not even half removed: the test
# would change or delete it.
package_require_absent() {
    package_installed && fail "the korivanta package is already installed; remove it first (apt-get purge korivanta)"
    return 0
}

# Purges the package if any trace of it is known to dpkg; for the clean-up.
package_purge() {
    if [ -n "$(dpkg-query -W -f='${Status}' korivanta 2>/dev/null)" ]; then
        DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=120 purge -y -qq korivanta >/dev/null 2>&1 ||
            echo "cleanup: could not purge korivanta" >&2
    fi
}

# package_make DIR [BUILD]: makes the .deb of BUILD (default $build_dir) in
# DIR with CPack, its log in DIR.log; sets PACKAGE_DEB to the one package made.
package_make() {
    local dir=$1 build=${2:-$build_dir} debs
    mkdir -p "$dir"
    (cd "$build" && timeout 300 cpack -G DEB -B "$dir") >"$dir.log" 2>&1 ||
        { cat "$dir.log" >&2; fail "cpack -G DEB failed in $build"; }
    shopt -s nullglob
    debs=("$dir"/korivanta_*.deb)
    shopt -u nullglob
    [ ${#debs[@]} -eq 1 ] || fail "expected one korivanta_*.deb in $dir, found ${#debs[@]}"
    PACKAGE_DEB=${debs[0]}
}

# package_apt NAME ARGS...: apt-get ARGS, non-interactive and bounded, its
# output in $work/apt-NAME.log (shown on failure).
package_apt() {
    local name=$1
    shift
    LC_ALL=C DEBIAN_FRONTEND=noninteractive timeout 300 apt-get -o DPkg::Lock::Timeout=120 "$@" \
        >"$work/apt-$name.log" 2>&1 || { cat "$work/apt-$name.log" >&2; fail "apt-get $* failed"; }
}
