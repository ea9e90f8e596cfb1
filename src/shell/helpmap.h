// Help context numbers to the sections of the user guide.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace ks {

// Every help context with its page.
const std::map<int, std::string>& HelpMap();
// The page of a help context ("manual" for a number the map lacks).
std::string HelpPageFor(int context);
// The help address of a context: the guide's page in the help folder with
// the context's page as its anchor ("…/index.html#plat").
std::string HelpAddress(const std::filesystem::path& help_folder, int context);
// The guide's page in the help folder.
std::filesystem::path HelpIndex(const std::filesystem::path& help_folder);

}  // namespace ks
