/*
 * Builds the Qt view of each tax wizard page, the dialog of one dictionary code, the view factory
 * for TfrmWizard and the window runner for the payment order. A TfmeTaxPageView shows only the
 * editors its page's id calls for and passes each user edit to the page through Apply. Refresh
 * pulls the page's state back into the editors with their signals blocked, then redraws the
 * preview of the order's fields. RunTaxWizardWindow builds the wizard from the rule set and the
 * two code dictionaries, runs it and copies the named answers back into the caller's map.
 */
#include "forms/kinds/payorder/wizard/fmetaxpage.h"

#include <QSignalBlocker>

#include "forms/widgets/guarded.h"
#include "forms/widgets/qtconv.h"
#include "storage/datamodules.h"
#include "ui_fmetaxpage.h"
#include "ui_frmtaxcode.h"

namespace ks {
namespace {

// The list is replaced only when its texts differ, so a repeated Refresh keeps the box's items.
// The blocker keeps clear, addItems and setCurrentIndex from firing currentIndexChanged back into
// the page. An index of -1 leaves nothing selected.
void SetItems(QComboBox* box, const std::vector<std::string>& items, int index) {
  const QSignalBlocker block(box);
  QStringList list;
  for (const std::string& item : items) list << Q(item);
  QStringList shown;
  for (int i = 0; i < box->count(); ++i) shown << box->itemText(i);
  if (shown != list) {
    box->clear();
    box->addItems(list);
  }
  box->setCurrentIndex(index);
}

// Writing only on a change keeps the cursor and selection the user has in an edit whose text is
// already right.
void SetText(QLineEdit* edit, const std::string& text) {
  if (edit->text() != Q(text)) edit->setText(Q(text));
}

// Runs a page's change; a refusal is reported and the view shows the page again.
template <class F>
void Apply(TWizardPageView* view, F&& change) {
  if (!RunGuarded(std::forward<F>(change))) view->Refresh();
}

}  // namespace

TfmeTaxPageView::TfmeTaxPageView(TfmeTaxPage& page, QWidget* parent)
    : TWizardPageView(parent), ui_(std::make_unique<Ui::TfmeTaxPage>()), page_(page) {
  ui_->setupUi(this);
  setObjectName(Q(page.Id() == TaxPageId::Okato ? "TwzrPayP1OKATO" : "TwzrPay"));
  ui_->lblExplain->setText(Q(page.Explanation()));
  ui_->lblCaption->setText(Q(page.Caption()));
  // The editors are laid out and connected here; they get their values from the page only when
  // Refresh runs.
  ShowEditors();
  Connect();
}

TfmeTaxPageView::~TfmeTaxPageView() = default;

void TfmeTaxPageView::ShowEditors() {
  const TaxPageId id = page_.Id();
  auto shown = [&](std::initializer_list<TaxPageId> ids) {
    for (TaxPageId i : ids)
      if (i == id) return true;
    return false;
  };
  // The class-code and OKATO pages share the code combo, its add, edit and delete buttons and the
  // note.
  const bool code = shown({TaxPageId::ClassCode, TaxPageId::Okato});
  ui_->rbEnp->setVisible(id == TaxPageId::Kind);
  ui_->rbOther->setVisible(id == TaxPageId::Kind);
  ui_->chkPayee->setVisible(id == TaxPageId::Kind);
  ui_->lblPayee->setVisible(id == TaxPageId::Kind);
  ui_->lblCaption->setVisible(id != TaxPageId::Kind);
  ui_->cmbList->setVisible(shown({TaxPageId::Status, TaxPageId::Base, TaxPageId::PayKind}));
  for (QWidget* w : {static_cast<QWidget*>(ui_->cmbCode), static_cast<QWidget*>(ui_->btnAddCode),
                     static_cast<QWidget*>(ui_->btnEditCode), static_cast<QWidget*>(ui_->btnDeleteCode),
                     static_cast<QWidget*>(ui_->lblNote)})
    w->setVisible(code);
  for (QWidget* w : {ui_->cmbPhase, ui_->cmbNumber, ui_->cmbYear}) w->setVisible(id == TaxPageId::Period);
  ui_->edtDate->setVisible(shown({TaxPageId::Date, TaxPageId::DocDate}));
  ui_->edtText->setVisible(id == TaxPageId::Num);
  ui_->lblUin->setVisible(id == TaxPageId::Status);
  ui_->edtUin->setVisible(id == TaxPageId::Status);
  // The caption's buddy is the editor the page uses, so its mnemonic focuses that editor; on other
  // pages the buddy stays as the form sets it.
  if (code) ui_->lblCaption->setBuddy(ui_->cmbCode);
  if (id == TaxPageId::Period) ui_->lblCaption->setBuddy(ui_->cmbPhase);
  if (shown({TaxPageId::Date, TaxPageId::DocDate})) ui_->lblCaption->setBuddy(ui_->edtDate);
  if (id == TaxPageId::Num) ui_->lblCaption->setBuddy(ui_->edtText);
}

void TfmeTaxPageView::Connect() {
  // Each handler casts the page to the kind that owns the editor, so a signal reaching a page of
  // another kind does nothing.
  connect(ui_->rbEnp, &QRadioButton::toggled, this, [this](bool on) {
    if (auto* p = dynamic_cast<TwzrPayKind*>(&page_)) Apply(this, [&] { p->SetEnp(on); });
  });
  connect(ui_->chkPayee, &QCheckBox::toggled, this, [this](bool on) {
    if (auto* p = dynamic_cast<TwzrPayKind*>(&page_)) Apply(this, [&] { p->SetPayee(on); });
  });
  connect(ui_->cmbList, &QComboBox::currentIndexChanged, this, &TfmeTaxPageView::ListChosen);
  // textEdited fires only on user typing, so the SetText calls in Refresh do not feed back into
  // the page.
  connect(ui_->edtUin, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (auto* p = dynamic_cast<TwzrPayStatus*>(&page_)) Apply(this, [&] { p->SetUin(text.toStdString()); });
  });
  // Row i of cmbCode is code_uids_[i], filled together in Refresh; -1 from a cleared box, or any
  // row past the list, selects nothing.
  connect(ui_->cmbCode, &QComboBox::currentIndexChanged, this, [this](int index) {
    auto* p = dynamic_cast<TwzrPayCode*>(&page_);
    if (p && index >= 0 && static_cast<size_t>(index) < code_uids_.size())
      Apply(this, [&] { p->Select(code_uids_[static_cast<size_t>(index)]); });
  });
  connect(ui_->btnAddCode, &QToolButton::clicked, this, &TfmeTaxPageView::AddCode);
  connect(ui_->btnEditCode, &QToolButton::clicked, this, &TfmeTaxPageView::EditCode);
  connect(ui_->btnDeleteCode, &QToolButton::clicked, this, &TfmeTaxPageView::DeleteCode);
  connect(ui_->cmbPhase, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (auto* p = dynamic_cast<TwzrPayPeriod*>(&page_)) Apply(this, [&] { p->SetPhase(index); });
  });
  connect(ui_->cmbNumber, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (auto* p = dynamic_cast<TwzrPayPeriod*>(&page_)) Apply(this, [&] { p->SetNumberIndex(index); });
  });
  connect(ui_->cmbYear, &QComboBox::editTextChanged, this, [this](const QString& text) {
    if (auto* p = dynamic_cast<TwzrPayPeriod*>(&page_))
      Apply(this, [&] { p->SetYearText(text.toStdString()); });
  });
  connect(ui_->edtDate, &TDateEdit::dateChanged, this, &TfmeTaxPageView::DateChanged);
  connect(ui_->edtText, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (auto* p = dynamic_cast<TwzrPayNum*>(&page_)) Apply(this, [&] { p->SetText(text.toStdString()); });
  });
}

