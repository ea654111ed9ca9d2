#!/usr/bin/env bash
# Installs what is missing, builds the reader and the demo book, and starts the reader on it
# full screen. Without a display the reader runs on a virtual one (Xvfb): a picture of its first
# page is saved as a PNG file whose path is printed, and the reader is closed again.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=${KOV_BUILD_DIR:-build}
# A new build folder is set up for running; one set up already keeps its own settings, so the
# command can also start the reader of another build (CI runs it on the tests' build).
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOV_TESTS=OFF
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
# Asks a child to end (SIGTERM), waits for it at most the given tenths of a second and kills it
# after that; leaves its exit status in child_status.
stop_child() {
  local pid=$1 name=$2 tenths=$3
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 1 "$tenths"); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    echo "$name did not end; stopping it" >&2
    kill -KILL "$pid" 2>/dev/null || true
  fi
  child_status=0
  wait "$pid" 2>/dev/null || child_status=$?
}
# The reader ends first, while its display is still there, and only then the virtual screen: a
# reader that lost its display while closing could be left behind. A second Ctrl+C does not cut
# this short; the waits are bounded.
cleanup() {
  trap '' INT TERM HUP
  if [ -n "$libro_pid" ]; then stop_child "$libro_pid" "The reader" 300; libro_pid=""; fi
  if [ -n "$xvfb_pid" ]; then stop_child "$xvfb_pid" "Xvfb" 50; xvfb_pid=""; fi
  rm -rf "$work"
}
trap cleanup EXIT
# Xvfb picks a free display and writes its number; its screen, black where no window covers it,
# is also a file in X's own picture format (XWD), read directly instead of asking the X server.
# It runs in a session of its own, so that Ctrl+C in the terminal does not take the screen away
# under the closing reader: the clean-up ends it after the reader.
width=1280 height=1024
setsid Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -br -nolisten tcp -fbdir "$work" 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
screen="$work/Xvfb_screen0"
[ -f "$screen" ] || { echo "Xvfb did not map its screen to $screen" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
"$run/Libro" "$@" &
libro_pid=$!
# The picture is taken once the screen has stopped changing, two frames a second apart the same
# byte for byte (a copy read while the reader draws differs from the next one), and holds the
# first page: the reader's full-screen window hides most of the black screen (a message box alone
# on it does not) and shows more than a few colours.
for _ in $(seq 1 60); do
  sleep 1
  kill -0 "$libro_pid" 2>/dev/null || { echo "The reader ended before showing its first page" >&2; exit 1; }
  cp "$screen" "$work/frame.xwd"
  if [ -f "$work/previous.xwd" ] && cmp -s "$work/previous.xwd" "$work/frame.xwd"; then
    xwdtopnm -quiet "$work/frame.xwd" >"$work/frame.ppm"
    # ppmhist writes a line per colour: red, green, blue, luminance, pixels.
    counts=$(ppmhist -noheader "$work/frame.ppm" |
      awk '{ n++ } $1 == 0 && $2 == 0 && $3 == 0 { black = $5 } END { print n, black + 0 }')
    colours=${counts% *} black=${counts#* }
    if [ "$colours" -gt 16 ] && [ $((black * 2)) -lt $((width * height)) ]; then
      pnmtopng "$work/frame.ppm" >"$work/frame.png"
      mv "$work/frame.png" "$shot"
      break
    fi
  fi
  mv "$work/frame.xwd" "$work/previous.xwd"
done
# The reader closes as on its close button and saves its settings; one that does not end within
# half a minute is stopped, and a failed close is reported.
stop_child "$libro_pid" "The reader" 300
libro_pid=""
libro_status=$child_status
[ -f "$shot" ] || { echo "The screen did not settle on the first page within a minute" >&2; exit 1; }
echo "$shot"
[ "$libro_status" -eq 0 ] || { echo "The reader ended with status $libro_status while closing" >&2; exit "$libro_status"; }
