#!/usr/bin/env bash
# Installs the Debian packages Floquist needs to build, test and run. Packages already
# installed are skipped, so a second run takes a moment.
set -euo pipefail

packages=(
  g++ cmake ninja-build lld
  qt6-base-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev libeigen3-dev
  xvfb xauth fonts-dejavu-core poppler-utils
  clang libclang-rt-14-dev
  desktop-file-utils shared-mime-info
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
