// A tiny in-memory table layout and raw record builder for expression
// tests: fields laid out as a DBF record (deletion flag at byte 0).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/codepage.h"
#include "base/date.h"
#include "base/keytext.h"
#include "base/numtext.h"
#include "base/rucase.h"
#include "storage/engine/expr.h"

namespace ks::engine::testing {

struct FieldDef {
  std::string name;
  char type;
  int width;
  int decimals = 0;
};

class Layout {
 public:
  explicit Layout(std::vector<FieldDef> fields) : fields_(std::move(fields)) {
    int offset = 1;
    for (const FieldDef& f : fields_) {
      offsets_.push_back(offset);
      offset += f.width;
    }
    width_ = offset;
  }

  std::optional<FieldRef> Find(std::string_view name, int source) const {
    for (size_t i = 0; i < fields_.size(); ++i)
      if (SameText(fields_[i].name, name))
        return FieldRef{source, fields_[i].type, offsets_[i], fields_[i].width, fields_[i].decimals};
    return std::nullopt;
  }

  // A live record of blanks.
  std::string Blank() const { return std::string(static_cast<size_t>(width_), ' '); }

  // Writes a value the way the table layer stores it: C as CP1251 padded,
  // N right-aligned, D as YYYYMMDD of "DD.MM.YYYY", L as given.
  void Set(std::string& rec, std::string_view name, std::string_view value) const {
    const auto ref = *Find(name, 0);
    std::string bytes;
    switch (ref.type) {
      case 'C': bytes = Utf8ToCp1251(PadRight(value, static_cast<size_t>(ref.width))); break;
      case 'N':
      case 'F': bytes = PadLeft(value, static_cast<size_t>(ref.width)); break;
      case 'D': bytes = value.empty() ? std::string(8, ' ') : DateToYMD(*ParseDMY(value)); break;
      default: bytes = std::string(value); break;
    }
    SetRaw(rec, name, bytes);
  }

  void SetRaw(std::string& rec, std::string_view name, std::string_view bytes) const {
    const auto ref = *Find(name, 0);
    rec.replace(static_cast<size_t>(ref.offset), bytes.size(), bytes);
  }

 private:
  std::vector<FieldDef> fields_;
  std::vector<int> offsets_;
  int width_ = 1;
};

// The table itself (source 0) and aliased tables (sources 1, 2, ...).
class Schema : public IExprSchema {
 public:
  explicit Schema(const Layout& main) { tables_.push_back({"", &main}); }
  void AddAlias(std::string alias, const Layout& layout) { tables_.push_back({std::move(alias), &layout}); }

  std::optional<FieldRef> Resolve(std::string_view alias, std::string_view field) const override {
    for (size_t i = 0; i < tables_.size(); ++i)
      if (SameText(tables_[i].alias, alias)) return tables_[i].layout->Find(field, static_cast<int>(i));
    return std::nullopt;
  }

 private:
  struct Table {
    std::string alias;
    const Layout* layout;
  };
  std::vector<Table> tables_;
};

class Records : public IExprRecord {
 public:
  explicit Records(std::string main, uint32_t recno = 1) { Add(std::move(main), recno); }
  Records& Add(std::string rec, uint32_t recno = 1) {
    records_.push_back(std::move(rec));
    recnos_.push_back(recno);
    return *this;
  }
  std::string_view Record(int source) const override {
    return static_cast<size_t>(source) < records_.size() ? std::string_view(records_[source])
                                                         : std::string_view();
  }
  uint32_t RecNo(int source) const override {
    return static_cast<size_t>(source) < recnos_.size() ? recnos_[source] : 0;
  }

 private:
  std::vector<std::string> records_;
  std::vector<uint32_t> recnos_;
};

// A value as text for tables of cases: 'text' (UTF-8), a number in the
// general form, a date as YYYYMMDD or "null", .T. or .F.
inline std::string Show(const ExprValue& v) {
  switch (v.type) {
    case ExprType::Character: return "'" + Cp1251ToUtf8(v.text) + "'";
    case ExprType::Numeric: return FloatToStr(v.number, ".");
    case ExprType::Date: return v.date ? DateToYMD(*v.date) : "null";
    case ExprType::Logical: return v.logical ? ".T." : ".F.";
  }
  return "?";
}

}  // namespace ks::engine::testing
