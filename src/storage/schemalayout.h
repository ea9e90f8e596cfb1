// How the fields of a schema table are stored in its .dbf file.
//
//   String   C  size  0      Boolean  L  1  0
//   Integer  N  11    0      Date     D  8  0
//   Float    N  19    6      Memo     M  4  0   (block number in the .fpt)
#pragma once

#include <vector>

#include "storage/cbfield.h"
#include "storage/engine/dbf.h"
#include "storage/schema.h"

namespace ks {

struct TFileField {
  char type = 'C';
  int width = 0;
  int decimals = 0;
  bool operator==(const TFileField&) const = default;
};

// The stored form of a schema field type (`size` counts for String only).
TFileField FileFieldOf(FieldType type, int size);
// The table's fields as the engine writes them, with their record offsets.
std::vector<engine::DbfField> DbfFieldsOf(const TTableDef& table);
// The record width, the deletion flag byte included.
int RecordWidth(const TTableDef& table);
// The table's fields as a dataset describes them.
std::vector<TCBFieldDef> CBFieldDefsOf(const TTableDef& table);

}  // namespace ks
