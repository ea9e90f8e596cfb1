// Preparing a template: the bands are evaluated against report variables,
// datasets and functions, laid out and paginated into a page model. A
// template that reads TOTALPAGES is prepared twice, the second time with
// the page count of the first.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/errors.h"
#include "printing/report/dataset.h"
#include "printing/report/pagemodel.h"
#include "printing/report/reportfunctions.h"
#include "printing/report/reporttemplate.h"
#include "printing/report/reportvariables.h"
#include "printing/report/textmeasure.h"

namespace ks::report {

// A failure while preparing, naming the object (or band) it happened in:
// "Объект "Сумма": Деление на ноль".
class ReportError : public Exception {
 public:
  using Exception::Exception;
};

// What the hook called before a text object prints may change.
struct TextPrintState {
  const std::string& name;
  const std::string& tag;
  FontSpec& font;
  bool& visible;
};

// Datasets by name, compared without regard to case.
class DatasetMap {
 public:
  void Add(std::string_view name, IReportDataset* dataset);
  IReportDataset* Find(std::string_view name) const;
  IReportDataset* FindUpper(const std::string& upper) const;

 private:
  std::unordered_map<std::string, IReportDataset*> map_;
};

struct PrepareInput {
  const ReportVariables* variables = nullptr;
  DatasetMap datasets;
  const FunctionRegistry* functions = nullptr;
  ITextMeasurer* measurer = nullptr;  // required
  // Values the report variables and datasets do not serve (the printable
  // object's values): true when the name was served.
  std::function<bool(const std::string& name, Value& value)> get_value;
  std::function<void(TextPrintState& state)> before_print;
};

// Names are resolved in this order: PAGE#, TOTALPAGES, LINE#; DATASET.FIELD
// of a dataset of the input; report variables; get_value; DATE (today).
// Anything else is an error naming the object.
PreparedReport PrepareReport(const ReportTemplate& tpl, const PrepareInput& input);

}  // namespace ks::report
