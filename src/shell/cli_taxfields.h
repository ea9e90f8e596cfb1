// The command `tax-fields`: what the tax wizard builds from answers given
// as options, one NAME=VALUE per line, without a data folder (the codes of
// fields 104 and 105 are given as texts).
#pragma once

#include "shell/cli.h"

namespace ks {

void RegisterTaxFieldsCommands(CliRegistry& registry);

}  // namespace ks
