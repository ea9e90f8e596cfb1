/*
 * The widget body shared by the payment order and the request, the order's subclass, and the
 * order's view factory. Controls are found by object name, and a missing control is skipped. When
 * the body is reparented, AttachToFrameView hands it the frame. Attach then fills the VAT and
 * currency drop-downs, wires their edits to the frame, and installs frame callbacks that redraw
 * the rate, the party displays and the amount in words. The destructors clear OnShowCost,
 * OnDisplaysChange and the order's hooks. The order body adds length hints, tax-field widths, and
 * the tax wizard and budget-lines windows from PayOrderWindowHooks.
 */
#include "forms/kinds/payorder/paydocbody.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <cmath>
#include <utility>

#include "base/keytext.h"
#include "base/numtext.h"
#include "forms/widgets/dictcombo.h"
#include "forms/widgets/fmedocview.h"
#include "forms/widgets/guarded.h"
#include "forms/widgets/qtconv.h"
#include "storage/datamodules.h"
#include "ui_fmepayorder.h"

namespace ks {
namespace {

template <class W>
W* Child(QWidget* root, const char* name) {
  return root->findChild<W*>(QString::fromLatin1(name));
}

// A memo's CR LF line ends as the widget shows them.
QString Lines(const std::string& text) {
  QString s = Q(text);
  // The stored CR LF line ends become LF for QPlainTextEdit.
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return s;
}

void SetText(QWidget* root, const char* name, const std::string& text) {
  // A name may belong to a line edit or to a memo; whichever exists gets the text.
  if (auto* edit = Child<QLineEdit>(root, name)) edit->setText(Q(text));
  if (auto* memo = Child<QPlainTextEdit>(root, name)) memo->setPlainText(Lines(text));
}

void ShowParty(QWidget* root, const char* prefix, const PartyDisplay& d) {
  const std::string p(prefix);
  // Widgets are named from the prefix; for example, "Firm" gives memFirmReq, edtFirmBank,
  // edtFirmAccount, edtFirmBik and edtFirmCorr.
  SetText(root, ("mem" + p + "Req").c_str(), d.requisites);
  SetText(root, ("edt" + p + "Bank").c_str(), d.bank);
  SetText(root, ("edt" + p + "Account").c_str(), d.account);
  SetText(root, ("edt" + p + "Bik").c_str(), d.bik);
  SetText(root, ("edt" + p + "Corr").c_str(), d.corr_account);
}

QString RateText(double rate) { return Q(FloatToStr(rate)); }

// The rule set whose VAT rates the drop-down offers.
PayRuleSet RatesRuleSet(const TfmeQuarta& frame) {
  // An order offers its own rule set's rates; any other TfmeQuarta offers those of the settings'
  // default rule set.
  if (const auto* order = dynamic_cast<const TfmePayOrder*>(&frame)) return order->RuleSet();
  return DefaultPayRuleSet(frame.Context().settings);
}

}  // namespace

PayOrderWindows& PayOrderWindowHooks() {
  // RegisterKindWindows fills these hooks and Attach reads them; tests can put their own in their
  // place.
  static PayOrderWindows hooks;
  return hooks;
}

// --- Both kinds -----------------------------------------------------------------------------

TPayDocBody::TPayDocBody(QWidget* parent) : QWidget(parent) {}

TPayDocBody::~TPayDocBody() {
  // A body that never attached has nothing to clear.
  if (!frame_) return;
  frame_->OnShowCost = nullptr;
  frame_->OnDisplaysChange = nullptr;
}

bool TPayDocBody::event(QEvent* e) {
  // Attaches only once: after frame_ is set, later parent changes are ignored.
  if (e->type() == QEvent::ParentChange && !frame_)
    AttachToFrameView(this, attach_posted_, [this](TfmeDoc& frame) {
      // A frame that is not a TfmeQuarta leaves the body unattached.
      if (auto* doc = dynamic_cast<TfmeQuarta*>(&frame)) Attach(*doc);
    });
  return QWidget::event(e);
}

void TPayDocBody::Attach(TfmeQuarta& frame) {
  frame_ = &frame;
  if (auto* nds = Child<QComboBox>(this, "cbxNDS")) {
    // Signals are blocked so that filling the list sends no rate to the frame.
    const QSignalBlocker block(nds);
    nds->clear();
    for (double rate : VatRateList(RatesRuleSet(frame))) nds->addItem(RateText(rate));
    connect(nds, &QComboBox::editTextChanged, this, [this](const QString& text) {
      // Empty text counts as rate 0; text that does not parse sends nothing.
      const auto rate = text.trimmed().isEmpty() ? std::optional<double>(0) : ParseFloat(text.toStdString());
      if (rate) RunGuarded([&] { frame_->VatRateEdited(*rate); });
    });
  }
  if (auto* currency = Child<TDictComboBox>(this, "lcbCurrency")) {
    const QSignalBlocker block(currency);
    // The currency list comes from the CURREXCH table and is shown by its FNAME column.
    currency->SetSource(frame.Context().modules.dict.lists.ByTable("CURREXCH"), "FNAME",
                        QStringLiteral("р."));
    currency->SetValue(frame.Sum().DocCurrID());
    currency->setVisible(frame.CurrencyControlsShown());
    connect(currency, &TDictComboBox::valueChanged, this,
            [this](qint64 uid) { RunGuarded([&] { frame_->ChooseCurrency(static_cast<int>(uid)); }); });
    // The frame's previous callback is kept and runs first; then the drop-down's visibility
    // follows.
    std::function<void(bool)> base = frame.OnShowCurrencyControls;
    frame.OnShowCurrencyControls = [this, base](bool shown) {
      if (base) base(shown);
      if (auto* c = Child<TDictComboBox>(this, "lcbCurrency")) c->setVisible(shown);
    };
  }
  // The destructor clears these two callbacks again.
  frame.OnShowCost = [this] { ShowRate(); };
  frame.OnDisplaysChange = [this] { ShowDisplays(); };
  ShowRate();
  ShowDisplays();
}

void TPayDocBody::ShowRate() {
  auto* nds = Child<QComboBox>(this, "cbxNDS");
  if (!nds) return;
  const auto typed = ParseFloat(nds->currentText().toStdString()).value_or(0);
  // The typed text is kept when it parses to within 1e-9 of the shown rate; for example, "20"
  // stays for rate 20. Empty text is always rewritten, even when the rate is 0.
  if (std::abs(typed - frame_->VatRateShown()) < 1e-9 && !nds->currentText().isEmpty()) return;
  // Blocked so the rewrite does not return through editTextChanged as an edit.
  const QSignalBlocker block(nds);
  nds->setEditText(RateText(frame_->VatRateShown()));
}

void TPayDocBody::ShowDisplays() {
  ShowParty(this, "Firm", frame_->PayerDisplay());
  ShowParty(this, "Partner", frame_->PayeeDisplay());
  SetText(this, "memSumStr", frame_->SumWords());
}

// --- The order --------------------------------------------------------------------------------

TPayOrderBody::TPayOrderBody(QWidget* parent) : TPayDocBody(parent) {}

TPayOrderBody::~TPayOrderBody() {
  // dynamic_cast gives null for a null frame_ or a request frame, and then nothing is cleared.
  if (auto* order = dynamic_cast<TfmePayOrder*>(frame_)) {
    order->OnLengthHint = nullptr;
    order->tax_wizard = nullptr;
    order->budget_dialog = nullptr;
  }
}

void TPayOrderBody::Attach(TfmeQuarta& frame) {
  TPayDocBody::Attach(frame);
  // The frame is taken as a TfmePayOrder; this body is made by MakePayOrderView, registered for
  // kPayOrderType.
  auto& order = static_cast<TfmePayOrder&>(frame);
  order.OnLengthHint = [this](const std::string& name, bool wrong) { ShowLengthHint(name, wrong); };
  // Each tax field starts coloured by the order's current length check.
  for (const char* name : kTaxFieldNames) ShowLengthHint(name, order.LengthWrong(name));
  // Each tax field shows its longest value whole (the budget code's 20 digits, OKTMO's 11, a date).
  static constexpr std::pair<const char*, int> kTaxFieldChars[] = {
      {"edtState", 3}, {"edtPClass", 20}, {"edtPOkat", 11}, {"edtPBase", 3},
      {"edtPPeriod", 10}, {"edtPNum", 10}, {"edtPDocDt", 10}, {"edtPKind", 3}};
  for (const auto& [name, chars] : kTaxFieldChars)
    if (auto* edit = Child<QLineEdit>(this, name))
      edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString(chars + 1, QLatin1Char('0'))) + 12);

  const PayOrderWindows& hooks = PayOrderWindowHooks();
  if (hooks.tax_wizard)
    order.tax_wizard = [this](TfmePayOrder::NamedValues& values) {
      return PayOrderWindowHooks().tax_wizard(*static_cast<TfmePayOrder*>(frame_), values, window());
    };
  // The body owns the dialog in lines_dialog_, and the order gets only the raw pointer, which the
  // destructor clears. With no hook, budget_dialog stays null.
  if (hooks.lines_dialog) lines_dialog_ = hooks.lines_dialog(this);
  order.budget_dialog = lines_dialog_.get();
  if (auto* button = Child<QToolButton>(this, "btnTaxCodes")) {
    // The button works only when a tax wizard was installed.
    button->setEnabled(static_cast<bool>(order.tax_wizard));
    connect(button, &QToolButton::clicked, this,
            [this] { RunGuarded([&] { static_cast<TfmePayOrder*>(frame_)->RunTaxWizard(); }); });
  }
  if (auto* button = Child<QToolButton>(this, "btnPayCodes")) {
    button->setEnabled(order.budget_dialog != nullptr);
    connect(button, &QToolButton::clicked, this,
            [this] { RunGuarded([&] { static_cast<TfmePayOrder*>(frame_)->EditBudgetLines(); }); });
  }
}

void TPayOrderBody::ShowLengthHint(const std::string& name, bool wrong) {
  for (auto* edit : findChildren<QLineEdit*>()) {
    // Every line edit whose ControlField property names the field is coloured.
    if (edit->property("ControlField").toString() != Q(name)) continue;
    QPalette p = edit->palette();
    // A field that is not wrong takes the body's own text colour.
    p.setColor(QPalette::Text, wrong ? QColor(Qt::red) : palette().color(QPalette::Text));
    edit->setPalette(p);
  }
}

// --- The views ----------------------------------------------------------------------------------

QWidget* MakePayOrderView(QWidget* parent) {
  auto* body = new TPayOrderBody(parent);
  // The form lays its controls onto the body; the Ui object itself is only a local.
  Ui::TfmePayOrder form;
  form.setupUi(body);
  return body;
}

}  // namespace ks
