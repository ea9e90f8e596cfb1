#include "dictionaries/rowbinding.h"

#include "storage/cbdataset.h"

namespace ks {
namespace {

// A stored column of the row (the computed isLocked is none).
TCBField* ColumnOf(TCBDataSet& row, const std::string& name) {
  TCBField* field = name.empty() ? nullptr : row.FindField(name);
  return field && !field->Calculated() ? field : nullptr;
}

}  // namespace

void LoadRowValues(const std::vector<IKSDocControl*>& controls, TCBDataSet& row) {
  for (IKSDocControl* control : controls) {
    TCBField* column = ColumnOf(row, control->ControlField());
    if (!column) continue;
    if (column->DataType() == FieldType::String) control->SetMaxLength(column->Size());
    control->SetValue(column->AsValue());
  }
}

void StoreRowValues(const std::vector<IKSDocControl*>& controls, TCBDataSet& row) {
  for (IKSDocControl* control : controls)
    if (TCBField* column = ColumnOf(row, control->ControlField())) column->SetValue(control->GetValue());
}

}  // namespace ks
