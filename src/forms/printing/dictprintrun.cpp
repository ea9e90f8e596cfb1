/*
 * Prints a dictionary's list from its grid through the print dialog. A dictionary without a print
 * name throws before any dialog opens. Otherwise the document's prepare step copies the grid's
 * current rows into an in-memory dataset, which becomes the report's master data.
 */
#include "forms/printing/dictprintrun.h"

#include <QString>

#include "base/errors.h"
#include "dictionaries/dictdescriptors.h"
#include "forms/dictionaries/dictsheets.h"
#include "forms/printing/frmokprint.h"
#include "printing/dictprint.h"
#include "printing/reportdevice.h"
#include "printing/reportmodule.h"
#include "storage/datamodules.h"

namespace ks {

void PrintDictionaryGrid(TDictGrid& grid, TDataModules& modules, QWidget*) {
  const DictDescriptor& dictionary = grid.dictionary();
  // A print name whose first character is the terminating null counts as empty.
  if (!*dictionary.print_name)
    throw Exception(std::string("Справочник ") + dictionary.table + " не печатается");
  TksDictPrint doc(dictionary.print_name);
  // Declared outside the lambda so the dataset stays alive after prepare returns, while the device
  // reads `master` during the modal dialog.
  std::unique_ptr<report::MemoryDataset> list;
  doc.prepare = [&](TksCustomPrint& device) {
    // The list as the grid shows it now: its order, range and columns.
    TCBDataSet& rows = grid.dataset();
    // The cursor is remembered before the list is built. It is put back afterwards only when there
    // was a position to return to.
    const TCBDataSet::Bookmark current = rows.GetBookmark();
    list = DictListDataset(rows, dictionary.columns, modules.find);
    if (current) rows.GotoBookmark(current);
    device.master = list.get();
  };
  TfrmOKPrint::Execute(doc);
}

}  // namespace ks
