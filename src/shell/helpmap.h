// Help context numbers to help pages.
#pragma once

#include <string>

namespace ks {

// The page of a help context ("manual" for a number the map lacks).
std::string HelpPageFor(int context);
// The help address: program folder + "ks.chm::/" + page + ".htm".
std::string HelpAddress(const std::string& program_folder, int context);

}  // namespace ks
