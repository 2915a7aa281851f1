#!/usr/bin/env bash
# Makes the README's pictures of the desktop program under Xvfb: a new drawing with four nodes,
# their lines and lengths, the shortest-path dialog, and the route in green. Run it again
# whenever the program's look changes.
#   bash scripts/screenshots.sh BUILD_DIR [OUT_DIR]     (OUT_DIR defaults to doc/)
# Needs xvfb, xauth, xdotool, matchbox-window-manager and imagemagick (bash scripts/build.sh test
# installs them).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:?usage: screenshots.sh BUILD_DIR [OUT_DIR]}" && pwd)"
out="$(mkdir -p "${2:-$here/doc}" && cd "${2:-$here/doc}" && pwd)"

# The program runs from a scratch copy of its folder, so the drawing it saves lands there.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$build/bin/vectrana" "$build"/bin/*.xym "$work/"
mkdir -p "$work/xdg" && chmod 700 "$work/xdg"

export SHOT_WORK="$work" SHOT_OUT="$out" XDG_RUNTIME_DIR="$work/xdg" LC_ALL=C.UTF-8
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  set -euo pipefail
  convert=/usr/bin/convert # the one of imagemagick, not a stand-in on the PATH
  matchbox-window-manager -use_titlebar no >/dev/null 2>&1 &
  sleep 0.5
  (cd "$SHOT_WORK" && exec ./vectrana) >"$SHOT_WORK/log" 2>&1 &
  pid=$!
  trap "kill $pid 2>/dev/null || true" EXIT
  sleep 2
  xdotool key space # the splash goes at a key
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name "^Vectrana" | head -1)
  sleep 1
  # Menus by their place in the bar, items by the number of Down presses.
  menu() { xdotool mousemove --window "$wid" "$1" 8 click 1; sleep 0.4
           for _ in $(seq 1 "$2"); do xdotool key Down; done; xdotool key Return; sleep 0.6; }
  click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; sleep 0.3; }
  FILE=22; DRAW=60; CHECK=136
  shot() { import -window root "$SHOT_WORK/screen.png"; }
  small() { "$convert" "${@:1:$#-1}" -strip -colors 64 -define png:compression-level=9 "${@: -1}"; }

  menu $FILE 1                        # 新建: the New dialog, a name, OK
  xdotool key ctrl+a; xdotool type walk; xdotool key Return; sleep 1
  menu $DRAW 1                        # 绘节点: four nodes
  for p in "300 300" "600 200" "900 350" "650 600"; do click $p; done
  menu $DRAW 2                        # 绘直线: two clicks a line
  for l in "300 300 600 200" "600 200 900 350" "300 300 650 600" "650 600 900 350" "600 200 650 600"; do
    set -- $l; click $1 $2; click $3 $4
  done
  menu $DRAW 8                        # 自动标注节点: the nodes get their numbers
  menu $DRAW 9                        # 标注直线: a length for every line
  for l in "450 250 5" "750 275 3" "475 450 2" "775 475 2" "625 400 1"; do
    set -- $l; click $1 $2; sleep 0.4; xdotool key ctrl+a; xdotool type "$3"; xdotool key Return; sleep 0.4
  done
  xdotool mousemove --window "$wid" 1100 900; sleep 0.3
  shot; small "$SHOT_WORK/screen.png" -crop 960x640+0+0 +repage "$SHOT_OUT/main-window.png"

  menu $CHECK 1                       # 图形检查
  menu $CHECK 2                       # 最短路径: from node 1 to node 3
  xdotool type 1; xdotool key Tab; xdotool type 3; sleep 0.4
  dlg=$(xdotool search --onlyvisible --name "^ShortPath$" | head -1)
  eval "$(xdotool getwindowgeometry --shell "$dlg")"
  shot; small "$SHOT_WORK/screen.png" -crop $((WIDTH + 40))x$((HEIGHT + 60))+$((X - 20))+$((Y - 40)) +repage \
    "$SHOT_OUT/shortest-path-dialog.png"
  xdotool key Tab space; sleep 1      # OK
  xdotool mousemove --window "$wid" 1100 900; sleep 0.3
  shot
  "$convert" "$SHOT_WORK/screen.png" -crop 960x640+0+0 +repage "$SHOT_WORK/top.png"
  "$convert" "$SHOT_WORK/screen.png" -crop 960x26+0+998 +repage "$SHOT_WORK/status.png"
  small "$SHOT_WORK/top.png" "$SHOT_WORK/status.png" -append "$SHOT_OUT/route.png"

  menu $FILE 6                        # 退出
  for _ in $(seq 1 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
'
ls -l "$out"/main-window.png "$out"/shortest-path-dialog.png "$out"/route.png
