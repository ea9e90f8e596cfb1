// The goods lines of a stored document as the archive shows and copies
// them: the rows of GOODS ranged on the document through tag IDOC.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "storage/datamodules.h"

namespace ks {

// One line of the "Товары" tab; names are empty when their lookup fails.
struct GoodsLine {
  std::string name;  // FNAME of the goods item MODID
  double count = 0;  // FCOUNT
  std::string unit;  // FNAME of the unit VOLID
  double price = 0;  // PRICE
};

// The document's goods lines in the tag's order; none for a UID below 1.
std::vector<GoodsLine> ListGoodsLines(TDataModules& modules, int64_t doc);

// "Копировать товары": the document's goods lines as the row-copy block of
// the row set "goods" for this database (every stored field except UID and
// the owning DOCID, which the receiving document sets).
std::string CopyGoodsBlock(TDataModules& modules, int64_t doc);

}  // namespace ks
