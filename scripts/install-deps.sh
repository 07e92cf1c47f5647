#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need.
# Does nothing when they are all present; uses sudo when not run as root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-ttf-dev libmpg123-dev libspng-dev libturbojpeg0-dev libjpeg-dev
  libcurl4-openssl-dev libzip-dev libpugixml-dev libstb-dev libx11-dev
  libcairo2-dev libmp3lame-dev libcpp-httplib-dev libssl-dev
  libopencv-core-dev libopencv-imgproc-dev libopencv-photo-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core lomiri-wallpapers-16.04 xvfb xauth xdg-utils python3-pil nginx
  desktop-file-utils appstream
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "deps: installing ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  run=()
elif command -v sudo >/dev/null 2>&1; then
  run=(sudo)
else
  echo "deps: missing packages and no root or sudo: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
# nginx is for the tests, which start their own; installing it must not start the system's
# nginx service. Debian asks /usr/sbin/policy-rc.d before starting one, so while installing
# (and only when there is no such policy already) it says no.
policy=/usr/sbin/policy-rc.d
if [[ ! -e "$policy" ]]; then
  trap '"${run[@]}" rm -f "$policy"' EXIT
  printf '#!/bin/sh\nexit 101\n' | "${run[@]}" tee "$policy" >/dev/null
  "${run[@]}" chmod 755 "$policy"
fi
"${run[@]}" apt-get update -qq
"${run[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
