#!/usr/bin/env bash
# Makes sure the Debian packages the build and the tests need are present.
# As root it installs what is missing; otherwise it names the packages to install.
set -euo pipefail

packages=(g++ cmake ninja-build make libgtest-dev libgmock-dev libbenchmark-dev
  libncurses-dev libcli11-dev libtomlplusplus-dev libarchive-dev libpng-dev libdeflate-dev
  binutils tmux dosbox console-setup-linux clang zip p7zip-full python3 dosfstools mtools)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}" >/dev/null
