# SPDX-License-Identifier: GPL-3.0-or-later
# Runs CTest in the current build folder, sourced by scripts/run-tests and
# scripts/run-sanitized-tests, which take the same options:
#   --repeat N   every test up to N times, stopping at a test's first failure:
#                the flake hunt to run before a change to timing, sound or
#                windows lands
#   --quick      only the quick part (label quick: no window, no server)
# The caller's locale goes through: each test sets the one it means.
run_ctest() {
  local options=(--output-on-failure --parallel "$(nproc)" --timeout 300)
  while (($#)); do
    case $1 in
      --repeat) options+=(--repeat "until-fail:$2"); shift 2 ;;
      --quick) options+=(-L quick); shift ;;
      *) echo "unknown option $1 (--repeat N, --quick)" >&2; return 2 ;;
    esac
  done
  QT_QPA_PLATFORM=offscreen ctest "${options[@]}"
}
