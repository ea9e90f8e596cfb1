// Command-line commands over the data folder: create and check it, repair
// identifiers, rebuild structures, dump a table.
#pragma once

#include <string>

#include "shell/cli.h"
#include "storage/cbdataset.h"
#include "storage/datamodules.h"

namespace ks {

// The data modules of one command run, opened on the data folder (the
// program's modules while it lives).
class OpenedDatabase {
 public:
  OpenedDatabase();
  ~OpenedDatabase();
  OpenedDatabase(const OpenedDatabase&) = delete;
  OpenedDatabase& operator=(const OpenedDatabase&) = delete;
  TDataModules& modules() { return modules_; }

 private:
  TDataModules modules_;
};

void RegisterStorageCommands(CliRegistry& registry);

// "Не удалось открыть базу данных <folder>", then a line per table that
// does not open, naming its file and the cause.
std::string OpenFailureText();

// A table's live rows as text: a header line of field names, then one
// line per row, fields separated by tabs (C trimmed right, N as its
// number, D as YYYYMMDD or empty, L as T/F or empty, M as its text; a tab,
// line break or backslash inside a value is written \t, \n, \r or \\).
void DumpTable(TCBDataSet& table, std::ostream& out);

}  // namespace ks
