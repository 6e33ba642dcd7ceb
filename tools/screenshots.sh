#!/usr/bin/env bash
# Screenshots of the whole scene: the main screen, every dialog and menu, the
# fire-mode manager (shown with the developer switch) and the profile file
# dialog, in English and in Chinese. The configurator runs on a private X
# server (Xvfb) against the virtual mouse daemon, from a copy of the stage, so
# nothing of the build or the desktop is touched.
#
#   tools/screenshots.sh [BUILD_DIR] [OUT_DIR]
#
# BUILD_DIR defaults to "build" (built here when the programs are missing),
# OUT_DIR to BUILD_DIR/screenshots. Files: LANG-NN-what.png for LANG en and
# zh, and LANG-overview.png with all of them on one sheet. Needs Xvfb, xdotool and ImageMagick's
# import (apt-get install xvfb xdotool imagemagick).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
out=${2:-$build/screenshots}
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "screenshots.sh: $tool is missing" >&2; exit 1; }
done
if [ ! -x "$build/stage/qx4-configurator" ] || [ ! -x "$build/bin/qx4-virtualmouse" ]; then
  cmake -S . -B "$build"
  cmake --build "$build" --target qx4-configurator qx4-virtualmouse qx4_runtime -j"$(nproc)"
fi
mkdir -p "$out"
out=$(cd "$out" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/qx4-screenshots.XXXXXX")
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT

# A private X server on the first free display number from 140.
display=140
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
  display=$((display + 1))
done
Xvfb ":$display" -screen 0 1200x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=":$display"
for _ in $(seq 50); do
  xdotool getmouselocation >/dev/null 2>&1 && break
  sleep 0.1
done

# The virtual mouse on a socket of its own; the configurator's single-instance
# socket and settings live in the work folder too.
export QX4_VIRTUAL_MOUSE="$work/virtualmouse.socket"
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" HOME="$work/home"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$HOME/Desktop"
chmod 700 "$XDG_RUNTIME_DIR"
export GSETTINGS_BACKEND=keyfile
"$build/bin/qx4-virtualmouse" --socket "$QX4_VIRTUAL_MOUSE" >"$work/virtualmouse.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do
  grep -q "listening on" "$work/virtualmouse.log" && break
  sleep 0.1
done

app_pid=""
window=""

# Starts the configurator from a fresh copy of the stage in the given language.
start_app() {
  local language=$1
  rm -rf "$work/stage"
  cp -r "$build/stage" "$work/stage"
  sed -i "s/^language=.*/language=$language/" "$work/stage/modules/setting/apConfig.bin"
  QX4_SHOW_FIRE_MODES=1 "$work/stage/qx4-configurator" >"$work/app-$language.log" 2>&1 &
  app_pid=$!
  pids+=("$app_pid")
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { cat "$work/app-$language.log" >&2; echo "screenshots.sh: no window" >&2; exit 1; }
  xdotool windowmove "$window" 100 80
  sleep 2.5  # power-on lock and first paint
}

stop_app() {
  kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null || true
}

# Scene coordinates (the 1000 x 640 window) to a click.
click() {
  xdotool mousemove --window "$window" "$1" "$2" click "${3:-1}"
  sleep "${4:-0.6}"
}

double_click() {
  xdotool mousemove --window "$window" "$1" "$2" click --repeat 2 --delay 80 1
  sleep 0.6
}

hover() {
  xdotool mousemove --window "$window" "$1" "$2"
  sleep 0.6
}

key() {
  xdotool key --window "$window" "$@"
  sleep 0.5
}

# The whole screen, so that dialogs in windows of their own show too.
shot() {
  import -window root -crop 1000x640+100+80 +repage "$out/$1.png"
  echo "  $1.png"
}

shot_screen() {
  import -window root "$out/$1.png"
  echo "  $1.png"
}

# A press on empty space closes menus.
empty() {
  click 400 40
}

# Positions below are scene coordinates of the controls (see the scene
# documents): the window buttons at the top right, the button list's rows
# from y 138, the function menu beside the row, dialogs centred.
scene_tour() {
  local lang=$1 language=$2
  start_app "$language"
  shot "$lang-01-main"
  click 941 11; shot "$lang-02-help-menu"; empty
  click 120 138; hover 317 268; shot "$lang-03-function-menu"
  click 317 349; shot "$lang-04-single-key"; click 667 450
  click 120 159; click 317 394; shot "$lang-05-macro-key"; click 667 450
  click 941 619; shot "$lang-06-factory-reset"; click 657 349
  for _ in 1 2 3 4 5 6 7 8; do click 850 300 5 0.1; done
  sleep 0.5; shot "$lang-07-right-column-scrolled"
  click 56 619; shot "$lang-08-profile-page"
  click 60 40 3; shot "$lang-09-profile-menu"
  click 90 117 1 1.5; shot_screen "$lang-10-profile-load-dialog"
  stop_app

  start_app "$language"
  click 140 288; shot "$lang-11-macro-manager"
  stop_app

  start_app "$language"
  click 140 326; shot "$lang-12-fire-mode-manager"
  click 318 482; click 318 482; click 430 315; shot "$lang-13-fire-mode-records"
  stop_app
}

echo "screenshots.sh: writing to $out"
scene_tour en English
scene_tour zh ChineseSimplified

# One sheet per language, to see the whole scene at a glance.
if command -v montage >/dev/null; then
  for lang in en zh; do
    montage "$out/$lang"-[0-9]*.png -tile 4x -geometry 500x320+4+4 -background "#202020" "$out/$lang-overview.png"
    echo "  $lang-overview.png"
  done
fi
