#!/bin/bash
# The archive list printed to PDF by the command-line tool: the shipped
# register serves a kind without list templates of its own, it follows the
# list's filter, and bad options are refused without a file.
set -eu
cli=$1
if ! command -v pdftotext >/dev/null; then
  echo "poppler-utils (pdftotext) missing: skipped"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME=$work/home
data=$work/data
run() { "$cli" --data "$data" "$@"; }

run init >/dev/null
firm=$(run firm add SHRTNAME="ООО «Ромашка»" FSELF=T | tail -n 1)
partner=$(run firm add SHRTNAME="ИП Лютиков" | tail -n 1)
order() {
  run doc new OUTWARRANT --set FIRM="$firm" --set PARTNER="$partner" --set STRNUM="$1" --set FDATE="$2" \
    --set PRICE="$3" --set BASIS="Хозяйственные расходы" >/dev/null
}
order РКО-1001 01.02.2024 1500
order РКО-1002 05.02.2024 250,50
order РКО-1003 01.03.2024 99

run doc list OUTWARRANT --pdf "$work/all.pdf"
text=$(pdftotext "$work/all.pdf" -)
for expected in "Реестр: Расходный ордер" "Организация: ООО «Ромашка»" "ИП Лютиков" "РКО-1001" "РКО-1003" \
  "01.02.2024" "1 849,50" "(3 док.)"; do
  grep -qF "$expected" <<<"$text" || { echo "missing in the PDF: $expected"; echo "$text"; exit 1; }
done

# The filter of the list is the filter of the register.
run doc list OUTWARRANT --from 01.02.2024 --to 29.02.2024 --pdf "$work/feb.pdf" --template "Реестр документов"
text=$(pdftotext "$work/feb.pdf" -)
grep -qF "1 750,50" <<<"$text" || { echo "February total missing"; echo "$text"; exit 1; }
grep -qF "с 01.02.2024 по 29.02.2024" <<<"$text" || { echo "period missing"; echo "$text"; exit 1; }
if grep -qF "РКО-1003" <<<"$text"; then echo "a March order is in the February register"; exit 1; fi

# Refusals: an unknown template (exit 1), --template alone (usage, exit 2); no file either way.
set +e
run doc list OUTWARRANT --pdf "$work/x.pdf" --template "Нет такого" 2>"$work/err"
rc=$?
set -e
[ $rc -eq 1 ] || { echo "unknown template: exit $rc"; exit 1; }
grep -qF "Нет шаблона" "$work/err" || { echo "no message for an unknown template"; cat "$work/err"; exit 1; }
set +e
run doc list OUTWARRANT --template "Реестр документов" >/dev/null 2>&1
rc=$?
set -e
[ $rc -eq 2 ] || { echo "--template without --pdf: exit $rc"; exit 1; }
[ ! -e "$work/x.pdf" ] || { echo "a refused print left a file"; exit 1; }
echo ok