// Status, Base and PayKind pages share cmbList; only the cast that matches the page succeeds, so
// one SetIndex runs.
void TfmeTaxPageView::ListChosen(int index) {
  Apply(this, [&] {
    if (auto* p = dynamic_cast<TwzrPayStatus*>(&page_)) p->SetIndex(index);
    if (auto* p = dynamic_cast<TwzrPayBase*>(&page_)) p->SetIndex(index);
    if (auto* p = dynamic_cast<TwzrPayPayKind*>(&page_)) p->SetIndex(index);
  });
}

void TfmeTaxPageView::DateChanged() {
  if (!ui_->edtDate->HasValidText()) return;  // refused when the page is left
  // When FromQDate gives no serial, 0 is passed, and Refresh shows any serial below 1 as no date.
  const double serial = FromQDate(ui_->edtDate->Date().value_or(QDate())).value_or(0);
  Apply(this, [&] {
    if (auto* p = dynamic_cast<TwzrPayDate*>(&page_)) p->SetDate(serial);
    if (auto* p = dynamic_cast<TwzrPayDocDate*>(&page_)) p->SetDate(serial);
  });
}

// Only the first branch whose cast matches is drawn. Each branch blocks the editors it writes so
// the writes do not come back as edits, and every page then redraws the preview.
void TfmeTaxPageView::Refresh() {
  if (auto* p = dynamic_cast<TwzrPayKind*>(&page_)) {
    const QSignalBlocker a(ui_->rbEnp), b(ui_->rbOther), c(ui_->chkPayee);
    ui_->rbEnp->setChecked(p->Enp());
    ui_->rbOther->setChecked(!p->Enp());
    ui_->chkPayee->setChecked(p->Payee());
    // The payee choice is open only with the single tax payment chosen; lblPayee lists the
    // requisites that choice would put into the order.
    ui_->chkPayee->setEnabled(p->Enp());
    const TaxValues enp = p->EnpPreview();
    ui_->lblPayee->setText(Q(TaxValue(enp, "PayeeName") + "\nИНН " + TaxValue(enp, "PayeeINN") + "  КПП " +
                             TaxValue(enp, "PayeeKPP") + "\nБИК " + TaxValue(enp, "PayeeBIK") + "  Сч. № " +
                             TaxValue(enp, "PayeeAccount") + "\nКор. сч. " +
                             TaxValue(enp, "PayeeCorrAccount")));
  } else if (auto* p = dynamic_cast<TwzrPayStatus*>(&page_)) {
    SetItems(ui_->cmbList, p->Items(), p->Index());
    const QSignalBlocker block(ui_->edtUin);
    SetText(ui_->edtUin, p->Uin());
  } else if (auto* p = dynamic_cast<TwzrPayCode*>(&page_)) {
    std::vector<std::string> items;
    // The uids are rebuilt in step with the items. When the selected uid is not among the rows,
    // index stays -1, which leaves nothing chosen and disables edit and delete.
    code_uids_.clear();
    int index = -1;
    for (const TaxCode& row : p->Rows()) {
      if (row.uid == p->Selected()) index = static_cast<int>(items.size());
      items.push_back(row.code);
      code_uids_.push_back(row.uid);
    }
    SetItems(ui_->cmbCode, items, index);
    ui_->lblNote->setText(Q(p->Note()));
    ui_->btnEditCode->setEnabled(index >= 0);
    ui_->btnDeleteCode->setEnabled(index >= 0);
  } else if (auto* p = dynamic_cast<TwzrPayBase*>(&page_)) {
    SetItems(ui_->cmbList, p->Items(), p->Index());
  } else if (auto* p = dynamic_cast<TwzrPayPayKind*>(&page_)) {
    SetItems(ui_->cmbList, p->Items(), p->Index());
  } else if (auto* p = dynamic_cast<TwzrPayPeriod*>(&page_)) {
    SetItems(ui_->cmbPhase, p->Phases(), p->Phase());
    SetItems(ui_->cmbNumber, p->Numbers(), p->NumberIndex());
    const QSignalBlocker block(ui_->cmbYear);
    QStringList years;
    for (const std::string& y : p->Years()) years << Q(y);
    // The year list is replaced only when its count differs. The edit text is set apart from the
    // list, since a year can be typed freely.
    if (ui_->cmbYear->count() != years.size()) {
      ui_->cmbYear->clear();
      ui_->cmbYear->addItems(years);
    }
    if (ui_->cmbYear->currentText() != Q(p->YearText())) ui_->cmbYear->setEditText(Q(p->YearText()));
  } else if (auto* p = dynamic_cast<TwzrPayDate*>(&page_)) {
    const QSignalBlocker block(ui_->edtDate);
    ui_->edtDate->setEnabled(p->Enabled());
    // An edit holding invalid text is left as it is, so a half-typed date is not overwritten;
    // DateChanged also ignores it until it is valid.
    if (ui_->edtDate->HasValidText())
      ui_->edtDate->SetDate(ToQDate(p->Date() >= 1 ? p->Date() : std::optional<double>()));
  } else if (auto* p = dynamic_cast<TwzrPayDocDate*>(&page_)) {
    const QSignalBlocker block(ui_->edtDate);
    if (ui_->edtDate->HasValidText())
      ui_->edtDate->SetDate(ToQDate(p->Date() >= 1 ? p->Date() : std::optional<double>()));
  } else if (auto* p = dynamic_cast<TwzrPayNum*>(&page_)) {
    const QSignalBlocker block(ui_->edtText);
    ui_->edtText->setEnabled(p->Enabled());
    SetText(ui_->edtText, p->Text());
  }
  ShowPreview();
}

