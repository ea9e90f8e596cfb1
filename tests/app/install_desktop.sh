#!/bin/bash
# `cmake --install` puts the programs, the desktop entry, the icon and the
# user guide where a desktop finds them, and the entry starts the program.
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work" >/dev/null

for file in bin/dokumentor bin/dokumentor-cli share/applications/dokumentor.desktop \
            share/icons/hicolor/scalable/apps/dokumentor.svg \
            share/icons/hicolor/48x48/apps/dokumentor.png share/icons/hicolor/256x256/apps/dokumentor.png \
            share/dokumentor/help/index.html; do
  [ -s "$work/$file" ] || { echo "missing: $file"; exit 1; }
done
entry=$work/share/applications/dokumentor.desktop
grep -qx 'Exec=dokumentor' "$entry" || { echo "the entry does not start dokumentor"; exit 1; }
grep -qx 'Icon=dokumentor' "$entry" || { echo "the entry names another icon"; exit 1; }
grep -qx 'Name=Документор' "$entry" || { echo "the entry's name is not the program's"; exit 1; }
head -c 8 "$work/share/icons/hicolor/48x48/apps/dokumentor.png" | od -An -tx1 | grep -q '89 50 4e 47' ||
  { echo "the 48x48 icon is no PNG"; exit 1; }
echo "installed: programs, desktop entry, icons, user guide"
