#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the reader need, and the web players
# (Flash movies, VRML worlds) pinned in package-lock.json.
set -euo pipefail
packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev lld pkg-config ccache clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev libqt6printsupport6 qt6-translations-l10n qt6-svg-dev libemf2svg-dev
  qt6-webengine-dev qt6-pdf-dev
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils firebird3.0-server
  fonts-liberation2 fonts-dejavu-core fonts-droid-fallback poppler-utils
  libx11-dev libxrandr-dev libxtst-dev libxfixes-dev qt6-qpa-plugins xvfb twm openbox xfonts-base netpbm
  # The keyboard layouts a display test types with (setxkbmap).
  x11-xkb-utils
  # A desktop's D-Bus starter, which the tests check that no program of the user's calls.
  dbus-x11
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev qt6-multimedia-dev libasound2-dev
  gstreamer1.0-plugins-base fonts-urw-base35 fonts-noto-mono
  libreoffice-writer-nogui libreoffice-calc-nogui libreoffice-impress-nogui
  # A test case that runs far longer than any should is reported with the stacks of every program
  # it involves.
  gdb
  # CI gives its user who is not root read access to root's checkout with an access list.
  acl
)
# Node's package manager is only needed to lay the web players; an installed one is kept.
command -v npm >/dev/null || packages+=(nodejs npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  # What the packages only recommend is left out: about a hundred more packages (drivers, desktop
  # themes, document tools) that nothing here uses; the few that matter are named above.
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The web players come from the lock file alone, and again only when it changed.
cd "$(dirname "$0")/.."
# Debian's Node trusts only its own certificate list: the system's store is added, so a machine
# whose network passes through its own authority can reach the registry too.
if [ -z "${NODE_EXTRA_CA_CERTS:-}" ] && [ -f /etc/ssl/certs/ca-certificates.crt ]; then
  export NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt
fi
[ node_modules/.package-lock.json -nt package-lock.json ] || npm ci --no-audit --no-fund --ignore-scripts
