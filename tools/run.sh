#!/usr/bin/env bash
# Builds the configurator and starts it. With the mouse attached it talks to
# the mouse; without it, to the virtual mouse daemon, which this script starts
# (unless one already runs) and stops again when the configurator exits.
# Arguments are passed on to the configurator.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
# Only what runs: the configurator, qx4ctl, the updater and the virtual mouse;
# the tests, fuzz targets and benchmarks are left to tools/test-all.sh. A build
# folder configured with tests keeps them (run.sh does not switch them off).
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -DBUILD_TESTING=OFF
fi
cmake --build build -j"$(nproc)" --target qx4-configurator qx4ctl update qx4-virtualmouse

configurator=build/stage/qx4-configurator
daemon=build/bin/qx4-virtualmouse

# The mouse shows up as hidraw devices with USB vendor 1209, product 0001 or 0002.
mouse_attached() {
  local uevent
  for uevent in /sys/class/hidraw/*/device/uevent; do
    [ -r "$uevent" ] || continue
    grep -qiE '^HID_ID=0003:00001209:0000000[12]$' "$uevent" && return 0
  done
  return 1
}

if mouse_attached; then
  echo "run.sh: mouse attached, starting the configurator"
  exec env -u QX4_VIRTUAL_MOUSE "$configurator" "$@"
fi

# The daemon's socket: QX4_VIRTUAL_MOUSE when set, else the daemon's default
# name, which "qx4-virtualmouse ctl" finds without being told.
export QX4_VIRTUAL_MOUSE="${QX4_VIRTUAL_MOUSE:-}"

if "$daemon" ctl dump >/dev/null 2>&1; then
  echo "run.sh: no mouse attached, using the virtual mouse that already runs"
  exec "$configurator" "$@"
fi

log=$(mktemp "${TMPDIR:-/tmp}/qx4-virtualmouse.XXXXXX")
"$daemon" >"$log" 2>&1 &
daemon_pid=$!
stop_daemon() {
  kill "$daemon_pid" 2>/dev/null && wait "$daemon_pid" 2>/dev/null
  rm -f "$log"
}
trap stop_daemon EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

for _ in $(seq 50); do
  grep -q "listening on" "$log" && break
  kill -0 "$daemon_pid" 2>/dev/null || break
  sleep 0.1
done
if ! grep -q "listening on" "$log"; then
  cat "$log" >&2
  echo "run.sh: the virtual mouse did not start" >&2
  exit 1
fi
echo "run.sh: no mouse attached, $(sed -n 's/^qx4-virtualmouse: //p' "$log" | head -n 1)"
echo "run.sh: try \"$daemon ctl dpi 3\" or \"$daemon ctl dump\" in another terminal"

status=0
"$configurator" "$@" || status=$?
exit "$status"
