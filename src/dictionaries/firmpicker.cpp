#include "dictionaries/firmpicker.h"

#include "base/keytext.h"
#include "base/rucase.h"
#include "dictionaries/rangescope.h"

namespace ks {

std::vector<FirmChoice> FindFirmsByNameAndInn(TCBDataSet& firm, const std::string& name,
                                              const std::string& inn) {
  RangeScope scope(firm, "IFULNAME", CutChars(RuUpper(name), 200));
  std::vector<FirmChoice> out;
  auto text = [&](const char* f) { return firm.FieldByName(f).AsString(); };
  for (firm.First(); !firm.Eof(); firm.Next()) {
    if (text("INN") != inn) continue;
    out.push_back({firm.FieldByName("UID").AsInteger(), text("FULLNAME"), text("SHRTNAME"), text("ADDRESS"),
                   text("INN"), text("BIK"), text("BANK"), text("CORDEP"), text("RASDEP")});
  }
  return out;
}

}  // namespace ks