void TfmeTaxPageView::ShowPreview() {
  TaxValues values;
  // When Preview is refused, the fields keep the text they had.
  if (!RunGuarded([&] { values = page_.Preview(); })) return;
  const std::pair<const char*, QLineEdit*> fields[] = {
      {"State", ui_->edt101},   {"ClassCode", ui_->edt104}, {"OKATCode", ui_->edt105},
      {"Base", ui_->edt106},    {"Period", ui_->edt107},    {"Num", ui_->edt108},
      {"DocDate", ui_->edt109}, {"PayKind", ui_->edt110},   {"PayCode", ui_->edt22}};
  for (const auto& [name, edit] : fields) SetText(edit, TaxValue(values, name));
  // Field 101 and the payment code, with their labels, show only off the Kind page and only when
  // the preview has a non-empty State.
  const bool today = page_.Id() != TaxPageId::Kind && TaxValue(values, "State") != "";
  for (QWidget* w : {static_cast<QWidget*>(ui_->edt101), static_cast<QWidget*>(ui_->lbl101),
                     static_cast<QWidget*>(ui_->edt22), static_cast<QWidget*>(ui_->lbl22)})
    w->setVisible(today);
}

void TfmeTaxPageView::AddCode() {
  auto* p = dynamic_cast<TwzrPayCode*>(&page_);
  if (!p) return;
  // The dialog starts with the code shown in cmbCode and an empty note; a cancel changes nothing.
  TfrmTaxCode dialog(p->AddCaption(), ui_->cmbCode->currentText().toStdString(), "", this);
  if (dialog.exec() != QDialog::Accepted) return;
  Apply(this, [&] { p->Add(dialog.Code(), dialog.Note()); });
  // Refresh runs whether the add was accepted or refused, so cmbCode lists the page's rows as they
  // are now.
  Refresh();
}

