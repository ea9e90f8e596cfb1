#!/usr/bin/python3
# Lists a table through Debian's python3-dbf, an independent reader: one line
# per record, "recno deleted|field|field...", with texts and memos as the hex
# of their stored bytes, numbers with six decimals, dates as YYYYMMDD,
# logicals as T or F, and "null" for empty values.
#   dbf_list.py FILE
import sys

import dbf

table = dbf.Table(sys.argv[1], codepage='cp1251')
# Python's cp1251 codec leaves byte 0x98 undefined; memo bytes (the CP866
# mapping) use it, so undecodable bytes are kept and given back as they were.
table._meta.decoder = lambda data: (bytes(data).decode('cp1251', 'surrogateescape'), len(data))
table.open(dbf.READ_ONLY)


def text(value, memo):
    if value is None:
        return 'null'
    if isinstance(value, bool):
        return 'T' if value else 'F'
    if isinstance(value, (int, float)):
        return '%.6f' % value
    if hasattr(value, 'strftime'):
        return value.strftime('%Y%m%d')
    if not memo:
        value = value.rstrip(' ')
    return value.encode('cp1251', 'surrogateescape').hex()


memos = {name: table.field_info(name)[0] in (b'M', ord('M'), 'M') for name in table.field_names}
out = sys.stdout
for record in table:
    fields = [text(record[name], memos[name]) for name in table.field_names]
    out.write('%d %s|%s\n' % (dbf.recno(record) + 1, '*' if dbf.is_deleted(record) else ' ', '|'.join(fields)))
table.close()
