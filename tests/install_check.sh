#!/usr/bin/env bash
# Installs the build into a folder of its own and checks what a desktop reads
# of it: the files in their places, the menu entry and the software centre
# entry valid by the freedesktop tools when the machine has them.
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
id=org.tarvelin.Tarvelin
for f in bin/tarvelin bin/tarvelin-check share/tarvelin/baze/list.txt share/tarvelin/temp/up.htm share/tarvelin/temp/p20.jpg \
         share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/scalable/apps/$id.svg share/icons/hicolor/48x48/apps/$id.png \
         share/icons/hicolor/64x64/apps/$id.png share/icons/hicolor/128x128/apps/$id.png \
         share/icons/hicolor/256x256/apps/$id.png share/doc/tarvelin/copyright share/doc/tarvelin/changelog.gz \
         share/man/man1/tarvelin.1.gz share/man/man1/tarvelin-check.1.gz; do
  [ -e "$prefix/$f" ] || { echo "missing after install: $f"; exit 1; }
done
# The report viewer and the module windows are modules of their own, found
# from the program's folder beside the library they share with it; the
# program itself starts without the web engine, the network or the database,
# and exports nothing for a module to bind to.
for module in libtarvelin-shell.so tarvelin-viewer.so tarvelin-windows.so; do
  [ -n "$(find "$prefix/lib" -name $module)" ] || { echo "missing after install: $module"; exit 1; }
done
# Each tool's output is taken whole before it is searched: `grep -q` stops
# reading at its first match, and the writer's broken pipe would fail the line.
needs="$(readelf -d "$prefix/bin/tarvelin")"
if grep -E -q 'WebEngine|Qt6Network|Qt6Sql' <<<"$needs"; then
  echo "the program links the web engine, the network or the database"; exit 1
fi
exported="$(readelf --dyn-syms -W "$prefix/bin/tarvelin" | awk '$7 != "UND" && $5 == "GLOBAL" && $8 !~ /^_(end|edata|_bss_start)$/')"
if [ -n "$exported" ]; then
  echo "the program exports symbols of its own"; exit 1
fi
# The installed program finds its library and modules where they were put.
libraries="$(ldd "$prefix/bin/tarvelin")"
grep -q "libtarvelin-shell.so => $prefix/" <<<"$libraries" || { echo "the program does not find its library"; exit 1; }
grep -q '^Name\[ru\]=' "$prefix/share/applications/$id.desktop"
grep -q '^Comment\[ru\]=' "$prefix/share/applications/$id.desktop"
grep -q '^Categories=Network;Utility;$' "$prefix/share/applications/$id.desktop"
checked=0
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/$id.desktop"
  checked=$((checked + 1))
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"
  checked=$((checked + 1))
fi
echo "installed and valid ($checked validators ran)"
