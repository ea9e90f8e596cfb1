// Command-line commands over the data folder: create and check it, repair
// identifiers, rebuild structures, dump a table.
#pragma once

#include "shell/cli.h"
#include "storage/cbdataset.h"

namespace ks {

void RegisterStorageCommands(CliRegistry& registry);

// A table's live rows as text: a header line of field names, then one
// line per row, fields separated by tabs (C trimmed right, N as its
// number, D as YYYYMMDD or empty, L as T/F or empty, M as its text; a tab,
// line break or backslash inside a value is written \t, \n, \r or \\).
void DumpTable(TCBDataSet& table, std::ostream& out);

}  // namespace ks
