#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian machine. Safe to run again:
# packages already present are skipped, and nothing is fetched when all are there.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config lld
  clang libclang-rt-dev  # the sanitized test build and its sanitizer runtimes
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libssl-dev libcurl4-openssl-dev libcpp-httplib-dev
  libqrencode-dev libzxing-dev libjpeg-dev libpng-dev
  libpango1.0-dev libcairo2-dev fonts-wqy-microhei fonts-material-design-icons-iconfont
  libsdl2-dev libexpat1-dev fonts-symbola
  procps  # pgrep and pkill: the run command ends its build by session
  fuse3 python3-fusepy  # the read-logging FUSE drive (tests/support/read_log_drive.py) the drive tests mount
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  echo "Installing: ${missing[*]}"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
