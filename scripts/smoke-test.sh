#!/usr/bin/env bash
# Starts the real program in an X server: the splash must wait for a key, then the main window
# titled "Vectrana" must appear; a screenshot is kept and the program is quit from its menu.
#   bash scripts/smoke-test.sh BUILD_DIR [SCREENSHOT.png]
set -euo pipefail
build="${1:?usage: smoke-test.sh BUILD_DIR [SCREENSHOT.png]}"
shot="${2:-$build/smoke.png}"
exe="$build/bin/vectrana"
[ -x "$exe" ] || { echo "smoke: $exe is missing" >&2; exit 1; }

export SMOKE_EXE="$exe" SMOKE_SHOT="$shot"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  set -u
  matchbox-window-manager -use_titlebar no >/dev/null 2>&1 &
  sleep 0.5
  "$SMOKE_EXE" >"$SMOKE_SHOT.log" 2>&1 &
  pid=$!
  fail() { echo "smoke: $*" >&2; import -window root "$SMOKE_SHOT" 2>/dev/null || true; kill "$pid" 2>/dev/null; exit 1; }
  sleep 2
  kill -0 "$pid" 2>/dev/null || fail "the program ended before its splash was closed"
  if xdotool search --onlyvisible --name "^Vectrana$" >/dev/null 2>&1; then
    fail "the main window appeared before the splash was closed"
  fi
  xdotool key space
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name "^Vectrana$" | head -1) || fail "no main window titled Vectrana"
  sleep 1
  import -window root "$SMOKE_SHOT"
  # Quit from the menu: open the File menu, the last item is Quit.
  xdotool mousemove --window "$wid" 20 10 click 1
  sleep 0.5
  xdotool key Up Return
  for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then fail "Quit did not end the program"; fi
  wait "$pid" || fail "the program exited with an error"
  echo "smoke: splash, main window \"Vectrana\", quit: ok ($SMOKE_SHOT)"
'
