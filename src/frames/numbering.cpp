#include "frames/numbering.h"

#include "base/errors.h"
#include "base/keytext.h"
#include "base/rucase.h"
#include "dictionaries/rangescope.h"
#include "frames/docnumber.h"
#include "storage/cbdataset.h"

namespace ks {
namespace {

constexpr size_t kKeyTextWidth = 100;  // Upper(Left(StrNum, 100)) in the tag

std::string Key10(int64_t n) { return Str(static_cast<double>(n), 10); }

std::string NumberKey(std::string_view number) { return RuUpper(TrimRight(number)); }

}  // namespace

NumberingHold::NumberingHold(TCBDataSet& doc, int timeout_ms) : doc_(doc) {
  if (!doc_.Active()) doc_.Open();
  if (!doc_.table()->LockTable(timeout_ms)) throw Exception(kNumberingBusy);
}

NumberingHold::~NumberingHold() {
  if (doc_.Active()) doc_.table()->UnlockTable();
}

std::string LastNumberText(TCBDataSet& doc, int type, int64_t firm) {
  RangeScope scope(doc, "ICOMMON", Key10(type) + Key10(firm));
  doc.Last();
  return doc.IsEmpty() ? std::string() : TrimRight(doc.FieldByName("STRNUM").AsString());
}

std::optional<int64_t> FindSameNumber(TCBDataSet& doc, int type, int64_t firm, std::string_view number) {
  const std::string wanted = NumberKey(number);
  const std::string key =
      Key10(type) + Key10(firm) + Key10(NumberOfText(number)) + RuUpper(PadRight(number, kKeyTextWidth));
  RangeScope scope(doc, "ICOMMON", key);
  // The tag holds the first 100 characters; longer numbers are told apart here.
  for (doc.First(); !doc.Eof(); doc.Next())
    if (NumberKey(doc.FieldByName("STRNUM").AsString()) == wanted) return doc.FieldByName("UID").AsInteger();
  return std::nullopt;
}

}  // namespace ks
