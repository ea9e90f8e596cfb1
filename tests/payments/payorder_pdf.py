#!/usr/bin/env python3
"""The printed payment order (0401060) and payment request (0401061) through the command-line tool.

Makes the firms (firm add), an order with two budget lines and a request in a data folder of
its own, prints both to PDF and reads them back with poppler: pdftotext finds the form code,
the number, the amount in words on one line, the amount in figures, every INN, KPP, BIK and
20-digit account whole, the status and tax values, the budget lines' texts and the VAT
sentence in the purpose; pdftotext -bbox shows the form code in the top right corner and the
fields 104-110 left to right in one row; pdffonts shows every font embedded. Exits 77
(skipped) without poppler-utils.
"""
import html
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIP = 77

PAYER = {"SHRTNAME": "Ромашка", "FULLNAME": "ООО «Ромашка»", "INN": "7701234567", "KPP": "770101001",
         "RASDEP": "40702810900000012345", "BANK": "ПАО «Первый банк», г. Москва", "BIK": "044525225",
         "CORDEP": "30101810400000000225", "FSELF": "T"}
# A long name: it wraps, and the box shrinks it rather than cut it off.
PAYEE = {"SHRTNAME": "Лютик", "FULLNAME": "Акционерное общество «Лютик и партнеры», филиал по Северо-Западному "
         "федеральному округу, отделение в городе Великий Новгород, участок приема платежей № 12",
         "INN": "500100732259",
         "KPP": "500101001", "RASDEP": "40702810500000054321", "BANK": "АО «Второй банк», г. Санкт-Петербург",
         "BIK": "044030653", "CORDEP": "30101810500000000653", "FSELF": "F"}
WORDS = "Одна тысяча двести тридцать четыре рубля 56 копеек"
# Fields 104 to 110 in their order on the form (a stored document prints what it holds, 110 included).
TAX_FIELDS = [("P_CLASS", "18210102010011000110"), ("P_OKAT", "45383000"), ("P_BASE", "ТП"),
              ("P_PERIOD", "МС.02.2026"), ("P_NUM", "12345"), ("P_DOCDT", "05.03.2026"), ("P_KIND", "ПЕ")]
LINES = ["GLAVA=075;RAZDEL=0709;STATIA=431;VID=327;E_KLASS=226;KOD_FP=000;SUM_STR=1000",
         "GLAVA=075;RAZDEL=0709;STATIA=431;VID=327;E_KLASS=310;KOD_FP=000;SUM_STR=234.56"]


class Words:
    """The words of pdftotext -bbox with their boxes (points from the page's top left)."""

    def __init__(self, pdf: str):
        out = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True, text=True, check=True).stdout
        page = re.search(r'<page width="([\d.]+)" height="([\d.]+)"', out)
        self.width, self.height = float(page.group(1)), float(page.group(2))
        self.words = [(float(x0), float(y0), float(x1), float(y1), html.unescape(w))
                      for x0, y0, x1, y1, w in re.findall(
                          r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>',
                          out)]

    def find(self, text: str):
        return [w for w in self.words if w[4] == text]


