#include "forms/dictionaries/frmmodel.h"

#include <cmath>

#include "base/errors.h"
#include "base/numtext.h"
#include "forms/widgets/qtconv.h"
#include "storage/datamodules.h"
#include "ui_frmmodel.h"

namespace ks {
namespace {

double NumberOf(const QLineEdit* edit, const char* what) {
  const QString text = edit->text().trimmed();
  if (text.isEmpty()) return 0;
  const std::optional<double> v = ParseFloat(text.toStdString());
  if (!v) throw Exception(std::string("Неверное значение поля \"") + what + "\"");
  return *v;
}

}  // namespace

TfrmModel::TfrmModel(TCBDataSet& dataset, TDataModules& m, const EditorContext& context, QWidget* parent)
    : TDictEditorDialog(dataset, parent), ui_(std::make_unique<Ui::TfrmModel>()) {
  ui_->setupUi(this);
  SetCaptionByState();
  ui_->lcbCurrency->SetSource(m.dict.lists.ByTable("CURREXCH"), "FNAME", QStringLiteral("р."));
  ui_->lcbVolume->SetSource(m.dict.lists.ByTable("TVOLUME"), "FNAME");
  ui_->lcbGroup->SetSource(m.dict.lists.ByTable("TGROUP"), "FNAME", QStringLiteral("-"));
  ui_->lcbCountry->SetSource(m.dict.lists.ByTable("COUNTRY"), "FNAME", QStringLiteral("Россия"));
  LoadBoundFields();

  // The price and the sales tax; a new item from the tab starts from the
  // saved defaults.
  ModelForm form = ReadModelForm(dataset);
  if (IsNew() && context.from_dictionary_tab) {
    PresetModelForm(form, ModelDefaults::Load(), m.find);
    ui_->lcbCurrency->SetValue(form.currency);
    ui_->chkNsp->setChecked(form.nsp);
    ui_->lcbVolume->SetValue(form.volume);
    ui_->lcbGroup->SetValue(form.group);
    ui_->lcbCountry->SetValue(form.country);
  }
  ui_->edtPrice->setText(Q(FloatToStr(form.price)));
  ui_->chkNds->setChecked(form.use_nds);
  ui_->edtNds->setText(Q(FloatToStr(form.rate)));
  (form.nds_add ? ui_->rbtNdsAdd : ui_->rbtNdsSub)->setChecked(true);
  UpdateGtd();

  connect(ui_->edtNds, &QLineEdit::textEdited, this, [this](const QString& text) {
    ModelForm f;
    f.use_nds = ui_->chkNds->isChecked();
    f.SetRate(ParseFloat(text.toStdString()).value_or(0));
    ui_->chkNds->setChecked(f.use_nds);
  });
  connect(ui_->chkNds, &QCheckBox::toggled, this, [this](bool on) {
    if (!on) ui_->edtNds->setText("0");
  });
  connect(ui_->lcbCountry, &TDictComboBox::valueChanged, this, &TfrmModel::UpdateGtd);
  connect(ui_->btnBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(ui_->btnBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TfrmModel::~TfrmModel() = default;

void TfrmModel::UpdateGtd() {
  ModelForm f;
  f.country = ui_->lcbCountry->Value();
  ui_->edtGtd->setReadOnly(!f.GtdEditable());
  ui_->edtGtd->setEnabled(f.GtdEditable());
}

// The values the price, the sales tax and the saved defaults come from.
ModelForm TfrmModel::Form() const {
  ModelForm f;
  f.price = NumberOf(ui_->edtPrice, "Цена");
  f.currency = ui_->lcbCurrency->Value();
  f.use_nds = ui_->chkNds->isChecked();
  f.rate = f.use_nds ? std::abs(NumberOf(ui_->edtNds, "НДС")) : 0;
  f.nds_add = ui_->rbtNdsAdd->isChecked();
  f.nsp = ui_->chkNsp->isChecked();
  f.volume = ui_->lcbVolume->Value();
  f.group = ui_->lcbGroup->Value();
  f.country = ui_->lcbCountry->Value();
  return f;
}

void TfrmModel::WriteFields() {
  const ModelForm f = Form();
  TDictEditorDialog::WriteFields();
  WriteModelPrice(f, dataset());
  DefaultsOf(f).Save();
}

}  // namespace ks
