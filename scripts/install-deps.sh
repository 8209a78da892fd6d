#!/usr/bin/env bash
# Installs the Debian packages a fresh machine lacks (runs apt only when something is missing).
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev ccache pkg-config
  libsdl2-dev libx11-dev libxdamage-dev libfreetype-dev libfontconfig-dev libpng-dev fonts-liberation2
  zlib1g-dev libbrotli-dev libexpat1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool xclip imagemagick x11-utils x11-xkb-utils
  doxygen
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
