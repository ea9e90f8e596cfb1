#include "forms/dictprintrun.h"

#include <QString>

#include "base/errors.h"
#include "dictionaries/dicttables.h"
#include "forms/dictsheets.h"
#include "forms/frmokprint.h"
#include "forms/reportoutput.h"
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

void WriteDictionaryPdf(TDataModules& modules, const DictPrintEntry& dictionary,
                        const std::filesystem::path& pdf) {
  TCBDataSet* rows = modules.dict.grids.ByTable(dictionary.table);
  if (!rows) throw Exception(std::string("Таблица справочника ") + dictionary.table + " не открыта");
  TksDictPrint doc(dictionary.name);
  doc.RefreshTemplates();
  const TemplateList& templates = doc.Templates();
  if (templates.Empty())
    throw Exception("Нет шаблонов списка для справочника \"" + std::string(dictionary.name) + "\" в " +
                    doc.TemplateFolder().string());
  const TemplateEntry* entry = templates.Find(doc.GetReportName());
  if (!entry) entry = &templates.entries.front();
  auto list = DictListDataset(*rows, DictGridColumns(dictionary.table), modules.find);
  Reports().current_flags = entry->flags;
  TksReportPrint device(&doc, entry->path);
  device.master = list.get();
  WriteReportPdf(device.Prepare(), QString::fromStdString(pdf.string()));
}

}  // namespace ks
