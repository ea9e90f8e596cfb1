// Command-line commands over payments: "pay add", "pay list", "pay delete",
// and the small helpers the archive commands share.
#pragma once

#include <cstdint>
#include <string>

#include "base/value.h"
#include "shell/cli.h"
#include "storage/datamodules.h"

namespace ks {

void RegisterPaymentCommands(CliRegistry& registry);

// An amount as "1234.50" (through kopecks); a date as DD.MM.YYYY ("" for none).
std::string CliMoneyText(double amount);
std::string CliDateText(const Value& date);
// A date option in DD.MM.YYYY (0 when absent; a usage error when bad).
double CliDateOption(const CliArgs& args, const char* name);
// A UID option naming a row of a table that must exist (0 when absent).
int64_t CliRowOption(TDataModules& m, const CliArgs& args, const char* name, const std::string& table,
                     const char* what);

}  // namespace ks
