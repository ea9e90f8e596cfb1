/*
 * Builds the common part of a document frame's view: the generated form, the document kind's body
 * widget, the firm and partner lookups, the bound controls, the tax and currency controls, and the
 * template buttons, all wired to a TfmeDoc. Widget signals call the frame's methods. RefreshSum
 * writes the sum's state back into the controls with their signals blocked, so a refresh does not
 * call the frame again. The frame holds two callbacks into the view; the constructor sets them and
 * the destructor clears them. AttachToFrameView lets a body reach its frame once it sits inside a
 * view.
 */
#include "forms/widgets/fmedocview.h"

#include <QCheckBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "base/rucase.h"
#include "dictionaries/dictdescriptors.h"
#include "dictionaries/dictrules.h"
#include "forms/widgets/boundcontrol.h"
#include "forms/widgets/dateedit.h"
#include "forms/widgets/firmlookup.h"
#include "forms/widgets/frmtemplates.h"
#include "forms/widgets/guarded.h"
#include "forms/widgets/qtconv.h"
#include "frames/docframe.h"
#include "frames/texttemplates.h"
#include "storage/cbdataset.h"
#include "storage/datamodules.h"
#include "ui_fmedocview.h"

namespace ks {
namespace {

// Calls `changed` when the user changes the widget's value.
void OnValueChange(QWidget* w, QObject* context, const std::function<void()>& changed) {
  // Subclasses are tested before their bases: a TDictComboBox reports its UID signal, and a
  // TDateEdit its dateChanged, rather than the plain combo or line-edit signals. Other widget
  // kinds get no connection.
  if (auto* lookup = qobject_cast<TDictComboBox*>(w)) {
    QObject::connect(lookup, &TDictComboBox::valueChanged, context, changed);
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    // An editable combo changes by typing, so its text is watched; otherwise its index is.
    if (combo->isEditable())
      QObject::connect(combo, &QComboBox::currentTextChanged, context, changed);
    else
      QObject::connect(combo, &QComboBox::currentIndexChanged, context, changed);
  } else if (auto* date = qobject_cast<TDateEdit*>(w)) {
    QObject::connect(date, &TDateEdit::dateChanged, context, changed);
  } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    QObject::connect(edit, &QLineEdit::textChanged, context, changed);
  } else if (auto* memo = qobject_cast<QTextEdit*>(w)) {
    QObject::connect(memo, &QTextEdit::textChanged, context, changed);
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
    QObject::connect(plain, &QPlainTextEdit::textChanged, context, changed);
  } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
    QObject::connect(check, &QCheckBox::toggled, context, changed);
  } else if (auto* number = qobject_cast<QDoubleSpinBox*>(w)) {
    QObject::connect(number, &QDoubleSpinBox::valueChanged, context, changed);
  }
}

// The field a drop-down of a dictionary shows: its grid's first column
// when the table object has it, else the name the drop-down types.
std::string DisplayField(const DictDescriptor& info, TCBDataSet& list) {
  // FindField is checked because a grid column may be missing from the drop-down's table object.
  if (!info.columns.empty() && list.FindField(info.columns.front().field)) return info.columns.front().field;
  return info.name_field;
}

}  // namespace

TfmeDocView::TfmeDocView(TfmeDoc& frame, TDataModules& modules, QWidget* body, QWidget* parent)
    : QWidget(parent),
      ui_(std::make_unique<Ui::TfmeDocView>()),
      frame_(frame),
      modules_(modules),
      body_(body) {
  ui_->setupUi(this);
  // The object name comes from the document kind's settings key, so each kind's view has its own
  // name.
  setObjectName(Q("fme" + frame.Kind().settings_key));
  if (body_)
    ui_->layKind->addWidget(body_);
  else
    ui_->layKind->addStretch();
  // The buttons show the same command menus as the lookups' context menus.
  ui_->btnFirm->setMenu(ui_->lcbFirm->Commands());
  ui_->btnPartner->setMenu(ui_->lcbPartner->Commands());
  ui_->btnCurrMenu->setMenu(new QMenu(ui_->btnCurrMenu));

  SetUpLookups();
  BindControls();
  ConnectSumControls();
  connect(ui_->btnNumber, &QToolButton::clicked, this,
          [this] { RunGuarded([this] { frame_.NextNumber(); }); });
  // Any button carrying the templates property opens the template chooser for the field it names.
  for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
    const QString field = button->property(kTemplatesForProperty).toString();
    if (!field.isEmpty())
      connect(button, &QAbstractButton::clicked, this, [this, field] { ChooseTemplate(field); });
  }

  // Both callbacks capture this; the destructor clears them so the frame never calls into a
  // destroyed view.
  frame_.OnRefreshView = [this] { RefreshSum(); };
  frame_.OnShowCurrencyControls = [this](bool shown) { ShowCurrencyControls(shown); };
  frame_.ShowCurrencyControls(ExtraCurrencyCount() > 0);
  RefreshSum();
}

