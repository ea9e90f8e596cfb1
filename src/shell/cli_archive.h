// Command-line commands over the archive: a kind's list with the archive's
// filters and order ("doc list"), marks ("doc mark"), payments ("pay") and
// document search ("find"). The saved filters of ks.ini are neither read
// nor written; bad input is refused before anything is written.
#pragma once

#include "shell/cli.h"

namespace ks {

// "doc list KIND [...]" and "doc mark UID [--off]", called by the doc command.
int ArchiveListCommand(CliContext& ctx, const CliArgs& args);
int ArchiveMarkCommand(CliContext& ctx, const CliArgs& args);
// The options "doc list" and "doc mark" add to the doc command.
extern const char* const kArchiveListOptions[6];

// Registers "pay" and "find".
void RegisterArchiveCommands(CliRegistry& registry);

}  // namespace ks
