// Command-line commands that print: documents and dictionary lists to PDF.
#pragma once

#include "shell/cli.h"

namespace ks {

void RegisterPrintCommands(CliRegistry& registry);

}  // namespace ks
