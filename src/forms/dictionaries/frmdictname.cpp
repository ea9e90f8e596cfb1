#include "forms/dictionaries/frmdictname.h"

#include "dictionaries/dicttables.h"
#include "storage/cbdataset.h"
#include "ui_frmdictname.h"

namespace ks {
namespace {

// The component names of the editors, by table.
const char* EditorName(std::string_view table) {
  static constexpr std::pair<const char*, const char*> kNames[] = {
      {"TGROUP", "TfrmGroup"}, {"COUNTRY", "TfrmCountry"}, {"DUTIES", "TfrmDuties"},
      {"TVOLUME", "TfrmVolume"}};
  for (const auto& [t, name] : kNames)
    if (table == t) return name;
  return "TfrmDictName";
}

}  // namespace

TfrmDictName::TfrmDictName(TCBDataSet& dataset, QWidget* parent)
    : TDictEditorDialog(dataset, parent), ui_(std::make_unique<Ui::TfrmDictName>()) {
  ui_->setupUi(this);
  const DictInfo* info = DictInfoOf(dataset.TableName());
  setObjectName(EditorName(info ? info->table : ""));
  SetCaptionByState();
  has_okei_ = dataset.FindField("OKEI") != nullptr;
  ui_->lblOkei->setVisible(has_okei_);
  ui_->edtOkei->setVisible(has_okei_);
  TCBField& name = dataset.FieldByName("FNAME");
  ui_->edtName->setMaxLength(name.Size());
  ui_->edtName->setText(QString::fromStdString(name.AsString()));
  if (has_okei_) {
    TCBField& okei = dataset.FieldByName("OKEI");
    ui_->edtOkei->setMaxLength(okei.Size());
    ui_->edtOkei->setText(QString::fromStdString(okei.AsString()));
  }
  connect(ui_->btnBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(ui_->btnBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TfrmDictName::~TfrmDictName() = default;

void TfrmDictName::WriteFields() {
  dataset().FieldByName("FNAME").SetAsString(ui_->edtName->text().toStdString());
  if (has_okei_) dataset().FieldByName("OKEI").SetAsString(ui_->edtOkei->text().toStdString());
}

}  // namespace ks
