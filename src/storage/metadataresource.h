// The database schema the program carries: the bytes of
// resources/metadata.xml (Windows-1251), built into the program.
#pragma once

#include <string_view>

namespace ks {

std::string_view MetadataResource();

}  // namespace ks
