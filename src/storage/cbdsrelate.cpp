#include "storage/cbdsrelate.h"

#include "base/errors.h"
#include "base/keytext.h"
#include "base/rucase.h"

namespace ks {

TCBDSRelate::TCBDSRelate(TCBDataBase* database) : relate_(database) {}

TCBDSRelate::~TCBDSRelate() = default;

void TCBDSRelate::SetDataBase(TCBDataBase* database) {
  if (Active()) throw EDatabaseError("This property cannot be changed while the DataSet is Active.");
  relate_.SetDataBase(database);
}

void TCBDSRelate::SetSQL(std::vector<std::string> lines) { relate_.SetSQL(std::move(lines)); }

void TCBDSRelate::SetText(const std::string& text) { relate_.SetText(text); }

void TCBDSRelate::Open() {
  if (Active()) return;
  bool empty = true;
  for (const std::string& line : SQL())
    if (!Trim(line).empty()) empty = false;
  if (empty) return;
  relate_.Open();
  try {
    fields_ = BuildFields(relate_);
  } catch (...) {
    relate_.Close();
    throw;
  }
}

void TCBDSRelate::Close() {
  relate_.Close();
  fields_.clear();
}

std::vector<TFieldNode> TCBDSRelate::FieldDefs() {
  if (Active()) return fields_;
  TCBRelate probe(relate_.DataBase());
  probe.SetSQL(SQL());
  for (const TCBParams::Param& p : relate_.Params().items()) probe.Params().Set(p.name, p.value);
  probe.Open();
  return BuildFields(probe);
}

std::vector<TFieldNode> TCBDSRelate::BuildFields(const TCBRelate& relate) {
  std::vector<TFieldNode> out;
  int memo_slots = 0;
  auto add = [&](std::string name, char type, int width, int decimals, const TRelateField& field,
                 bool engine_letter) {
    TFieldNode node;
    node.number = static_cast<int>(out.size()) + 1;
    node.name = RuUpper(name);
    for (const TFieldNode& other : out)
      if (other.name == node.name)
        throw EDatabaseError("В результате запроса два поля с именем «" + node.name +
                             "»: переименуйте связанную таблицу или столбец");
    node.type = type;
    node.width = width;
    node.decimals = decimals;
    node.field = field;
    node.data_type = engine_letter ? DatasetType(type, decimals) : FieldType::Float;
    if (!engine_letter && type != 'N') node.data_type = DatasetType(type, 0);
    const bool blob = node.data_type == FieldType::Memo || node.data_type == FieldType::Blob;
    if (blob) node.memo_slot = memo_slots++;
    node.size = node.data_type == FieldType::String ? width : blob ? 10 : 0;
    out.push_back(std::move(node));
  };
  for (int t = 0; t < relate.TableCount(); ++t) {
    const auto& fields = relate.TableFields(t);
    const std::string prefix = t > 0 || relate.FullNames() ? relate.TableAlias(t) : std::string();
    for (size_t i = 0; i < fields.size(); ++i) {
      const engine::DbfField& f = fields[i];
      add(prefix + f.name, f.type, f.width, f.decimals,
          TRelateField{TRelateField::TableField, t, static_cast<int>(i), f.type, f.width, f.decimals}, true);
    }
  }
  const auto& columns = relate.Columns();
  for (size_t c = 0; c < columns.size(); ++c) {
    const int decimals = columns[c].type == 'N' ? 6 : 0;
    add(columns[c].name, columns[c].type, columns[c].width, decimals,
        TRelateField{TRelateField::Calc, 0, static_cast<int>(c), columns[c].type, columns[c].width, decimals},
        false);
  }
  const auto& sums = relate.SumNames();
  for (size_t s = 0; s < sums.size(); ++s)
    add(sums[s], 'N', 19, 6, TRelateField{TRelateField::Sum, 0, static_cast<int>(s), 'N', 19, 6}, false);
  return out;
}

const TFieldNode* TCBDSRelate::FindField(const std::string& name) const {
  for (const TFieldNode& node : fields_)
    if (SameText(node.name, name)) return &node;
  return nullptr;
}

Value TCBDSRelate::FieldValue(int index) const { return relate_.FieldValue(fields_.at(size_t(index)).field); }

Value TCBDSRelate::FieldByName(const std::string& name) const {
  const TFieldNode* node = FindField(name);
  if (!node) throw EDatabaseError("Field '" + name + "' not found");
  return relate_.FieldValue(node->field);
}

std::string TCBDSRelate::MemoText(const std::string& name) const {
  const TFieldNode* node = FindField(name);
  if (!node) throw EDatabaseError("Field: " + name + " not found.");
  if (node->memo_slot < 0) throw EDatabaseError(name + " is not a BLOB. (internal error)");
  const Value v = relate_.FieldValue(node->field);
  return v.IsNull() ? std::string() : v.AsString();
}

bool TCBDSRelate::Locate(const std::string& key_fields, const std::vector<Value>& values,
                         LocateOptions options) {
  // Dataset names become the query's own: GPRICE -> G->PRICE.
  std::string fields;
  for (const std::string& part : SplitText(key_fields, ";")) {
    const std::string name = Trim(part);
    if (name.empty()) continue;
    std::string own = name;
    if (const TFieldNode* node = FindField(name); node && node->field.kind == TRelateField::TableField) {
      const auto& table_fields = relate_.TableFields(node->field.table);
      own = relate_.TableAlias(node->field.table) + "->" + table_fields[size_t(node->field.index)].name;
    }
    fields += (fields.empty() ? "" : ";") + own;
  }
  return relate_.Locate(fields, values, options, TCBRelate::LocateFrom::Start);
}

}  // namespace ks
