// What a printable object (a document frame, the archive, a dictionary
// list) offers the print pipeline.
#pragma once

#include <string>

#include "base/value.h"
#include "printing/templatelist.h"

namespace ks {

// Print option bits.
inline constexpr int kPrintPageNumbers = 1;
inline constexpr int kPrintDecodedSignature = 2;

// The print settings of a document kind.
struct TksReportDef {
  std::string font_name = "Arial";
  int font_size = 10;
  int copies = 1;
  std::string report_name = kStandardReportName;
  int options = kPrintPageNumbers | kPrintDecodedSignature;
};

class IKSDocument {
 public:
  virtual ~IKSDocument() = default;
  virtual const TemplateList& Templates() = 0;
  virtual std::string GetReportName() = 0;
  virtual void SetReportName(const std::string& name) = 0;
  virtual int GetCopies() = 0;
  virtual void SetCopies(int copies) = 0;
  virtual std::string GetFontName() = 0;
  virtual void SetFontName(const std::string& name) = 0;
  virtual int GetFontSize() = 0;
  virtual void SetFontSize(int size) = 0;
  virtual int GetPrintOptions() = 0;
  virtual void SetPrintOptions(int options) = 0;
  virtual TksReportDef GetReportDef() = 0;
  virtual void RefreshTemplates() = 0;
  virtual void Preview() = 0;
  virtual void Print() = 0;
  virtual void Design() = 0;
  // The value of a named report variable: true when the object serves the
  // name (value set), false leaves `value` as it was.
  virtual bool GetValue(const std::string& name, Value& value) = 0;
  virtual bool HasReportDef() = 0;
};

}  // namespace ks
