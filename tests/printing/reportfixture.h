// Helpers for the report engine tests: templates written inline, datasets
// made by the test, preparation with the fixed-width measurer (10 pt: 2 mm
// per character, 4 mm per line) and the texts of the page model.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "printing/report/dataset.h"
#include "printing/report/prepare.h"
#include "printing/report/standardfunctions.h"
#include "printing/report/templateparser.h"

namespace ks {
// Values in test failure messages.
inline void PrintTo(const Value& v, std::ostream* os) {
  *os << ValueTypeName(v.type()) << "(" << v.AsString() << ")";
}
}  // namespace ks

namespace ks::report::test {

// A template from its bands; `page` is the <page> element.
inline std::string Ksr(const std::string& bands,
                       const std::string& page =
                           R"(<page width="100" height="100" left="10" top="10" right="10" bottom="10"/>)") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report>\n" + page + "\n" + bands + "\n</report>\n";
}

inline ReportTemplate Parse(const std::string& xml) { return ParseReportTemplate(xml, "test.ksr"); }

// The texts of a page's text boxes in drawing order.
inline std::vector<std::string> Texts(const Page& page) {
  std::vector<std::string> out;
  for (const PageItem& item : page.items)
    if (const auto* t = std::get_if<PageText>(&item)) out.push_back(t->text);
  return out;
}

inline const PageText* FindText(const Page& page, const std::string& name) {
  for (const PageItem& item : page.items)
    if (const auto* t = std::get_if<PageText>(&item); t && t->name == name) return t;
  return nullptr;
}

struct Engine {
  FixedWidthMeasurer measurer;
  FunctionRegistry functions;
  ReportVariables variables;
  PrepareInput input;

  Engine() {
    RegisterStandardFunctions(functions);
    input.functions = &functions;
    input.variables = &variables;
    input.measurer = &measurer;
  }
  PreparedReport Run(const std::string& xml) { return PrepareReport(Parse(xml), input); }
};

// Rows of (NAME, SUM, FIRM).
inline MemoryDataset Rows(int count) {
  MemoryDataset ds({"NAME", "SUM", "FIRM"});
  for (int i = 1; i <= count; ++i)
    ds.Append({Value("Строка " + std::to_string(i)), Value(i), Value(i <= count / 2 ? "А" : "Б")});
  return ds;
}

}  // namespace ks::report::test
