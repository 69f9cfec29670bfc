#!/usr/bin/env bash
# Installs the Debian packages the project needs, and only those that are missing.
# A second run finds everything installed and returns at once.
set -euo pipefail

# The one list of packages this project needs (Debian 12 names).
PACKAGES=(
    g++ cmake ninja-build pkg-config ccache lld
    clang libclang-rt-dev clang-format
    qt6-base-dev qt6-qpa-plugins qt6-image-formats-plugins qt6-translations-l10n
    libegl-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri libegl-mesa0
    libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libswresample-dev libavdevice-dev
    libsdl2-dev
    libopencv-dev opencv-data
    libcgal-dev
    zlib1g-dev libcurl4-openssl-dev
    libheif-dev libheif-examples libturbojpeg0-dev libexif-dev
    qt6-svg-dev libwmf-dev libemf2svg-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    ffmpeg python3 ca-certificates openssl
    fonts-dejavu-core fonts-liberation2
    xvfb xauth
    stress-ng
    xcompmgr
)

# One query for the whole list (one per package took seconds at every start).
# A package dpkg has never heard of is simply not in the answer.
declare -A installed=()
while read -r name status; do
    [ "$status" = installed ] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${PACKAGES[@]}" 2>/dev/null || true)

missing=()
for pkg in "${PACKAGES[@]}"; do
    [ -n "${installed[$pkg]:-}" ] || missing+=("$pkg")
done

[ ${#missing[@]} -gt 0 ] || exit 0

install_cmd="apt-get install -y ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
    echo "deps.sh: these packages are missing: ${missing[*]}" >&2
    echo "deps.sh: installing them needs root. Run:" >&2
    echo "    sudo apt-get update && sudo $install_cmd" >&2
    exit 1
fi

echo "deps.sh: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
$install_cmd
