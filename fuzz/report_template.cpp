// Report templates are our own XML, but users edit them: any bytes must be
// refused with the template message or read, and a template that reads
// must prepare or fail with a report message, never crash.
#include <cstdint>
#include <string_view>

#include "printing/report/dataset.h"
#include "printing/report/prepare.h"
#include "printing/report/standardfunctions.h"
#include "printing/report/templateparser.h"
#include "printing/templatelist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ks::report;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ks::ReadDirectives(bytes);
  ReportTemplate tpl;
  try {
    tpl = ParseReportTemplate(bytes, "fuzz.ksr");
  } catch (const TemplateError&) {
    return 0;
  }
  static FunctionRegistry functions = [] {
    FunctionRegistry r;
    RegisterStandardFunctions(r);
    return r;
  }();
  FixedWidthMeasurer measurer;
  ReportVariables variables;
  variables.Set("Номер", ks::Value("15"));
  MemoryDataset master({"NAME", "SUM", "FIRM"});
  for (int i = 0; i < 4; ++i) master.Append({ks::Value("Строка"), ks::Value(i * 2.5), ks::Value(i / 2)});
  PrepareInput input;
  input.variables = &variables;
  input.functions = &functions;
  input.measurer = &measurer;
  input.datasets.Add("MASTER", &master);
  try {
    PrepareReport(tpl, input);
  } catch (const ks::Exception&) {
  }
  return 0;
}
