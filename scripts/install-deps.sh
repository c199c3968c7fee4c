#!/bin/sh
# Installs the Debian packages needed to build, run and test Ochrelab.
# Silent when everything is already present; uses sudo when not root.
set -e
PKGS="build-essential cmake ninja-build pkg-config qt6-base-dev qt6-translations-l10n \
libturbojpeg0-dev libtiff-dev libpng-dev nettle-dev libgtest-dev libgmock-dev libbenchmark-dev \
xvfb xauth x11-utils x11-xserver-utils xdotool fonts-ipafont-gothic xdg-utils openbox \
clang libclang-rt-14-dev \
libzip-dev libzstd-dev nlohmann-json3-dev libssl-dev"
missing=""
for p in $PKGS; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing:$missing"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends $missing >/dev/null
