#!/usr/bin/env bash
# The demo builds the window and the simulated controller and nothing else:
# run.sh's target list, and what ninja would run for it from nothing (ninja's
# own command list, so no build happens here).
#   demo_targets_test.sh BUILD_DIR
set -euo pipefail
build=$1
run="$(dirname "$0")/../../scripts/run.sh"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The programs a target list links and the test, fuzz and benchmark sources it
# compiles, one per line.
linked_programs() {
  ninja -C "$build" -t commands "$@" | grep -v -E '(^| )(ar|ranlib|/usr/bin/ar) ' |
    grep -oE -- ' -o [^ ]+' | awk '{print $2}' | grep -v -E '\.(o|a|so|cpp|h|qm|rcc)$' | sort -u || true
}
foreign_sources() {
  ninja -C "$build" -t commands "$@" | grep -oE -- '[^ ]*/(tests|fuzz|bench)/[^ ]*\.cpp' | sort -u || true
}

# target list -> the programs it must link, for each way run.sh is started.
while IFS='|' read -r arguments expected; do
  # shellcheck disable=SC2086
  targets=$(bash "$run" --print-targets $arguments)
  got=$(tr ' ' '\n' <<<"$targets" | sed '/^$/d' | sort | tr '\n' ' ')
  want=$(tr ' ' '\n' <<<"$expected" | sort | tr '\n' ' ')
  [ "$got" = "$want" ] || fail "run.sh ${arguments:-(no option)} builds '$got', not '$want'"
  # shellcheck disable=SC2086
  programs=$(linked_programs $targets | xargs -n1 basename | sort | tr '\n' ' ')
  [ "$programs" = "$want" ] || fail "run.sh ${arguments:-(no option)}: ninja would link '$programs'"
  # shellcheck disable=SC2086
  foreign=$(foreign_sources $targets)
  [ -z "$foreign" ] || fail "run.sh ${arguments:-(no option)} compiles $(wc -l <<<"$foreign") test/fuzz/bench sources, e.g. $(head -1 <<<"$foreign")"
done <<'CASES'
--demo|ble-rf-test ble-sim
|ble-rf-test
CASES

# The same look at a full build finds the test programs, so the checks above
# can see a list that builds too much.
[ -n "$(foreign_sources all)" ] || fail "no test source found in a full build's commands: the check is blind"
[ "$(linked_programs all | grep -c _tests)" -gt 0 ] || fail "no test program linked by a full build: the check is blind"

echo "demo_targets: $failures failure(s)"
[ "$failures" = 0 ]
