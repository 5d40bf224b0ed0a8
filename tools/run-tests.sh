#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test through CTest; then
# builds a second tree, build-asan/, with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs the unit tests again there; that tree
# builds only what the unit tests run and read (the target
# korivanta_unit_tests: no benchmarks, no package, no end-to-end programs). Any report
# of either sanitizer fails the run (UBSan stops at its first finding; ASan's
# leak check stays on). The first tree treats compiler warnings as errors
# (the sanitizers make GCC warn of paths that cannot be taken, so the second
# does not).
set -euo pipefail
cd "$(dirname "$0")/.."

# Runs CTest in a tree; when a test fails, ends with the lines that say why
# (a failed check and where it is, a fatal message, a sanitizer's report), so
# they stand at the foot of a long log.
run_ctest() {
  local dir=$1
  shift
  if ctest --test-dir "$dir" "$@"; then
    return 0
  fi
  echo "=== Why the tests above failed ($dir) ==="
  grep -a -E -A3 '^(FAIL!|FAIL: |QFATAL|==[0-9]+==ERROR)|runtime error:' \
    "$dir/Testing/Temporary/LastTest.log" | head -n 120 || true
  return 1
}

KORIVANTA_CMAKE_ARGS="-DKORIVANTA_WERROR=ON" tools/setup.sh
run_ctest build --output-on-failure --timeout 900

KORIVANTA_BUILD_DIR=build-asan KORIVANTA_CMAKE_ARGS="-DKORIVANTA_SANITIZE=ON" \
  KORIVANTA_BUILD_TARGET=korivanta_unit_tests tools/setup.sh
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1} \
  UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
  run_ctest build-asan -LE 'e2e|fuzz' --output-on-failure --timeout 900
