// Printing a dictionary's list.
//
// TksDictPrint is the printable object of a dictionary: its templates live
// in the reports folder under "Справочники/<name>/" (the shipped ones when
// that folder holds none) and are all listed under their file names; its
// settings are in the section "DICTPRINT.<name>". The master data is the
// list as the dictionary's grid shows it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dictionaries/dictgrid.h"
#include "printing/ksdocument.h"
#include "printing/printdevice.h"
#include "printing/report/dataset.h"

namespace ks {

class TCBDataSet;
class TdtmFind;

// The dictionaries whose lists print (their descriptors have a print
// name): the tabs' dictionaries and the bank directory. `name` names the
// template folder and the settings section.
struct DictPrintEntry {
  const char* table;
  const char* name;
};
const std::vector<DictPrintEntry>& PrintableDictionaries();
// By name or by table name, without regard to case; nullptr when neither.
const DictPrintEntry* FindPrintableDictionary(std::string_view name_or_table);

// The list's rows as the grid shows them: one column per grid column
// (named by its field: FNAME, FIO, ...), in the dataset's order and range.
std::unique_ptr<report::MemoryDataset> DictListDataset(TCBDataSet& rows,
                                                       const std::vector<DictColumn>& columns,
                                                       TdtmFind& find);

class TksDictPrint : public IKSDocument {
 public:
  explicit TksDictPrint(std::string name);

  // Binds the list to the device before it prints.
  std::function<void(TksCustomPrint& device)> prepare;

  const std::string& name() const { return name_; }
  std::filesystem::path TemplateFolder() const;

  const TemplateList& Templates() override { return templates_; }
  std::string GetReportName() override;
  void SetReportName(const std::string& name) override;
  int GetCopies() override;
  void SetCopies(int copies) override;
  std::string GetFontName() override;
  void SetFontName(const std::string& name) override;
  int GetFontSize() override;
  void SetFontSize(int size) override;
  int GetPrintOptions() override { return 0; }
  void SetPrintOptions(int) override {}
  // "function ReportDef undefined for dictionary reports".
  TksReportDef GetReportDef() override;
  void RefreshTemplates() override;
  void Preview() override;
  void Print() override;
  void Design() override;
  bool GetValue(const std::string& name, Value& value) override;
  bool HasReportDef() override { return false; }

 private:
  std::string Section() const { return "DICTPRINT." + name_; }
  std::string name_;
  TemplateList templates_;
};

}  // namespace ks
