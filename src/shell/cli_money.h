// Command-line commands over the money code: amounts in words and the
// declension of names and positions.
#pragma once

#include "shell/cli.h"

namespace ks {

void RegisterMoneyCommands(CliRegistry& registry);

}  // namespace ks
