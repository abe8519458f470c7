# Shared by the scenario scripts: run the harness on a script and compare its answers.
set -u
QUARROW="$1"
export QUARROW_TEST_SCENES="$(cd "$(dirname "${BASH_SOURCE[0]}")/../scenes" && pwd)"
fails=0
# expect NAME EXPECTED_OUTPUT SCRIPT [ARGS...]: runs the script, compares stdout line by line.
expect() {
  local name="$1" want="$2" script="$3"
  shift 3
  local got
  got=$(printf '%s\n' "$script" | "$QUARROW" --headless "$@" 2>/dev/null)
  if [ "$got" != "$want" ]; then
    echo "FAIL $name"
    diff <(printf '%s\n' "$want") <(printf '%s\n' "$got") | head -20
    fails=$((fails + 1))
  fi
}
# expect_status NAME STATUS SCRIPT [ARGS...]: the run's exit status.
expect_status() {
  local name="$1" want="$2" script="$3" rc=0
  shift 3
  printf '%s\n' "$script" | "$QUARROW" --headless "$@" >/dev/null 2>&1 || rc=$?
  if [ "$rc" != "$want" ]; then
    echo "FAIL $name: exit status $rc, wanted $want"
    fails=$((fails + 1))
  fi
}
finish() {
  [ "$fails" -eq 0 ] && echo "all passed" || { echo "$fails failed"; exit 1; }
}
