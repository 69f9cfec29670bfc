#!/usr/bin/env bash
# Fetches the test fixtures that cannot be made at build time: a public-domain
# portrait for the face-search tests, taken from a Debian package without
# installing it (the package and its dependencies stay off the machine). Kept
# outside the checkout, in the user's cache; the tests skip with a message
# without it. Only the test scripts call this: starting the program never
# needs the network. A second run finds the file and returns at once.
set -euo pipefail

fetch_face_photo() {
    local dir="${WC_FIXTURES_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/wipecrafter/fixtures}"
    local photo="$dir/astronaut.png"
    local sum=88431cd9653ccd539741b555fb0a46b61558b301d4110412b5bc28b5e3ea6cb5
    if [ -f "$photo" ] && echo "$sum  $photo" | sha256sum -c --status; then
        return 0
    fi
    mkdir -p "$dir"
    local work
    work=$(mktemp -d)
    if (cd "$work" && apt-get download -qq python3-skimage >/dev/null 2>&1) &&
        dpkg-deb --fsys-tarfile "$work"/python3-skimage_*.deb |
        tar -x -C "$work" ./usr/lib/python3/dist-packages/skimage/data/astronaut.png 2>/dev/null &&
        echo "$sum  $work/usr/lib/python3/dist-packages/skimage/data/astronaut.png" | sha256sum -c --status; then
        mv "$work/usr/lib/python3/dist-packages/skimage/data/astronaut.png" "$photo"
    else
        echo "fixtures.sh: the test portrait could not be fetched; the face-search tests will skip" >&2
    fi
    rm -rf "$work"
}

fetch_face_photo
