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
  grep -a -E -A3 '^(FAIL!|FAIL: |QFATAL|==[0-9]+==ERROR|Tracer caught)|runtime error:|Sanitizer has encountered' \
    "$dir/Testing/Temporary/LastTest.log" | head -n 120 || true
  return 1
}

# LeakSanitizer now and then fails to stop a process's threads when the
# process ends ("Tracer caught signal 11", "LeakSanitizer has encountered a
# fatal error"): its own tracer crashed, the leak check never ran and found
# nothing. True when every test of the last run in DIR failed only so, with no
# failed check and no report of either sanitizer.
only_leak_check_gave_up() {
  local dir=$1 name block
  local failed=$dir/Testing/Temporary/LastTestsFailed.log
  [[ -s $failed ]] || return 1
  while IFS=: read -r _ name; do
    block=$(awk -v n="$name" '
      $0 ~ / Testing: / && $NF == n { on = 1 }
      on { print }
      on && index($0, "\"" n "\" end time") { exit }' "$dir/Testing/Temporary/LastTest.log")
    grep -q 'LeakSanitizer has encountered a fatal error' <<<"$block" || return 1
    if grep -q -E '^(FAIL!|QFATAL)|==[0-9]+==ERROR|runtime error:' <<<"$block"; then
      return 1
    fi
  done <"$failed"
}

KORIVANTA_CMAKE_ARGS="-DKORIVANTA_WERROR=ON" tools/setup.sh
run_ctest build --output-on-failure --timeout 900

KORIVANTA_BUILD_DIR=build-asan KORIVANTA_CMAKE_ARGS="-DKORIVANTA_SANITIZE=ON" \
  KORIVANTA_BUILD_TARGET=korivanta_unit_tests tools/setup.sh
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
if ! run_ctest build-asan -LE 'e2e|fuzz' --output-on-failure --timeout 900; then
  # A test whose leak check crashed is run once more, so that the check runs;
  # any other failure stands.
  only_leak_check_gave_up build-asan || exit 1
  echo "=== The leak check gave up at the end of the tests above; running them once more ==="
  run_ctest build-asan --rerun-failed --output-on-failure --timeout 900
fi
