#!/bin/bash
# Installs everything Corvant needs to build, run and test, from Debian's
# packages. Run as root or as a user who may use sudo.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config python3
  qt6-base-dev qt6-webengine-dev libgl-dev
  libpng-dev libjpeg-dev libgif-dev
  libsdl2-mixer-dev timgm6mb-soundfont
  qt6-multimedia-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  gstreamer1.0-plugins-bad gstreamer1.0-libav
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libx11-dev libxext-dev libxtst-dev
  libcpp-httplib-dev libsodium-dev libqt6sql6-sqlite libqt6sql6-psql postgresql wrk
  libcurl4-openssl-dev
  # The fuzz targets: clang with libFuzzer's runtime (only recommended by
  # clang, so named here), llvm-symbolizer for readable reports, zlib.
  clang libclang-rt-14-dev llvm-14 zlib1g-dev
  # Reading aloud: Qt TextToSpeech and its speech-dispatcher plugin; the
  # speech-dispatcher service itself is the player's choice at run time.
  qt6-speech-dev qt6-speech-speechd-plugin
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
