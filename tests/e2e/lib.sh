# Set-up shared by the end-to-end scripts, sourced after `set -euo pipefail`
# with the program's path: each run gets folders of its own (settings, songs,
# runtime), the program started into $pid is stopped at the end whatever
# happens, and everything the run made goes with $work.
program=$(realpath "$1")
work=$(mktemp -d)
pid=""
e2e_cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap e2e_cleanup EXIT

export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/run
export QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# The first visible window titled Tastiva; empty when none shows within 20 s.
tastiva_window() { timeout 20 xdotool search --sync --onlyvisible --name '^Tastiva$' | head -n 1 || true; }
