// The value names each document kind offers office output as document
// variables, as one ";"-separated text.
#pragma once

#include <string>
#include <string_view>

namespace ks {

// Every kind starts with the names of the common DOC columns.
inline constexpr std::string_view kBaseValueNames = "FIRM;PARTNER;FDATE;STRNUM";

// The list of the kind with that settings key (compared without regard to
// case); an unknown key gets the base list.
std::string KindValueNames(std::string_view settings_key);

}  // namespace ks
