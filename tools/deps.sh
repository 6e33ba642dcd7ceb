#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need:
# libxkbcommon-dev lets Qt's CMake package find XKB (else it says "Could NOT
# find XKB"); desktop-file-utils and appstream validate the desktop files;
# dpkg-dev gives "cpack -G DEB" the package dependencies of the programs;
# qt6-declarative-dev-tools brings qmlcachegen, which compiles the scene, and
# qmllint, which needs the type files of QtQml and QtQml.Models to check it.
# Runs apt-get only when something is missing, so a prepared machine pays nothing.
set -euo pipefail
packages=(
  g++ cmake make pkg-config
  qt6-base-dev qt6-declarative-dev qt6-declarative-dev-tools libqt6opengl6-dev
  qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtqml-workerscript qml6-module-qttest
  qml6-module-qtqml qml6-module-qtqml-models
  libhidapi-dev libudev-dev libx11-dev libxi-dev libxtst-dev libglib2.0-dev
  xvfb xauth dbus gsettings-desktop-schemas
  fonts-wqy-microhei
  libxkbcommon-dev
  desktop-file-utils appstream dpkg-dev
  clang libclang-rt-14-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
