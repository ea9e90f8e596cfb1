// Compiles arbitrary bytes as an expression against a small fixed schema;
// whatever compiles is evaluated, as a value and as a key, against a few
// fixed records (a normal one, a blank one, garbage bytes, a short one).
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/errors.h"
#include "storage/engine/expr.h"

namespace {

using ks::engine::Expression;
using ks::engine::FieldRef;

struct Field {
  const char* name;
  char type;
  int offset;
  int width;
};

// C(10) N(11) D(8) L(1) N(19,6) M(4) I(4) C(30): 88 bytes with the flag.
constexpr Field kFields[] = {
    {"NAME", 'C', 1, 10},   {"UID", 'N', 11, 11}, {"FDATE", 'D', 22, 8}, {"FSELF", 'L', 30, 1},
    {"PRICE", 'N', 31, 19}, {"MEMO", 'M', 50, 4}, {"BIN", 'I', 54, 4},   {"NOTE", 'C', 58, 30},
};
constexpr int kRecordWidth = 88;

bool Same(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    if (up(a[i]) != up(b[i])) return false;
  }
  return true;
}

class FuzzSchema : public ks::engine::IExprSchema {
 public:
  std::optional<FieldRef> Resolve(std::string_view alias, std::string_view field) const override {
    int source = 0;
    if (Same(alias, "B"))
      source = 1;
    else if (!alias.empty())
      return std::nullopt;
    for (const Field& f : kFields)
      if (Same(field, f.name)) return FieldRef{source, f.type, f.offset, f.width, f.type == 'N' ? 6 : 0};
    return std::nullopt;
  }
};

class FuzzRecord : public ks::engine::IExprRecord {
 public:
  FuzzRecord(std::string main, std::string other) : main_(std::move(main)), other_(std::move(other)) {}
  std::string_view Record(int source) const override { return source == 0 ? main_ : other_; }
  uint32_t RecNo(int source) const override { return source == 0 ? 7 : 0; }

 private:
  std::string main_, other_;
};

std::vector<FuzzRecord> MakeRecords() {
  // CP1251 texts, as in the files: "Иван" and "заметка".
  std::string normal = std::string(" \xC8\xE2\xE0\xED      ") + "       1005" + "20240305" + "T" +
                       "          12.345000" + std::string("\x05\x00\x00\x00", 4) +
                       std::string("\xFE\xFF\xFF\xFF", 4) + "\xE7\xE0\xEC\xE5\xF2\xEA\xE0";
  normal.resize(kRecordWidth, ' ');
  std::string garbage(kRecordWidth, '\0');
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>(i * 37 + 200);
  std::string deleted = normal;
  deleted[0] = '*';
  std::vector<FuzzRecord> records;
  records.emplace_back(normal, normal);
  records.emplace_back(std::string(kRecordWidth, ' '), "");
  records.emplace_back(garbage, normal.substr(0, 20));
  records.emplace_back(deleted.substr(0, 33), garbage);
  records.emplace_back("", "");
  return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const FuzzSchema schema;
  static const std::vector<FuzzRecord> records = MakeRecords();
  static const ks::FixedClock clock(45356.5);
  static const ks::ScopedClock scoped(clock);

  const std::string_view source(reinterpret_cast<const char*>(data), size);
  std::unique_ptr<Expression> e;
  try {
    e = Expression::Compile(source, schema);
  } catch (const ks::Exception&) {
    return 0;
  }
  std::string key;
  for (const FuzzRecord& r : records) {
    try {
      e->Evaluate(r);
      e->EvaluateKey(r, key);
      if (static_cast<int>(key.size()) != e->KeyLength()) std::abort();
      if (e->type() == ks::engine::ExprType::Logical) e->EvaluateBool(r);
    } catch (const ks::Exception&) {
    }
  }
  try {
    ks::engine::CheckedKeyLength(*e);
  } catch (const ks::Exception&) {
  }
  return 0;
}
