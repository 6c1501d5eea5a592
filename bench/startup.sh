#!/usr/bin/env bash
# Start-up time to the main window: the program installed (into a folder of
# its own, its files in a fresh data folder) beside the program run from its
# build folder. Each is started under a virtual display and timed until its
# main window is on the screen; the best of three runs is printed.
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
unset QT_QPA_PLATFORM # a real window on the virtual display

measure() { # program, home
  HOME="$2" xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
    best=999999
    for run in 1 2 3; do
      start=$(date +%s%N)
      "$0" & pid=$!
      xdotool search --sync --onlyvisible --name "Комплекс программ" >/dev/null 2>&1
      end=$(date +%s%N)
      kill $pid; wait $pid 2>/dev/null || true
      ms=$(( (end - start) / 1000000 ))
      [ $ms -lt $best ] && best=$ms
    done
    echo $best' "$1"
}

installed=$(measure "$prefix/bin/tarvelin" "$(mktemp -d -p "$prefix")")
portable=$(measure "$build/bin/tarvelin" "$(mktemp -d -p "$prefix")")
echo "start-up to the main window, installed: ${installed} ms (portable, from the build folder: ${portable} ms)"
