# SPDX-License-Identifier: GPL-3.0-or-later
# Counted checks for the test scripts, sourced by them:
#   check "what" command...   passes when the command succeeds, prints ok/FAIL
#   passes "what"             counts a check the script made itself, one that
#                             ends the script with its own FAIL when it fails
#   checks_done               prints "N passed, N failed"; fails when any failed
# A script may define check_failed_detail, called after each FAIL line.
passed=0 failed=0
check() {
  local what=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
    echo "ok: $what"
  else
    failed=$((failed + 1))
    echo "FAIL: $what"
    if declare -F check_failed_detail >/dev/null; then check_failed_detail; fi
  fi
}
passes() {
  passed=$((passed + 1))
  echo "ok: $1"
}
checks_done() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
