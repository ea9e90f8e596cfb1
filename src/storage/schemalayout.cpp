#include "storage/schemalayout.h"

#include "base/errors.h"

namespace ks {

TFileField FileFieldOf(FieldType type, int size) {
  switch (type) {
    case FieldType::String: return {'C', size, 0};
    case FieldType::Integer: return {'N', 11, 0};
    case FieldType::Float: return {'N', 19, 6};
    case FieldType::Boolean: return {'L', 1, 0};
    case FieldType::Date: return {'D', 8, 0};
    case FieldType::Memo: return {'M', 4, 0};
    case FieldType::Blob: break;
  }
  throw Exception(std::string("Тип поля ") + FieldTypeName(type) + " не хранится в таблицах");
}

std::vector<engine::DbfField> DbfFieldsOf(const TTableDef& table) {
  std::vector<engine::DbfField> fields;
  fields.reserve(table.fields.size());
  for (const TFieldDef& f : table.fields) {
    const TFileField stored = FileFieldOf(f.type, f.size);
    fields.push_back({f.name, stored.type, 0, stored.width, stored.decimals});
  }
  engine::DbfFile::Layout(fields);
  return fields;
}

int RecordWidth(const TTableDef& table) {
  int width = 1;
  for (const TFieldDef& f : table.fields) width += FileFieldOf(f.type, f.size).width;
  return width;
}

std::vector<TCBFieldDef> CBFieldDefsOf(const TTableDef& table) {
  std::vector<TCBFieldDef> defs;
  defs.reserve(table.fields.size());
  for (const TFieldDef& f : table.fields)
    defs.push_back({f.name, f.type, f.type == FieldType::String ? f.size : 0, false});
  return defs;
}

}  // namespace ks
