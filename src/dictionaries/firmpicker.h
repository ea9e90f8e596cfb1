// The firm picker ("Выбор фирмы"): the firms whose full name begins with a
// name and whose taxpayer number is exactly the given one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ks {

class TCBDataSet;

struct FirmChoice {
  int64_t uid = 0;
  std::string full_name, short_name, address, inn, bik, bank, cordep, rasdep;
};

// Range on IFULNAME from the upper-cased name to itself; INN compared
// exactly.
std::vector<FirmChoice> FindFirmsByNameAndInn(TCBDataSet& firm, const std::string& name,
                                              const std::string& inn);

}  // namespace ks
