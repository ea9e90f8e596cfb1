#include "dictionaries/banklookup.h"

#include "base/keytext.h"
#include "base/rucase.h"
#include "dictionaries/firmcard.h"
#include "dictionaries/rangescope.h"

namespace ks {

std::vector<BankRow> FindBanks(TCBDataSet& bank, BankLookupMode mode, const std::string& text) {
  static constexpr const char* kTags[] = {"IBIK", "ICORDEP", "INAME"};
  RangeScope scope(bank, kTags[static_cast<int>(mode)], RuUpper(text));
  std::vector<BankRow> rows;
  for (bank.First(); !bank.Eof(); bank.Next())
    rows.push_back({bank.FieldByName("NEWNUM").AsString(), bank.FieldByName("KSNP").AsString(),
                    bank.FieldByName("NAMEB").AsString()});
  return rows;
}

void TakeBank(FirmValues& firm, const BankRow& bank) {
  firm["BIK"] = bank.bik;
  firm["CORDEP"] = bank.ksnp;
  firm["BANK"] = bank.name;
}

}  // namespace ks
