#!/usr/bin/env bash
# The completion in a plain bash, where the bash-completion package's helpers are not loaded:
# commands, options, format names, and files by the extensions of each place.
set -euo pipefail
script="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/maps"
touch "$work/net.xy" "$work/pic.png" "$work/notes.txt" "$work/roads.gpkg" "$work/ways.csv"

# complete WORD...: what the completion offers for the last word, one per line, sorted.
complete_words() {
  (cd "$work" && bash --norc --noprofile -c '
    source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    _vectrana_tool
    printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort' _ "$script" vectrana-tool "$@" 2>"$work/err")
  if [ -s "$work/err" ]; then
    echo "completion of $* printed: $(cat "$work/err")" >&2
    exit 1
  fi
}

expect() {
  local want="$1"
  shift
  local got
  got="$(complete_words "$@" | paste -sd' ')"
  [ "$got" = "$want" ] || { echo "completion of \"$*\": \"$got\", not \"$want\"" >&2; exit 1; }
}

expect "export" ex
expect "--help --version" --
expect "--fit --flip-y --format" import a.csv b.xy --f
expect "geojson gml gpkg graphml" export net.xy out --format g
expect "mat" distances net.xy out --format m
expect "maps net.xy" check ""
expect "maps pic.png" render net.xy ""
expect "maps roads.gpkg ways.csv" import ""
expect "" path net.xy --zoom
echo "completion in a plain bash: ok"
