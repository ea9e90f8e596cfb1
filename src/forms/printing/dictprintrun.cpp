#include "forms/printing/dictprintrun.h"

#include <QString>

#include "base/errors.h"
#include "dictionaries/dicttables.h"
#include "forms/dictionaries/dictsheets.h"
#include "forms/printing/frmokprint.h"
#include "printing/dictprint.h"
#include "printing/reportdevice.h"
#include "printing/reportmodule.h"
#include "storage/datamodules.h"

namespace ks {

namespace {

const DictPrintEntry& EntryOf(const std::string& table) {
  const DictPrintEntry* entry = FindPrintableDictionary(table);
  if (!entry) throw Exception("Справочник " + table + " не печатается");
  return *entry;
}

}  // namespace

void PrintDictionaryGrid(TDictGrid& grid, TDataModules& modules, QWidget*) {
  TksDictPrint doc(EntryOf(grid.info().table).name);
  std::unique_ptr<report::MemoryDataset> list;
  doc.prepare = [&](TksCustomPrint& device) {
    // The list as the grid shows it now: its order, range and columns.
    TCBDataSet& rows = grid.dataset();
    const TCBDataSet::Bookmark current = rows.GetBookmark();
    list = DictListDataset(rows, DictGridColumns(grid.info().table), modules.find);
    if (current) rows.GotoBookmark(current);
    device.master = list.get();
  };
  TfrmOKPrint::Execute(doc);
}

}  // namespace ks
