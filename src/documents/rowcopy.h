// Rows copied through the clipboard: the decimal raw form of values and
// the row-copy block.
//
// Decimal raw form (ksVarToRaw / ksRawToVar):
//   ""      Null or Empty
//   I-12    an integer, in decimal
//   F1.234  a number in fixed notation with "." and at least two decimals,
//           with as many more as it takes to read back the same number,
//           never an exponent (F1234.50, F0.10)
//   Sabc    a text; CR and LF become the bytes 0x01 and 0x02 so that a row
//           never splits
//   BT BF   a Boolean
//
// The block is text, one line per CR LF:
//   line 1  the database identifier (DBGID) in decimal
//   line 2  the name of the row set ("goods" for goods lines everywhere)
//   line 3  the field names, TAB-separated
//   then    one line per row: the raw form of each field, TAB-separated,
//           a TAB inside a value turned into a blank
// A block is accepted only by the same database and the same row set; a
// pasted block is outside input, so everything else in it is checked
// before a single row is used.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"

namespace ks {

// The name of the clipboard format the block travels under.
inline constexpr std::string_view kRowClipboardFormat = "quorbant.ks6.table.rows";
// The row set of goods lines: goods grids of every kind and the archive.
inline constexpr std::string_view kGoodsRowSet = "goods";

// Fails with "unsupported variant type for ksVarToRaw" for a date, and with
// a Russian message for a number that has no fixed form (NaN, infinity).
std::string ksVarToRaw(const Value& value);
// Fails with "unsupported variant type for ksRawToVar" for an unknown tag
// and with a Russian message for a malformed number.
Value ksRawToVar(std::string_view raw);

struct RowBlock {
  int64_t database_id = 0;
  std::string row_set;
  std::vector<std::string> fields;
  std::vector<std::vector<Value>> rows;  // one value per field
};

std::string EncodeRowBlock(const RowBlock& block);

// The rows of a block meant for this database and row set; nothing for a
// block of another database or row set (ignored without a message). A
// damaged block (no field line, a row with too few or too many values, a
// bad number or tag) fails with a message naming the row.
std::optional<RowBlock> DecodeRowBlock(std::string_view text, int64_t database_id, std::string_view row_set);

}  // namespace ks
