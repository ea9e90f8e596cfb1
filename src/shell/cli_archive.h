// Command-line commands over the archive: a kind's list with the archive's
// filters and order ("doc list"), marks ("doc mark"), payments ("pay") and
// document search ("find"). The saved filters of ks.ini are neither read
// nor written; bad input is refused before anything is written.
#pragma once

#include <functional>
#include <memory>

#include "printing/report/pagemodel.h"
#include "shell/cli.h"

namespace ks {

// "doc list KIND [...]" and "doc mark UID [--off]", called by the doc command.
int ArchiveListCommand(CliContext& ctx, const CliArgs& args);
int ArchiveMarkCommand(CliContext& ctx, const CliArgs& args);
// The options "doc list" and "doc mark" add to the doc command.
extern const char* const kArchiveListOptions[8];

// How "doc list --pdf" reaches a renderer: `open_reports` sets up the report
// module for one command (the result keeps it up until released) and
// `write_pdf` writes a prepared report. The program that holds the renderer
// installs it; without it the option is refused.
struct ListPdfOutput {
  std::function<std::shared_ptr<void>(const std::filesystem::path& exe)> open_reports;
  std::function<void(const report::PreparedReport& report, const std::string& path)> write_pdf;
};
void SetListPdfOutput(ListPdfOutput output);

// Registers "pay" and "find".
void RegisterArchiveCommands(CliRegistry& registry);

}  // namespace ks
