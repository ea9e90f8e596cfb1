// The archive window classes as data: which columns each kind's folder
// grid shows, what its CALC1 column holds, and whether it has the goods tab.
#pragma once

#include <string>
#include <vector>

#include "documents/kinds.h"

namespace ks {

// A grid column: the field it shows (a DOC column or a calculated one:
// SELECTED, FRMNAME, PRTNAME, CALC1, PAYSUM, PAYMODE) and its title.
struct ArchiveColumn {
  std::string field;
  std::string title;
};

enum class Calc1 { None, PeopleName, Purpose };

struct ArchiveClass {
  std::string name;
  std::vector<ArchiveColumn> columns;
  Calc1 calc1 = Calc1::None;
  bool goods_tab = false;
};

// The class the kind names; an unknown name gives TfrmArchive.
const ArchiveClass& ArchiveClassOf(const DocKind& kind);

// The "Копировать товары" command is offered for goods and price kinds.
bool CopiesGoods(const DocKind& kind);

}  // namespace ks
