#!/usr/bin/env python3
"""The printed forms КО-1, КО-2 and АО-1 through the command-line tool.

Creates a receipt order (filled from an invoice), an expense order and an
advance report with items in a data folder of its own, prints each to PDF
with its kind's standard template and checks the text pdftotext reads: the
form code, the title, the amount in words (twice on КО-1), the tax text and
the item names. Exits 77 (skipped) without pdftotext.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIP = 77


def main() -> int:
    cli = sys.argv[1]
    if not shutil.which("pdftotext"):
        print("pdftotext (poppler-utils) is not installed: the printed forms are not checked")
        return SKIP
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, XDG_DATA_HOME=home, QT_QPA_PLATFORM="offscreen")
        data = os.path.join(home, "DATA")

        def run(*args: str) -> str:
            done = subprocess.run([cli, "--data", data, *args], env=env, capture_output=True, text=True)
            if done.returncode != 0:
                raise SystemExit(f"{' '.join(args)}: exit {done.returncode}\n{done.stderr}")
            return done.stdout.strip()

        def pdf_text(uid: str, template: str = "") -> str:
            pdf = os.path.join(home, uid + template + ".pdf")
            run("print", uid, "--pdf", pdf, *(["--template", template] if template else []))
            text = subprocess.run(["pdftotext", pdf, "-"], capture_output=True, text=True, check=True).stdout
            return re.sub(r"\s+", " ", text)

        faults = []

        def expect(text: str, what: str, count: int = 1) -> None:
            found = text.count(what)
            if found < count:
                faults.append(f"{what!r}: found {found} time(s), expected {count}")

        run("init")
        firm = run("firm", "add", "SHRTNAME=Ромашка", "FULLNAME=ООО «Ромашка»", "OKPO=12345678", "FSELF=T")
        partner = run("firm", "add", "SHRTNAME=Покупатель", "FULLNAME=ЗАО «Покупатель»", "FSELF=F")
        invoice = run("row", "add", "DOC", "FTYPE=40", "STRNUM=12", "FDATE=01.02.2005",
                      f"FIRM={firm}", f"PARTNER={partner}")
        run("row", "add", "GOODS", f"DOCID={invoice}", "ORDERA=0", "FCOUNT=2", "PRICE=500", "NDS=18")

        receipt = run("doc", "new", "INWARRANT", "--fill-from", invoice, "--basis", "Оплата по счету № 12")
        text = pdf_text(receipt.splitlines()[-1])
        for what in ("0310001", "ПРИХОДНЫЙ КАССОВЫЙ ОРДЕР", "КВИТАНЦИЯ", "НДС 18% - 180 руб. 00 коп."):
            expect(text, what)
        expect(text, "Одна тысяча сто восемьдесят рублей 00 копеек", 2)

        expense = run("doc", "new", "OUTWARRANT", "--set", f"FIRM={firm}", "--set", f"PARTNER={partner}",
                      "--set", "PRICE=2500,50", "--set", "BASIS=Командировочные расходы")
        text = pdf_text(expense)
        for what in ("0310002", "РАСХОДНЫЙ КАССОВЫЙ ОРДЕР", "Две тысячи пятьсот рублей 50 копеек",
                     "Командировочные расходы"):
            expect(text, what)

        items = os.path.join(home, "items.tsv")
        with open(items, "w", encoding="utf-8") as f:
            f.write("FDATE\tFSTRNUM\tFDESC\tFSUMV_N\tFDINV\n")
            f.write("01.03.2024\t15\tАвиабилет Москва\t1200,50\t26\n")
            f.write("02.03.2024\t16\tГостиница «Заря»\t3000\t\n")
        report = run("doc", "new", "ADVPAY", "--set", f"FIRM={firm}", "--set", "FDATE=05.03.2024",
                     "--set", "STRNUM=5", "--items", items)
        both = pdf_text(report)
        for what in ("0302001", "АВАНСОВЫЙ ОТЧЕТ", "Оборотная сторона", "Авиабилет Москва", "Гостиница «Заря»",
                     "Четыре тысячи двести рублей 50 коп."):
            expect(both, what)
        front = pdf_text(report, "Авансовый отчет (АО-1), лицевая сторона")
        expect(front, "0302001")
        if "Авиабилет Москва" in front:
            faults.append("the front alone prints the items")
        back = pdf_text(report, "Авансовый отчет (АО-1), оборотная сторона")
        expect(back, "Авиабилет Москва")
        if "0302001" in back:
            faults.append("the back alone prints the front")

        for fault in faults:
            print(fault)
        return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
