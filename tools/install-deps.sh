#!/usr/bin/env bash
# Installs the Debian packages the program, its tools and its tests need.
# Does nothing when everything is already there, so `make run` and `make test`
# can call it every time.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6opengl6-dev libqt6test6 libgl-dev
  libsqlite3-dev libjpeg-dev libxlsxwriter-dev
  libgtest-dev libgmock-dev
  qt6-qpa-plugins qt6-translations-l10n fonts-noto-cjk xvfb xdotool xauth
  unzip ccache dpkg-dev file
  libzip-dev libfreexl-dev libofx-dev
  libpq-dev postgresql-15
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Run as root (or install them with apt-get) and try again." >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
