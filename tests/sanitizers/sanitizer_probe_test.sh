#!/usr/bin/env bash
# The sanitizer build stops on every kind of fault, with a report and the
# sanitizer's own exit code, both when a test starts a program itself and
# when it runs one in the real terminal (tmux): there the program must see
# the same runtime options as the test.
# Usage: sanitizer_probe_test.sh <sanitizer_probe program> <exit code of a finding>
source "$(dirname "$0")/../e2e/lib.sh"
probe=$(realpath "$1") finding_code=$2
e2e_init sanitizers

# kind | what the report says
faults=(
  "heap-overflow|AddressSanitizer: heap-buffer-overflow"
  "use-after-free|AddressSanitizer: heap-use-after-free"
  "signed-overflow|runtime error: signed integer overflow"
  "shift|runtime error: shift exponent"
  "float-cast|runtime error: 3e+09 is outside the range of representable values"
  "leak|LeakSanitizer: detected memory leaks"
)

for row in "${faults[@]}"; do
  kind=${row%%|*} report=${row#*|}
  rc=0
  "$probe" "$kind" </dev/null >"$E2E_WORK/out" 2>"$E2E_WORK/err" || rc=$?
  [ "$rc" = "$finding_code" ] || {
    cat "$E2E_WORK/err" >&2
    e2e_fail "$kind: exit code $rc, expected $finding_code"
  }
  grep -qF -- "$report" "$E2E_WORK/err" || {
    cat "$E2E_WORK/err" >&2
    e2e_fail "$kind: no report \"$report\""
  }
  # Every report, undefined behaviour's too, says where it happened: a stack
  # trace with files and lines.
  grep -qE '^ +#1 0x[0-9a-f]+ in ' "$E2E_WORK/err" &&
    grep -qE '^ +#[0-9]+ 0x[0-9a-f]+ in .*sanitizer_probe\.cpp:[0-9]+' "$E2E_WORK/err" || {
    cat "$E2E_WORK/err" >&2
    e2e_fail "$kind: the report has no stack trace"
  }
done

# An index past a container's end but within its capacity: the standard
# library's check aborts.
rc=0
"$probe" index </dev/null >"$E2E_WORK/out" 2>"$E2E_WORK/err" || rc=$?
[ "$rc" = 134 ] && grep -qF "Assertion '__n < this->size()' failed" "$E2E_WORK/err" ||
  e2e_fail "index: exit code $rc, expected 134 (SIGABRT): $(cat "$E2E_WORK/err")"

rc=0
"$probe" clean </dev/null >"$E2E_WORK/out" 2>"$E2E_WORK/err" || rc=$?
[ "$rc" = 0 ] && [ ! -s "$E2E_WORK/err" ] ||
  e2e_fail "a clean run ended with $rc: $(cat "$E2E_WORK/err")"

# Leak suppressions name exactly one library each, nothing broader.
suppressions=$(tr ':' '\n' <<<"${LSAN_OPTIONS:-}" | sed -n 's/^suppressions=//p')
[ -r "$suppressions" ] ||
  e2e_fail "no readable leak suppressions file in LSAN_OPTIONS: ${LSAN_OPTIONS:-}"
broad=$(grep -vE '^[[:space:]]*(#|$)' "$suppressions" |
  grep -vE '^leak:lib[A-Za-z0-9_+-]+\.so(\.[0-9]+)*$' || true)
[ -z "$broad" ] || e2e_fail "suppressions broader than one library: $broad"

# The options the tests run with reach a program in the terminal unchanged.
"$probe" options >"$E2E_WORK/options.here"
grep -q '^ASAN_OPTIONS=.*halt_on_error=1' "$E2E_WORK/options.here" ||
  e2e_fail "the tests run without the sanitizer options: $(cat "$E2E_WORK/options.here")"
e2e_run "$E2E_WORK" bash -c "'$probe' options >options.there"
e2e_wait_exit 20
e2e_expect_exit 0
cmp -s "$E2E_WORK/options.here" "$E2E_WORK/options.there" ||
  e2e_fail "the terminal's program sees other options: $(cat "$E2E_WORK/options.there")"

e2e_run "$E2E_WORK" "$probe" heap-overflow
e2e_wait_exit 20
e2e_expect_exit "$finding_code"
echo "every fault stopped with exit code $finding_code, in the terminal too"
