#!/usr/bin/env bash
# What a player downloads: each file of the page as it is and gzipped, and the whole page must stay
# under 1 MB gzipped.
#   tests/web/page_size.sh PAGE_DIR
set -euo pipefail
dir=${1:?usage: tests/web/page_size.sh PAGE_DIR}
limit=$((1024 * 1024))
total_raw=0
total_gzipped=0
for file in index.html index.js index.wasm index.data; do
    [ -f "$dir/$file" ] || { echo "page_size: no $dir/$file" >&2; exit 2; }
    raw=$(stat -c %s "$dir/$file")
    gzipped=$(gzip -9 -c "$dir/$file" | wc -c)
    printf '%-11s %9d bytes %9d gzipped\n' "$file" "$raw" "$gzipped"
    total_raw=$((total_raw + raw))
    total_gzipped=$((total_gzipped + gzipped))
done
printf '%-11s %9d bytes %9d gzipped (at most %d)\n' "the page" "$total_raw" "$total_gzipped" "$limit"
if [ "$total_gzipped" -gt "$limit" ]; then
    echo "page_size: the page is $total_gzipped bytes gzipped, over $limit" >&2
    exit 1
fi