TfmeDocView::~TfmeDocView() {
  frame_.OnRefreshView = nullptr;
  frame_.OnShowCurrencyControls = nullptr;
}

void TfmeDocView::SetUpLookups() {
  ui_->lcbFirm->SetFirmSource(modules_, true);
  ui_->lcbPartner->SetFirmSource(modules_, false);
  if (!body_) return;
  for (TDictComboBox* lookup : body_->findChildren<TDictComboBox*>()) {
    const std::string name = lookup->property(kControlFieldProperty).toString().toStdString();
    const BoundValue* value = name.empty() ? nullptr : frame_.Values().Find(name);
    // Only drop-downs whose property names a frame value with a lookup table get a source.
    if (!value || value->lookup_table.empty()) continue;
    if (auto* firms = qobject_cast<TFirmLookup*>(lookup)) {
      // A firm lookup in the body lists firms with the partner setting (own = false).
      firms->SetFirmSource(modules_, false);
      continue;
    }
    TCBDataSet* list = modules_.dict.lists.ByTable(value->lookup_table);
    const DictDescriptor* info = FindDictionary(value->lookup_table);
    if (list && info) lookup->SetSource(list, DisplayField(*info, *list));
  }
}

void TfmeDocView::BindControls() {
  const std::vector<IKSDocControl*> controls = BoundControlsOf(this);
  // EndUpdate is paired with BeginUpdate on both paths, and the exception still propagates.
  frame_.BeginUpdate();
  try {
    frame_.AttachControls(controls);
  } catch (...) {
    frame_.EndUpdate();
    throw;
  }
  frame_.EndUpdate();
  TCBDataSet& doc = frame_.DocumentTable();
  for (IKSDocControl* control : controls) {
    // Relies on each control from BoundControlsOf being a TBoundControl.
    auto* bound = static_cast<TBoundControl*>(control);
    const std::string name = bound->ControlField();
    // A text kept in a column takes no more than the column holds.
    if (const TCBField* column = doc.FindField(name); column && column->DataType() == FieldType::String)
      control->SetMaxLength(column->Size());
    OnValueChange(bound->widget(), this, [this, name] { RunGuarded([&] { frame_.ControlChanged(name); }); });
  }
}

// --- The sum's controls ------------------------------------------------------------------

void TfmeDocView::ConnectSumControls() {
  // Each handler runs its work and then, as a separate RunGuarded call, refreshes the controls
  // from the sum.
  auto guarded = [this](auto work) {
    return [this, work] {
      RunGuarded(work);
      RunGuarded([this] { RefreshSum(); });
    };
  };
  connect(ui_->chkNSP, &QCheckBox::toggled, this,
          guarded([this] { frame_.SetUseNSP(ui_->chkNSP->isChecked()); }));
  connect(ui_->spnNSP, &QSpinBox::valueChanged, this, guarded([this] { ApplyNSP(); }));
  connect(ui_->rbtNSPIn, &QRadioButton::toggled, this, guarded([this] { ApplyNSP(); }));
  connect(ui_->btnRub, &QToolButton::clicked, this, guarded([this] { frame_.SetByCurr(false); }));
  connect(ui_->btnCurr, &QToolButton::clicked, this, guarded([this] { frame_.SetByCurr(true); }));
  connect(ui_->edtRate, &QDoubleSpinBox::editingFinished, this, guarded([this] {
            // SetRate is sent only when the value differs from the sum's rate, so leaving the
            // field unchanged does nothing.
            if (ui_->edtRate->value() != frame_.Sum().Rate()) frame_.SetRate(ui_->edtRate->value());
          }));
  connect(ui_->btnCurrMenu->menu(), &QMenu::aboutToShow, this,
          [this] { RunGuarded([this] { FillCurrencyMenu(); }); });
}

void TfmeDocView::ApplyNSP() {
  // The spin box holds a percentage and the sign says in or out: 5 with "in" checked gives -0.05.
  // RefreshSum reverses this, showing round(|NSP| × 100) and checking "in" when NSP is negative.
  const double magnitude = ui_->spnNSP->value() / 100.0;
  frame_.SetNSP(ui_->rbtNSPIn->isChecked() ? -magnitude : magnitude);
}

