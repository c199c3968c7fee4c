#!/bin/sh
# The layer check on small trees of its own: includes upward and between
# peers are named and fail the check; includes downward and within a folder
# pass.
set -u
check="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$tmp/good/src/measure" "$tmp/good/src/app" "$tmp/good/src/platform/qt"
printf '#include "image/image_store.h"\n#include "measure/brush.h"\n#include <vector>\n' > "$tmp/good/src/measure/a.cpp"
printf '#include "display/render.h"\n#include "platform/platform.h"\n' > "$tmp/good/src/app/b.cpp"
printf '#include "app/commands.h"\n#include "platform/qt/icons.h"\n' > "$tmp/good/src/platform/qt/c.cpp"
"$check" "$tmp/good" > "$tmp/out" || fail "a clean tree was refused: $(cat "$tmp/out")"

mkdir -p "$tmp/bad/src/measure" "$tmp/bad/src/display" "$tmp/bad/src/platform"
printf '#include "image/image_store.h"\n#include "app/edit_mode.h"\n' > "$tmp/bad/src/measure/a.cpp"
printf '#include "results/paint_summary.h"\n' > "$tmp/bad/src/display/b.h"
printf '  #  include "platform/qt/main_frame.h"\n' > "$tmp/bad/src/platform/c.cpp"
if "$check" "$tmp/bad" > "$tmp/out"; then fail "includes against the order passed"; fi
grep -q 'measure/a.cpp:2: .*"app/edit_mode.h"' "$tmp/out" || fail "upward include not named: $(cat "$tmp/out")"
grep -q 'display/b.h:1: .*"results/paint_summary.h"' "$tmp/out" || fail "peer include not named: $(cat "$tmp/out")"
grep -q 'platform/c.cpp:1: .*"platform/qt/main_frame.h"' "$tmp/out" || fail "backend include not named: $(cat "$tmp/out")"
[ "$(wc -l < "$tmp/out")" -eq 3 ] || fail "more than the three includes named: $(cat "$tmp/out")"
echo "ok"
