#!/usr/bin/env bash
# Builds the web game into web/dist: the WebAssembly core (emcmake, into build/web), the art as
# one JSON document, and the page with its manifest and icons.
#   GV_WEB_APP=game|shell|fixture   what to build: the game (shell and levels), the shell alone,
#                                   or the bare root symbol of the test fixture art; by default
#                                   the most that the tree holds
#   GV_WEB_LEVELS=DIR               level folders (DIR/level<n>/) packed over the shipped levels/
#   GV_WEB_LDFLAGS=...              extra link flags (--profiling-funcs: function names in the
#                                   wasm for a browser profile)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${GV_WEB_BUILD:-build/web}
OUT=${GV_WEB_OUT:-web/dist}
# Debian's emscripten links through node and needs its modules from here.
export NODE_PATH=/usr/share/nodejs

if ! command -v emcmake >/dev/null; then
  echo "web/build.sh: emscripten is missing (apt-get install -y emscripten)" >&2
  exit 1
fi
if ! command -v uglifyjs >/dev/null; then
  echo "web/build.sh: uglifyjs is missing (apt-get install -y uglifyjs)" >&2
  exit 1
fi

mode=${GV_WEB_APP:-}
if [[ -z "$mode" ]]; then
  mode=fixture
  if grep -qs "main_class.cpp" shell/CMakeLists.txt && compgen -G "art/library/*.json" >/dev/null; then
    mode=shell
    grep -qs "levels.cpp" levels/CMakeLists.txt && mode=game
  fi
fi
case "$mode" in
  game | shell) art=art/library ;;
  fixture) art=tests/fixtures/art ;;
  *) echo "web/build.sh: GV_WEB_APP must be game, shell or fixture, not '$mode'" >&2; exit 2 ;;
esac
# A folder of levels may bring its whole art library (a level past the shipped ones needs the
# shell's art for it too), as `gloamveil --levels DIR` reads it.
[[ "$mode" == game && -n "${GV_WEB_LEVELS:-}" && -d "$GV_WEB_LEVELS/art" ]] && art=$GV_WEB_LEVELS/art
echo "web build: $mode, art from $art"

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
emcmake cmake -S . -B "$BUILD" "${generator[@]}" \
  -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DCMAKE_CXX_FLAGS="-fno-exceptions -fno-rtti -flto" \
  -DCMAKE_CXX_FLAGS_MINSIZEREL="${GV_WEB_OPT:--Oz} -DNDEBUG" \
  -DGV_WEB_OPT="${GV_WEB_OPT:--Oz}" \
  -DCMAKE_EXE_LINKER_FLAGS="${GV_WEB_LDFLAGS:-}" \
  -DGV_WEB_APP="$mode" \
  -DGV_WEB_LEVELS="$(realpath "${GV_WEB_LEVELS:-levels}")" >/dev/null
cmake --build "$BUILD" --target gloamveil_web gloamveil_pack -j "${GV_JOBS:-$(nproc)}"

rm -rf "$OUT"
mkdir -p "$OUT"
# The module in two parts: the start's, and the hint search's, fetched later (web/deferred.js).
names=()
[[ " ${GV_WEB_LDFLAGS:-} " == *" --profiling-funcs "* ]] && names=(--names)
python3 web/split_wasm.py "$BUILD/web/gloamveil.wasm" "$OUT/gloamveil.wasm" \
  "$OUT/gloamveil.hint.wasm" "${names[@]}"
cp web/page/index.html web/page/manifest.webmanifest web/page/icon-*.png web/page/settings.json "$OUT/"
# The recorded sounds (art/sound/build.py renders them), fetched by the page after the first frame.
# sound.json lists them: the page reads it, so web/release.py hashes the files it names and the
# service worker keeps them with the build.
if [[ -d "$art/sound" ]]; then
  cp -rL "$art/sound" "$OUT/sound"
  python3 -c 'import json, os, sys; print(json.dumps(["sound/" + f for f in sorted(os.listdir(sys.argv[1]))]))' \
    "$OUT/sound" >"$OUT/sound.json"
fi
# The module's glue and the page's script minified (local names shortened, comments and spaces
# gone): the JavaScript is a tenth of what the page downloads before it can start.
uglifyjs "$BUILD/web/gloamveil.js" --compress --mangle -o "$OUT/gloamveil.js"
uglifyjs web/page/page.js --compress --mangle -o "$OUT/page.js"
# The whole library as JSON (for the tests and for replaying a recorded session headless), and
# the packed art the page reads: the screens it starts on first (the files that set the root),
# then a section for each other file, read after the first frame. The packer reads and checks the
# JSON as the loader does, and the whole as `gloamveil check-art` does.
python3 web/merge_art.py "$art" "$OUT/art.json"
python3 web/merge_art.py --part first "$art" "$BUILD/art-first.json"
# The fonts of the first screens, named in the page for it to meet while the program loads.
fonts=$(python3 web/merge_art.py --fonts "$BUILD/art-first.json")
sed -i "s|<meta name=\"gv-fonts\" content=\"\">|<meta name=\"gv-fonts\" content=\"$fonts\">|" "$OUT/index.html"
# The page's own drawing of the first screen, shown until the program draws it.
python3 web/poster.py "$BUILD/art-first.json" "$OUT/index.html"
rest=$(python3 web/merge_art.py --files rest "$art")
mapfile -t parts <<<"$rest"
[[ -n "$rest" ]] || parts=()
cp "$BUILD/web/gloamveil_pack.js" "$BUILD/gloamveil_pack.cjs"
node "$BUILD/gloamveil_pack.cjs" "$OUT" "$BUILD/art-first.json" "${parts[@]}"
# The art's images, and their list (images.json): the page fetches them after the first frame,
# under the hashed names the release gives them.
if [[ -d "$art/images" ]]; then
  cp -rL "$art/images" "$OUT/images"
  (cd "$OUT" && find images -type f | sort | python3 -c \
    'import json, sys; print(json.dumps({"images": sys.stdin.read().split()}, indent=0))') \
    >"$OUT/images.json"
else
  echo '{"images": []}' >"$OUT/images.json"
fi
# The walkthrough pages the hint button opens, from the shipped walkthrough scripts.
[[ "$mode" == game ]] && python3 web/walkthrough_pages.py scenarios "$art" "$OUT/walkthrough"
# What this build holds, for the browser tests.
printf '{"app": "%s", "art": "%s"}\n' "$mode" "$art" >"$OUT/build.json"
# Last, over whatever the steps above wrote: hashed names, the service worker, .gz and .br files.
python3 web/release.py --dir "$OUT"
echo "web build: $OUT ($(du -sh "$OUT" | cut -f1))"
