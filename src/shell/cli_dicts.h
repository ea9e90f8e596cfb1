// Command-line commands over the dictionaries: import the bank directory,
// list a dictionary as its tab shows it, add and show firms.
#pragma once

#include "shell/cli.h"

namespace ks {

void RegisterDictionaryCommands(CliRegistry& registry);

}  // namespace ks
