#!/usr/bin/env bash
# Start-up time to the main window: the program installed (into a folder of
# its own, its files in a fresh data folder) beside a bare Qt Widgets main
# window, on one virtual display. Each is timed from its start until its
# window is mapped; the runs are interleaved, so both see the same machine,
# and the medians are printed, with the program from its build folder too.
set -euo pipefail
build="$1"
runs="${2:-9}"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
unset QT_QPA_PLATFORM # a real window on the virtual display
export HOME="$prefix/home" LANG=C.UTF-8
mkdir -p "$HOME"

# A virtual display of its own: Xvfb picks a free display number and says
# which, so a second display started at the same moment never takes it.
number="$prefix/display"
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$number" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$prefix"' EXIT
for _ in $(seq 1 100); do [ -s "$number" ] && break; sleep 0.1; done
[ -s "$number" ] || { echo "start-up: the virtual display did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$number")"

bash -s "$build" "$prefix" "$runs" <<'RUNS'
set -euo pipefail
build="$1" prefix="$2" runs="$3"
watch="$build/bin/startup_watch"
title="Комплекс программ"
installed() { "$watch" "$title" "$prefix/bin/tarvelin"; }
portable() { "$watch" "$title" "$build/bin/tarvelin"; }
bare() { "$watch" "Bare Qt Widgets window" "$build/bin/bare_window"; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# One start of each, not counted: the first start of the program fills its
# data folder, and every file is then in the cache for all of them.
installed >/dev/null; portable >/dev/null; bare >/dev/null
a=() b=() p=()
for run in $(seq 1 "$runs"); do
  # Who goes first changes from run to run.
  if [ $((run % 2)) -eq 1 ]; then a+=("$(installed)"); b+=("$(bare)"); else b+=("$(bare)"); a+=("$(installed)"); fi
  p+=("$(portable)")
done
ma=$(printf '%s\n' "${a[@]}" | median)
mb=$(printf '%s\n' "${b[@]}" | median)
mp=$(printf '%s\n' "${p[@]}" | median)
awk -v a="$ma" -v b="$mb" -v p="$mp" -v n="$runs" 'BEGIN {
  printf "start-up to the main window, installed: %.1f ms (limit %.1f ms, 1.5 times the bare window)\n", a, 1.5 * b
  printf "start-up of a bare Qt Widgets main window: %.1f ms (the yardstick, medians of %d interleaved runs)\n", b, n
  printf "start-up, installed, over the bare window: %.2f (limit 1.5)\n", a / b
  printf "start-up to the main window, from the build folder: %.1f ms (limit %.1f ms)\n", p, 1.5 * b
}'
RUNS
