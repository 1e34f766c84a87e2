# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced first by a test script that starts a JACK server: runs the script
# again in a mount namespace of its own with an empty tmpfs on /dev/shm,
# where JACK keeps its list of servers, their sockets and their metadata.
# There its server, its clients and the program see only each other, and
# nothing they leave outlives the script. It needs root and unshare; without
# them the script says so and skips (exit 77, CTest's SKIP_RETURN_CODE here).
if [ "${TASTIVA_PRIVATE_DEV_SHM:-}" != "$$" ]; then
  if [ "$(id -u)" -eq 0 ] && unshare -m --propagation private true 2>/dev/null; then
    # The new shell keeps the PID (exec), so it knows it is the one inside.
    export TASTIVA_PRIVATE_DEV_SHM=$$
    exec unshare -m --propagation private \
      sh -c 'mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs /dev/shm && exec "$0" "$@"' "$0" "$@"
  fi
  echo "skipped: no /dev/shm of its own for a JACK server (it needs root and unshare)"
  exit 77
fi
