#!/usr/bin/env bash
# Installs what is missing, builds the reader and the demo book, and starts the reader on it
# full screen. Without a display the reader runs on a virtual one (Xvfb): a picture of its first
# page is saved as a PNG file whose path is printed, and the reader is closed again.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=${KOV_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOV_TESTS=OFF
cmake --build "$build" -j "$(nproc)"
# The reader reads the configuration file beside its executable: it runs from a folder of its
# own whose configuration opens the demo databases (kept when it already exists).
run="$build/demo/run"
mkdir -p "$run"
cp -f "$build/reader/Libro" "$run/Libro"
# Its default style package, its media module, its decoder library and the web helper that draws
# its web pages go beside it.
cp -f "$build/reader/Libro.dat" "$run/Libro.dat"
cp -f "$build/reader/libLibroMedia.so" "$run/libLibroMedia.so"
cp -f "$build/reader/libBrumolt.so" "$run/libBrumolt.so"
cp -f "$build/reader/LibroWeb" "$run/LibroWeb"
# The X3D browser that draws VRML worlds, as the build laid it beside the reader (without it the
# reader says it cannot open a world).
rm -rf "$run/x_ite"
if [ -d "$build/reader/x_ite" ]; then cp -R "$build/reader/x_ite" "$run/x_ite"; fi
# The Flash emulator, which the reader serves to the web view that plays a book's Flash movies.
rm -rf "$run/ruffle"
if [ -d "$build/reader/ruffle" ]; then cp -R "$build/reader/ruffle" "$run/ruffle"; fi
[ -f "$run/Libro.cfg" ] || "$build/db/kov_demo" --reader-config "$run/Libro.cfg" "$build/demo"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != offscreen ]; then
  exec "$run/Libro" "$@"
fi

# ---- No display: a virtual screen, one picture of the first page, then the reader closes ----
shot="$(cd "$build/demo" && pwd)/primera-pagina.png"
rm -f "$shot"
work=$(mktemp -d)
xvfb_pid=""
libro_pid=""
cleanup() {
  [ -z "$libro_pid" ] || kill "$libro_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# Xvfb picks a free display and writes its number.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
"$run/Libro" "$@" &
libro_pid=$!
# The picture is taken once the screen holds something and has stopped changing.
previous=""
for i in $(seq 1 60); do
  sleep 1
  kill -0 "$libro_pid" 2>/dev/null || { echo "The reader ended before showing its first page" >&2; exit 1; }
  import -window root "$work/shot$i.png"
  colours=$(identify -format '%k' "$work/shot$i.png")
  if [ -n "$previous" ] && [ "$colours" -gt 16 ] &&
     [ "$(compare -metric AE "$previous" "$work/shot$i.png" null: 2>&1 || true)" = 0 ]; then
    cp "$work/shot$i.png" "$shot"
    break
  fi
  previous="$work/shot$i.png"
done
# The reader closes as on its close button and saves its settings; one that does not end within
# half a minute is stopped, and a failed close is reported.
kill -TERM "$libro_pid" 2>/dev/null || true
for _ in $(seq 1 300); do kill -0 "$libro_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$libro_pid" 2>/dev/null; then
  echo "The reader did not close; stopping it" >&2
  kill -KILL "$libro_pid" 2>/dev/null || true
fi
status=0
wait "$libro_pid" || status=$?
libro_pid=""
[ -f "$shot" ] || { echo "No stable picture of the first page" >&2; exit 1; }
echo "$shot"
[ "$status" -eq 0 ] || { echo "The reader ended with status $status while closing" >&2; exit "$status"; }
