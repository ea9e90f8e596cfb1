// The program's command-line switches.
//
// A switch is present when some parameter equals it without regard to
// case, wherever it stands. `/i` and `--ini-file` are compared exactly and
// take the next parameter as their value; the hand-over switches
// (/rmn-...) take the next parameter too but are compared without case.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ks {

struct CommandLine {
  // Installer hand-over.
  bool self_remove = false;
  bool uninstall = false;
  bool close = false;
  bool install = false;
  // Database open.
  bool repair = false;
  bool restructure = false;
  bool reindex = false;
  bool fixgoodsnsp = false;
  bool convertpeople = false;
  bool reaggregate = false;
  bool regroup = false;
  bool noquickcheck = false;
  bool checkautoinc = false;
  bool bankimport = false;
  bool fixcrypt14 = false;
  bool fixcrypt27 = false;
  // Settings file choice, in the order given (empty values dropped).
  std::vector<std::string> ini_names;  // /i: relative to the program folder
  std::vector<std::string> ini_paths;  // --ini-file: as given
  // Hand-over to a calling program: present switches with their values
  // (an empty optional value means the switch stood last).
  std::optional<std::optional<std::string>> rmn_new_doc;
  std::optional<std::optional<std::string>> rmn_back_name;
  std::optional<std::optional<std::string>> rmn_back_info;
  std::optional<std::optional<std::string>> rmn_open_doc;
};

// `params` are the parameters after the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& params);

}  // namespace ks
