#!/usr/bin/env bash
# What a player downloads: the site folder must hold exactly the page's files (nothing of the
# build tree), each is listed as it is and gzipped, and the whole page, its sounds in, must stay
# under 1 MB gzipped.
#   tests/devices/web/page_size.sh SITE_DIR
set -euo pipefail
dir=${1:?usage: tests/devices/web/page_size.sh SITE_DIR}
limit=$((1024 * 1024))
files=(LICENSE icon-192.png icon-512.png icon.png index.data index.html index.js index.wasm manifest.webmanifest sw.js)
found=$(cd "$dir" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort | tr '\n' ' ')
if [ "$found" != "${files[*]} " ]; then
    echo "page_size: $dir holds: $found; expected exactly: ${files[*]}" >&2
    exit 1
fi
total_raw=0
total_gzipped=0
for file in "${files[@]}"; do
    raw=$(stat -c %s "$dir/$file")
    gzipped=$(gzip -9 -c "$dir/$file" | wc -c)
    printf '%-20s %9d bytes %9d gzipped\n' "$file" "$raw" "$gzipped"
    total_raw=$((total_raw + raw))
    total_gzipped=$((total_gzipped + gzipped))
done
printf '%-20s %9d bytes %9d gzipped (at most %d)\n' "the page" "$total_raw" "$total_gzipped" "$limit"
if [ "$total_gzipped" -gt "$limit" ]; then
    echo "page_size: the page is $total_gzipped bytes gzipped, over $limit" >&2
    exit 1
fi
