#!/usr/bin/env python3
"""The include graph of src/ follows the layer order.

Each library folder of src/ has a rank; a file may include headers of its
own library and of libraries ranked below it, never of one ranked the same
(siblings stay apart) or above. Qt headers are included only by render,
forms and app. Prints every offending include and exits 1 when there is one.
"""
import pathlib
import re
import sys

RANKS = {
    "base": 0,
    "storage": 1,
    "money": 2,
    "documents": 3,
    "dictionaries": 4,
    "printing": 5,
    "frames": 6,
    "payments": 7,
    "goods": 7,
    "archive": 8,
    "exchange": 9,
    "service": 9,
    "shell": 10,
    "render": 11,
    "forms": 12,
    "app": 13,
}
QT_LIBRARIES = {"render", "forms", "app"}
PROJECT_INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/')
QT_INCLUDE = re.compile(r"^\s*#\s*include\s+<Q")


def main() -> int:
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src")
    faults = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        library = path.relative_to(src).parts[0]
        if library not in RANKS:
            faults.append(f"{path}: folder {library} has no place in the layer order")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            m = PROJECT_INCLUDE.match(line)
            if m and m.group(1) != library:
                target = m.group(1)
                if target not in RANKS:
                    faults.append(f"{path}:{number}: includes unknown folder {target}")
                elif RANKS[target] >= RANKS[library]:
                    faults.append(f"{path}:{number}: {library} includes {target} ({line.strip()})")
            if QT_INCLUDE.match(line) and library not in QT_LIBRARIES:
                faults.append(f"{path}:{number}: Qt outside render, forms and app ({line.strip()})")
    for fault in faults:
        print(fault)
    print(f"{len(faults)} include(s) against the layer order")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
