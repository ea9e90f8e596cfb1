// The firm card's bank lookup over the bank directory (BANK): by BIK, by
// correspondent account or by name, the typed text being a key prefix.
#pragma once

#include <string>
#include <vector>

namespace ks {

class TCBDataSet;
struct FirmValues;

enum class BankLookupMode { ByBik, ByCorDep, ByName };

struct BankRow {
  std::string bik;   // NEWNUM
  std::string ksnp;  // KSNP
  std::string name;  // NAMEB
  bool operator==(const BankRow&) const = default;
};

// The banks whose key in the mode's tag (IBIK, ICORDEP, INAME) begins with
// the upper-cased text, in the tag's order.
std::vector<BankRow> FindBanks(TCBDataSet& bank, BankLookupMode mode, const std::string& text);
// Taking a bank: BIK, CORDEP and BANK of the firm.
void TakeBank(FirmValues& firm, const BankRow& bank);

}  // namespace ks
