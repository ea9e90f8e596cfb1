// The complex list: a document's further named values, kept as lines
// NAME=RAW in the memo column FCOMPLEX of its DOC row (raw forms in
// base/rawform.h).
//
// A name is the text before the first "=" of a line and is looked up
// without regard to case; every write rewrites the whole line, so the
// stored spelling is the one of the latest write. A new name is appended,
// a changed one keeps its place, a removed one closes the gap. Writing an
// empty raw value removes the line; reading a name without a line gives an
// empty raw value.
//
// The memo text is every line followed by CR LF; it is read back split at
// CR LF, at a lone CR and at a lone LF, each line kept as it stands.
//
// The list lives below the document framework because the money rules
// (document totals) and report functions write and read it too.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"

namespace ks {

class ComplexList {
 public:
  const std::vector<std::string>& Lines() const { return lines_; }
  int Count() const { return static_cast<int>(lines_.size()); }
  void Clear() { lines_.clear(); }

  void LoadFromMemo(std::string_view memo);
  std::string MemoText() const;

  // The index of the name's line, or -1.
  int IndexOfName(std::string_view name) const;
  std::string Raw(std::string_view name) const;
  // A name must be non-empty and hold neither "=" nor a line break, and a
  // raw value no line break (ks::Exception otherwise).
  void SetRaw(std::string_view name, std::string_view raw);
  void Remove(std::string_view name) { SetRaw(name, {}); }
  // Removes every line whose name satisfies the predicate.
  void RemoveIf(const std::function<bool(std::string_view name)>& pred);

  // Typed access; a missing name reads 0, "", 0.0, no date (0.0) or false.
  int32_t ComplexInt(std::string_view name) const;
  void SetComplexInt(std::string_view name, int32_t value);
  std::string ComplexStr(std::string_view name) const;
  // Keeps the line even for an empty text (the raw value "C").
  void SetComplexStr(std::string_view name, std::string_view value);
  double ComplexFloat(std::string_view name) const;
  void SetComplexFloat(std::string_view name, double value);
  double ComplexDate(std::string_view name) const;
  void SetComplexDate(std::string_view name, double serial);
  bool ComplexBool(std::string_view name) const;
  void SetComplexBool(std::string_view name, bool value);
  // The generic conversion: Null when missing; writing Null or Empty
  // removes the line; a value without a raw form fails before anything
  // changes.
  Value ComplexValue(std::string_view name) const;
  void SetComplexValue(std::string_view name, const Value& value);
  bool ComplexEmpty(std::string_view name) const { return IndexOfName(name) < 0; }

 private:
  std::vector<std::string> lines_;
};

// The value of a name in a memo text, without a document frame (exports,
// report data, report functions).
Value ComplexValueOfMemo(std::string_view memo, std::string_view name);

}  // namespace ks