def main() -> int:
    cli = sys.argv[1]
    missing = [tool for tool in ("pdftotext", "pdffonts") if not shutil.which(tool)]
    if missing:
        print(f"{', '.join(missing)} (poppler-utils) is not installed: the printed payment forms are not checked")
        return SKIP
    faults = []

    def fault(what: str) -> None:
        faults.append(what)

    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, XDG_DATA_HOME=home, QT_QPA_PLATFORM="offscreen")
        data = os.path.join(home, "DATA")

        def run(*args: str) -> str:
            done = subprocess.run([cli, "--data", data, *args], env=env, capture_output=True, text=True)
            if done.returncode != 0:
                raise SystemExit(f"{' '.join(args)}: exit {done.returncode}\n{done.stderr}")
            return done.stdout.strip()

        def print_pdf(uid: str) -> str:
            pdf = os.path.join(home, uid + ".pdf")
            run("print", uid, "--pdf", pdf)
            return pdf

        def text_of(pdf: str, *options: str) -> str:
            return subprocess.run(["pdftotext", *options, pdf, "-"], capture_output=True, text=True,
                                  check=True).stdout

        def expect_whole(text: str, value: str, what: str) -> None:
            if not re.search(r"(?<![\w.])" + re.escape(value) + r"(?![\w])", text):
                fault(f"{what} {value!r} is not printed whole")

        def expect_common(pdf: str, code: str, title: str) -> str:
            layout = text_of(pdf, "-layout")
            flat = re.sub(r"\s+", " ", text_of(pdf))
            for what in (code, title, "1234-56"):
                if what not in flat:
                    fault(f"{pdf}: {what!r} is missing")
            if not any(WORDS in line for line in layout.splitlines()):
                fault(f"{pdf}: the amount in words is not on one line")
            for party, role in ((PAYER, "payer"), (PAYEE, "payee")):
                for field in ("FULLNAME", "BANK"):
                    if party[field] not in flat:
                        fault(f"{pdf}: the {role}'s {field} is not printed whole")
                for field in ("INN", "KPP", "BIK", "RASDEP", "CORDEP"):
                    expect_whole(flat, party[field], f"{pdf}: {role}'s {field}")
            words = Words(pdf)
            boxes = words.find(code)
            if len(boxes) != 1:
                fault(f"{pdf}: the form code {code} is printed {len(boxes)} times")
            else:
                x0, y0, x1, _, _ = boxes[0]
                if x1 < words.width * 0.85 or x0 < words.width / 2:
                    fault(f"{pdf}: the form code is not at the right ({x0:.0f}-{x1:.0f} of {words.width:.0f} pt)")
                if y0 > min(w[1] for w in words.words) + 0.5 or y0 > words.height * 0.1:
                    fault(f"{pdf}: the form code is not at the top ({y0:.0f} pt)")
            fonts = text_of_fonts(pdf)
            if not fonts:
                fault(f"{pdf}: pdffonts lists no font")
            for name, embedded in fonts:
                if embedded != "yes":
                    fault(f"{pdf}: font {name} is not embedded")
            return flat

        run("init")
        payer = run("firm", "add", *(f"{k}={v}" for k, v in PAYER.items()))
        payee = run("firm", "add", *(f"{k}={v}" for k, v in PAYEE.items()))

        # The payment order: a tax payment with two budget lines.
        sets = [f"FIRM={payer}", f"PARTNER={payee}", "STRNUM=1234", "FDATE=10.03.2026", "PRICE=1234,56",
                "NDS=22", "PURPOSE=Налог на доходы физических лиц за февраль 2026 года", "STATE=01",
                "PAYCODE=0", *(f"{name}={value}" for name, value in TAX_FIELDS)]
        args = ["doc", "new", "PAYORDER"]
        for s in sets:
            args += ["--set", s]
        for line in LINES:
            args += ["--line", line]
        order = run(*args).splitlines()[-1]
        formed = [v for k, v in (l.split("=", 1) for l in run("doc", "show", order).splitlines() if "=" in l)
                  if k.endswith("FORMED")]
        if len(formed) != 2 or not all("075,07,09,431,327" in f for f in formed):
            fault(f"the order's budget lines are not stored with their texts: {formed}")
        pdf = print_pdf(order)
        flat = expect_common(pdf, "0401060", "ПЛАТЕЖНОЕ ПОРУЧЕНИЕ № 1234")
        for text in [*formed, "Налог на доходы физических лиц за февраль 2026 года", "в т. ч. НДС 22% - 222-63"]:
            if text not in flat:
                fault(f"the purpose lacks {text!r}")
        words = Words(pdf)
        dates = words.find("10.03.2026")
        if not dates or not any(abs(w[1] - dates[0][1]) < 3 and w[0] > dates[0][2] for w in words.find("01")):
            fault("the payer status 01 is not printed in the row of the date")
        row = []
        for name, value in TAX_FIELDS:
            found = words.find(value)
            if len(found) != 1:
                fault(f"{name} {value!r} is printed {len(found)} times")
            else:
                row.append((name, found[0]))
        if len(row) == len(TAX_FIELDS):
            top = row[0][1][1]
            for name, box in row:
                if abs(box[1] - top) > 1:
                    fault(f"{name} is not in the row of 104-110 ({box[1]:.1f} pt, the row at {top:.1f} pt)")
            for (left_name, left), (right_name, right) in zip(row, row[1:]):
                if left[2] > right[0]:
                    fault(f"{left_name} does not stand left of {right_name}")

        # The payment request, with a purpose longer than its box holds at the form's size.
        purpose = ("Оплата за услуги связи за февраль 2026 года по договору № 15/2025 от 20.12.2025: "
                   + "междугородные и международные соединения, аренда каналов, ") * 6
        request = run("doc", "new", "PAYREQ", "--set", f"FIRM={payer}", "--set", f"PARTNER={payee}",
                      "--set", "STRNUM=77", "--set", "FDATE=11.03.2026", "--set", "PRICE=1234,56",
                      "--set", f"PURPOSE={purpose}",
                      "--set", "PAYCOND=Без акцепта по договору № 7 от 10.01.2026", "--set", "ACCEPTDAYS=5",
                      "--set", "SENDDATE=12.03.2026").splitlines()[-1]
        flat = expect_common(print_pdf(request), "0401061", "ПЛАТЕЖНОЕ ТРЕБОВАНИЕ № 77")
        for text in (purpose.strip(), "Без акцепта по договору № 7 от 10.01.2026",
                     "12.03.2026"):
            if text not in flat:
                fault(f"the request lacks {text!r}")

    for f in faults:
        print(f)
    return 1 if faults else 0


def text_of_fonts(pdf: str):
    """(name, emb) of each font pdffonts lists."""
    out = subprocess.run(["pdffonts", pdf], capture_output=True, text=True, check=True).stdout.splitlines()
    header = out[0]
    emb = header.index("emb")
    return [(line.split()[0], line[emb:emb + 3]) for line in out[2:] if line.strip()]


if __name__ == "__main__":
    sys.exit(main())
