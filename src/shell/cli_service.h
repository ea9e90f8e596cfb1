// Command-line commands of the data service: backup, restore, autosave,
// index rebuild, pack and header repair.
#pragma once

#include "shell/cli.h"

namespace ks {

void RegisterServiceCommands(CliRegistry& registry);

}  // namespace ks