void TfmeTaxPageView::EditCode() {
  auto* p = dynamic_cast<TwzrPayCode*>(&page_);
  // A Selected() of 0 means no code is chosen. The uid is taken before the dialog runs, so the
  // edit goes to the code chosen when it opened.
  if (!p || !p->Selected()) return;
  const int64_t uid = p->Selected();
  TfrmTaxCode dialog(p->EditCaption(), ui_->cmbCode->currentText().toStdString(), p->Note(), this);
  if (dialog.exec() != QDialog::Accepted) return;
  Apply(this, [&] { p->Edit(uid, dialog.Code(), dialog.Note()); });
  Refresh();
}

void TfmeTaxPageView::DeleteCode() {
  auto* p = dynamic_cast<TwzrPayCode*>(&page_);
  if (!p || !p->Selected()) return;
  const int64_t uid = p->Selected();
  Apply(this, [&] { p->Delete(uid); });
  Refresh();
}

// OK and Cancel only close the dialog; the caller reads Code() and Note() after exec returns
// Accepted.
TfrmTaxCode::TfrmTaxCode(const std::string& caption, const std::string& code, const std::string& note,
                         QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TfrmTaxCode>()) {
  ui_->setupUi(this);
  setWindowTitle(Q(caption));
  ui_->edtCode->setText(Q(code));
  ui_->edtNote->setText(Q(note));
  connect(ui_->btnBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(ui_->btnBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TfrmTaxCode::~TfrmTaxCode() = default;
std::string TfrmTaxCode::Code() const { return ui_->edtCode->text().toStdString(); }
std::string TfrmTaxCode::Note() const { return ui_->edtNote->text().toStdString(); }

// The factory takes every page to be a TfmeTaxPage; the cast to a reference throws std::bad_cast
// for any other page.
WizardViewFactory TaxPageViews() {
  return [](TfmeWizardPage& page, QWidget* parent) -> TWizardPageView* {
    return new TfmeTaxPageView(dynamic_cast<TfmeTaxPage&>(page), parent);
  };
}

bool RunTaxWizardWindow(std::map<std::string, std::string>& values, TDataModules& modules,
                        SettingsImage& settings, QWidget* parent) {
  // With no "Rules" entry, or one ParsePayRuleSet cannot read, the wizard uses the settings'
  // default rule set.
  auto rules = values.contains("Rules") ? ParsePayRuleSet(values["Rules"]) : std::nullopt;
  TksTaxWizard tax(TaxWizardContext{rules.value_or(DefaultPayRuleSet(settings)), &settings,
                                    modules.dict.lists.ByTable("CLASCODE"),
                                    modules.dict.lists.ByTable("OKATCODE")});
  TksVarList params;
  params.Set("result", Value(std::string()));
  TfrmWizard window(tax.FirstPage(), params, TaxPageViews(), parent);
  window.setObjectName("frmTaxWizard");
  if (!window.Run()) return false;
  // Only the names TaxValueNames lists and the wizard set are copied; every other entry of values,
  // "Rules" included, stays as it was.
  for (const std::string& name : TaxValueNames())
    if (params.Has(name)) values[name] = params.Get(name).AsString();
  return true;
}

}  // namespace ks
