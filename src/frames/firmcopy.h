// The firm lookups' "duplicate": a copy of a firm with a new UID and its
// short name followed by " (копия)", with copies of its employees (PEOPLE
// rows, new UIDs) and of its signature rows (FIRMREP, pointing at the
// copied employees).
#pragma once

#include <cstdint>
#include <string>

namespace ks {

class TDataModules;

inline constexpr const char* kCopySuffix = " (копия)";

// The short name of the copy: the suffix always fits the field's width.
std::string CopyShortName(const std::string& name, size_t width);

// Returns the copy's UID. Fails with "Фирма N не найдена" for a firm that
// does not exist; a failure part way removes what was added.
int64_t CopyFirm(TDataModules& modules, int64_t firm);

}  // namespace ks
