#!/usr/bin/python3
# Appends one row to a table through Debian's python3-dbf, a writer that
# knows nothing of the table's .cdx: plays another program changing the
# table without its index.
#   dbf_append.py FILE FIELD=VALUE...   (numbers for N fields, text else)
import sys

import dbf

table = dbf.Table(sys.argv[1], codepage='cp1251')
table.open(dbf.READ_WRITE)
row = {}
for item in sys.argv[2:]:
    name, value = item.split("=", 1)
    name = name.lower()
    kind = table.field_info(name).field_type
    row[name] = int(value) if kind in (dbf.FieldType.NUMERIC, dbf.FieldType.INTEGER) else value
table.append(row)
table.close()