void TfmeDocView::FillCurrencyMenu() {
  QMenu* menu = ui_->btnCurrMenu->menu();
  // The menu is rebuilt each time it opens, so it follows the currency list and the current
  // choice.
  menu->clear();
  TCBDataSet* currencies = modules_.dict.lists.ByTable("CURREXCH");
  if (!currencies || !currencies->Active()) return;
  for (currencies->First(); !currencies->Eof(); currencies->Next()) {
    const int id = static_cast<int>(currencies->FieldByName("UID").AsInteger());
    QAction* action = menu->addAction(Q(currencies->FieldByName("FNAME").AsString()));
    action->setCheckable(true);
    // Checks the entry whose UID equals the sum's current currency.
    action->setChecked(id == frame_.Sum().AnyCurrID());
    connect(action, &QAction::triggered, this, [this, id] {
      RunGuarded([this, id] { frame_.SetCurrency(id); });
      RunGuarded([this] { RefreshSum(); });
    });
  }
}

void TfmeDocView::RefreshSum() {
  TKSSum& sum = frame_.Sum();
  // Setting these values would otherwise emit the signals that call the frame again. The rouble
  // and currency buttons react only to clicked, which setChecked does not emit.
  const QSignalBlocker b1(ui_->chkNSP), b2(ui_->spnNSP), b3(ui_->rbtNSPIn), b4(ui_->rbtNSPOut),
      b5(ui_->edtRate);
  ui_->chkNSP->setChecked(sum.UseNSP());
  ui_->spnNSP->setValue(static_cast<int>(std::lround(std::abs(sum.NSP()) * 100)));
  (sum.NSP() < 0 ? ui_->rbtNSPIn : ui_->rbtNSPOut)->setChecked(true);
  ui_->spnNSP->setEnabled(sum.UseNSP());
  ui_->rbtNSPIn->setEnabled(sum.UseNSP());
  ui_->rbtNSPOut->setEnabled(sum.UseNSP());
  // The currency part is left as it is while the currency controls are hidden.
  if (!frame_.CurrencyControlsShown()) return;
  const int curr = sum.AnyCurrID();
  std::string name;
  if (TCBDataSet* currencies = modules_.find.FindTable("CURREXCH"); currencies && curr > 0) {
    // The currency table is opened if needed to find the name; with no currency, or no match, the
    // button shows "вал.".
    if (!currencies->Active()) currencies->Open();
    if (currencies->Locate("UID", {Value(int64_t{curr})})) name = currencies->FieldByName("FNAME").AsString();
  }
  ui_->btnCurr->setText(name.empty() ? QStringLiteral("вал.") : Q(name));
  (sum.ByCurr() ? ui_->btnCurr : ui_->btnRub)->setChecked(true);
  ui_->edtRate->setEnabled(curr > 0);
  // With no currency, the rate field shows 0 and is disabled.
  ui_->edtRate->setValue(curr > 0 ? sum.Rate() : 0);
}

void TfmeDocView::ShowCurrencyControls(bool shown) {
  ui_->pnlCurrency->setVisible(shown);
  // The currency menu button shows only when there is more than one extra currency to choose from.
  ui_->btnCurrMenu->setVisible(shown && ExtraCurrencyCount() > 1);
  if (shown) RunGuarded([this] { RefreshSum(); });
}

// --- Templates ------------------------------------------------------------------------------

void TfmeDocView::ChooseTemplate(const QString& field) {
  RunGuarded([&] {
    // Templates are chosen per document type and field; a cancelled choice leaves the value
    // unchanged.
    TextTemplates templates(*modules_.main.tables.ByName("cbtTmplt"), modules_.main.cbtLines(),
                            frame_.Kind().type, field.toStdString());
    if (const auto text = TfrmTemplates::Choose(templates, this))
      frame_.SetValue(field.toStdString(), Value(*text));
  });
}

void AttachToFrameView(QWidget* body, bool& posted, std::function<void(TfmeDoc&)> attach) {
  // The flag keeps a second call from queuing again while one is pending; `posted` must outlive
  // the queued call, since it is captured by reference.
  if (posted) return;
  posted = true;
  // Queued so it runs after the body has been placed under a view; it walks up the parent chain to
  // the nearest TfmeDocView.
  QMetaObject::invokeMethod(
      body,
      [body, &posted, attach = std::move(attach)] {
        for (QWidget* w = body->parentWidget(); w; w = w->parentWidget())
          if (auto* view = qobject_cast<TfmeDocView*>(w)) return attach(view->frame());
        // No view was found: the flag is reset so a later call can try again.
        posted = false;
      },
      Qt::QueuedConnection);
}

}  // namespace ks
