/*
 * Renders a dictionary's whole list to a PDF file without a window. It looks up the dictionary's
 * open grid data and picks the selected template, or else the first one listed. The list dataset
 * is given to a report device as master data, and the prepared report is written. It throws when
 * the table is not open or no template exists.
 */
#include "render/dictpdf.h"

#include <QString>

#include "base/errors.h"
#include "dictionaries/dictgrid.h"
#include "printing/dictprint.h"
#include "printing/reportdevice.h"
#include "printing/reportmodule.h"
#include "render/reportfiles.h"
#include "storage/datamodules.h"

namespace ks {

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
  // The flags must be set before the device prepares, because the print rule reads them from the
  // module.
  Reports().current_flags = entry->flags;
  TksReportPrint device(&doc, entry->path);
  device.master = list.get();
  WriteReportPdf(device.Prepare(), QString::fromStdString(pdf.string()));
}

}  // namespace ks
