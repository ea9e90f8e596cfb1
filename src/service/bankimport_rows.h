// Building BANK rows from a source: BANK's fields in order, texts cut to
// their widths and made fit for the tables' code page, the cuts counted.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "service/bankimport.h"

namespace ks::bankimport {

class RowBuilder {
 public:
  // Sets the directory's field list (BANK without UID and CH_B).
  explicit RowBuilder(BankDirectory& directory);
  // The position of a BANK field, or -1.
  int Index(std::string_view field) const;
  int Width(int index) const { return widths_[index]; }
  bool IsDate(int index) const { return dates_[index]; }
  std::vector<Value> NewRow() const { return std::vector<Value>(directory_.fields.size()); }
  // A text value: trailing blanks dropped, cut to the width (counted), a
  // character CP1251 lacks replaced by "?" (counted).
  void SetText(std::vector<Value>& row, int index, std::string_view text);
  void SetText(std::vector<Value>& row, std::string_view field, std::string_view text);
  // NAMEB and VKEY_B from the full name, place and key.
  void SetDerived(std::vector<Value>& row, std::string_view namep, std::string_view nnp,
                  std::string_view vkey);

 private:
  BankDirectory& directory_;
  std::vector<int> widths_;  // characters; 0 for a non-text field
  std::vector<bool> dates_;
};

}  // namespace ks::bankimport
