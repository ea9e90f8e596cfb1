// The command-line tool's subcommands. Each subsystem registers its own
// commands; the tool parses the global options and runs one command.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace ks {

struct CliContext {
  std::optional<std::filesystem::path> data;      // --data DIR
  std::optional<std::filesystem::path> ini_file;  // --ini-file FILE
  std::filesystem::path program_folder;
  std::filesystem::path exe;      // the tool's own file
  std::vector<std::string> args;  // after the command name
  std::ostream* out;
  std::ostream* err;

  // The data folder: --data, else the settings' database folder.
  std::filesystem::path DataFolder() const;
};

// Thrown by commands for a bad argument: the message goes to standard
// error with the command's usage, and the tool exits with 2.
class CliUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A command's arguments: options ("--name value" or "--flag") and the
// positional arguments, in order. An unknown option or a missing value is a
// CliUsageError.
struct CliArgs {
  std::vector<std::pair<std::string, std::string>> options;
  std::vector<std::string> positional;

  std::optional<std::string> Option(const std::string& name) const;
  bool Flag(const std::string& name) const { return Option(name).has_value(); }
};
CliArgs ParseCliArgs(const std::vector<std::string>& args, const std::vector<std::string>& value_options,
                     const std::vector<std::string>& flag_options = {});

struct CliCommand {
  std::string name;
  std::string usage;    // "words [--currency NAME] AMOUNT"
  std::string summary;  // one line for --help
  std::function<int(CliContext&)> run;
};

class CliRegistry {
 public:
  void Register(CliCommand command);
  const CliCommand* Find(const std::string& name) const;
  const std::vector<CliCommand>& commands() const { return commands_; }

 private:
  std::vector<CliCommand> commands_;
};

// A value printed on one line: tabs, line breaks and backslashes escaped
// (\t, \n, \r, \\).
std::string OneLine(const std::string& text);

// Parses the global options, loads the settings and runs the command.
// Exit codes: 0 success, 1 failure (message on standard error), 2 usage.
int RunCli(const std::vector<std::string>& argv, const CliRegistry& registry,
           const std::filesystem::path& exe, std::ostream& out, std::ostream& err);

}  // namespace ks
