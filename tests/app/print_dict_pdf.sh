#!/bin/bash
# A dictionary list rendered to PDF by the command-line tool without a
# display: the Cyrillic text is in the file and its fonts are embedded.
set -eu
cli=$1
if ! command -v pdftotext >/dev/null || ! command -v pdffonts >/dev/null; then
  echo "poppler-utils (pdftotext, pdffonts) missing: skipped"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME=$work/home
data=$work/data

"$cli" --data "$data" init >/dev/null
"$cli" --data "$data" firm add SHRTNAME="ООО «Ромашка»" INN=7707083893 KPP=773601001 >/dev/null
"$cli" --data "$data" print-dict Фирмы --pdf "$work/firms.pdf"
"$cli" --data "$data" print-dict DUTIES --pdf "$work/duties.pdf"

text=$(pdftotext "$work/firms.pdf" -)
for expected in "Справочник фирм" "ООО «Ромашка»" "7707083893" "Страница 1 из 1"; do
  grep -qF "$expected" <<<"$text" || { echo "missing in the PDF: $expected"; exit 1; }
done
grep -qF "Руководитель организации" <(pdftotext "$work/duties.pdf" -) || { echo "duties list lacks its rows"; exit 1; }

# Every font of the file is embedded (the "emb" column says yes).
fonts=$(pdffonts "$work/firms.pdf" | tail -n +3)
[ -n "$fonts" ] || { echo "no fonts in the PDF"; exit 1; }
if awk '{ if ($(NF-4) != "yes") bad = 1 } END { exit !bad }' <<<"$fonts"; then
  echo "a font is not embedded:"; echo "$fonts"; exit 1
fi

# A name that is no dictionary is a usage error.
if "$cli" --data "$data" print-dict Нечто --pdf "$work/x.pdf" 2>/dev/null; then
  echo "an unknown dictionary was accepted"; exit 1
fi
echo ok
