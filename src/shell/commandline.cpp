#include "shell/commandline.h"

#include "base/rucase.h"

namespace ks {
namespace {

struct FlagSwitch {
  const char* name;
  bool CommandLine::*flag;
};

constexpr FlagSwitch kFlags[] = {
    {"/self_remove", &CommandLine::self_remove},
    {"/uninstall", &CommandLine::uninstall},
    {"/close", &CommandLine::close},
    {"/install", &CommandLine::install},
    {"/repair", &CommandLine::repair},
    {"/restructure", &CommandLine::restructure},
    {"/reindex", &CommandLine::reindex},
    {"/fixgoodsnsp", &CommandLine::fixgoodsnsp},
    {"/convertpeople", &CommandLine::convertpeople},
    {"/reaggregate", &CommandLine::reaggregate},
    {"/regroup", &CommandLine::regroup},
    {"/noquickcheck", &CommandLine::noquickcheck},
    {"/checkautoinc", &CommandLine::checkautoinc},
    {"/bankimport", &CommandLine::bankimport},
    {"/fixcrypt14", &CommandLine::fixcrypt14},
    {"/fixcrypt27", &CommandLine::fixcrypt27},
};

struct ValueSwitch {
  const char* name;
  std::optional<std::optional<std::string>> CommandLine::*value;
};

constexpr ValueSwitch kValues[] = {
    {"/rmn-new-doc", &CommandLine::rmn_new_doc},
    {"/rmn-back-name", &CommandLine::rmn_back_name},
    {"/rmn-back-info", &CommandLine::rmn_back_info},
    {"/rmn-open-doc", &CommandLine::rmn_open_doc},
};

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& params) {
  CommandLine cl;
  for (size_t i = 0; i < params.size(); ++i) {
    const std::string& p = params[i];
    const bool has_next = i + 1 < params.size();
    for (const FlagSwitch& f : kFlags)
      if (SameText(p, f.name)) cl.*f.flag = true;
    for (const ValueSwitch& v : kValues)
      if (SameText(p, v.name) && !(cl.*v.value))
        cl.*v.value = has_next ? std::optional<std::string>(params[i + 1]) : std::nullopt;
    // The settings switches: exact spelling, a value after them, not empty.
    if (has_next && !params[i + 1].empty()) {
      if (p == "/i") cl.ini_names.push_back(params[i + 1]);
      if (p == "--ini-file") cl.ini_paths.push_back(params[i + 1]);
    }
  }
  return cl;
}

}  // namespace ks
