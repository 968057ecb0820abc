#!/usr/bin/env bash
# Draws every menu screen offscreen in Russian and English at 16:9, 19.5:9 and 4:3 into OUTDIR.
# usage: scripts/menu_screenshots.sh [BUILD] [OUTDIR]
set -euo pipefail
build=${1:-build}
out=${2:-$build/screenshots}
mkdir -p "$out"
export KRAVIX_AUDIO=null
for lang in ru en; do
    data=$(mktemp -d)
    trap 'rm -rf "$data"' EXIT
    # A first start writes the profile; then it gets a nickname and some experience.
    "$build/apps/kravix/kravix" --headless --data-dir "$data" --lang "$lang" --version-url "" \
        --frames 30 >/dev/null
    local_flag=$([ "$lang" = en ] && echo 1 || echo 0)
    echo "{\"_nikname\":\"Volk\",\"_xp\":3900,\"_rank\":5,\"_gameClass\":1,\"_vb\":50000,\"_kr\":5000,\"_cr\":100,\"_bonusDate\":\"\",\"local\":$local_flag}" |
        "$build/apps/kravix-save/kravix-save" --data-dir "$data" encrypt "$data/data.kravix"
    for size in 1920x1080 2340x1080 1440x1080; do
        for scene in main states about sclad shop; do
            "$build/apps/kravix/kravix" --data-dir "$data" --lang "$lang" --version-url "" \
                --after-load "$scene" --size "$size" --frames 90 \
                --screenshot "$out/${scene}_${lang}_${size}.png" >/dev/null
        done
    done
    rm -rf "$data"
    trap - EXIT
done
echo "screenshots in $out"
