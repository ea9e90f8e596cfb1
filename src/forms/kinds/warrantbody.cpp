/*
 * Binds a cash order's kind widget to its TfmeWarrant frame once the widget lands in the frame
 * view. event waits for a parent change, AttachToFrameView finds the frame, and Attach connects
 * the VAT editors, installs the frame's OnShowCost and OnPersonEnabled callbacks and fills the
 * currency and person drop-downs. The destructors reset those callbacks. The receipt order also
 * chains the frame's OnRefreshView to redraw its read-only amount displays and tints its amount
 * editors by SOLID. Widgets are found by object name, and a missing one is skipped.
 */
#include "forms/kinds/warrantbody.h"

#include <QDoubleSpinBox>
#include <QEvent>
#include <QLabel>
#include <QRadioButton>
#include <cmath>

#include "base/keytext.h"
#include "forms/kinds/inwarrant/frmwarrantfill.h"
#include "forms/widgets/dictcombo.h"
#include "forms/widgets/fmedocview.h"
#include "forms/widgets/guarded.h"
#include "forms/widgets/qtconv.h"
#include "payments/inwarrant.h"
#include "storage/datamodules.h"

namespace ks {
namespace {

// Searches all descendants by object name; nullptr when the form has no such widget.
template <class W>
W* Child(QWidget* root, const char* name) {
  return root->findChild<W*>(QString::fromLatin1(name));
}

// The four-decimal display of an amount: the main text, its last two
// decimals in a smaller label (empty when "00"), "~" and the rounded text.
void ShowPrice(QWidget* root, const char* name, const PriceTexts& p) {
  // With Short "12.34", Extra "56" and Rounded "12.35" the label reads "12.34<small>56</small> ~
  // 12.35"; an empty Extra drops the small part.
  if (auto* label = Child<QLabel>(root, name))
    label->setText(Q(TrimLeft(p.Short)) +
                   (p.Extra.empty() ? QString() : "<small>" + Q(p.Extra) + "</small>") + " ~ " +
                   Q(TrimLeft(p.Rounded)));
}

}  // namespace

TWarrantBody::TWarrantBody(QWidget* parent) : QWidget(parent) {}

TWarrantBody::~TWarrantBody() {
  // A widget that was never attached has no callbacks to reset.
  if (!frame_) return;
  frame_->OnShowCost = nullptr;
  frame_->OnPersonEnabled = nullptr;
}

bool TWarrantBody::event(QEvent* e) {
  // Only an unattached widget reacts to a parent change, and a frame that is not a TfmeWarrant is
  // never attached.
  if (e->type() == QEvent::ParentChange && !frame_)
    AttachToFrameView(this, attach_posted_, [this](TfmeDoc& frame) {
      if (auto* warrant = dynamic_cast<TfmeWarrant*>(&frame)) Attach(*warrant);
    });
  return QWidget::event(e);
}

void TWarrantBody::Attach(TfmeWarrant& frame) {
  // frame_ is set first because the handlers below and ShowCost read it.
  frame_ = &frame;
  if (auto* nds = Child<QDoubleSpinBox>(this, "edtNDS"))
    connect(nds, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { RunGuarded([&] { frame_->VatRateEdited(v); }); });
  if (auto* alloc = Child<QRadioButton>(this, "rbtAllocNDS"))
    connect(alloc, &QRadioButton::clicked, this,
            [this] { RunGuarded([&] { frame_->VatSignClicked(true); }); });
  if (auto* add = Child<QRadioButton>(this, "rbtAddNDS"))
    connect(add, &QRadioButton::clicked, this,
            [this] { RunGuarded([&] { frame_->VatSignClicked(false); }); });
  frame.OnShowCost = [this] { ShowCost(); };
  frame.OnPersonEnabled = [this](bool enabled) { ShowPerson(enabled); };
  // The currency drop-down lists the dictionary after the fixed "р.".
  if (auto* currency = Child<TDictComboBox>(this, "lcbCurrency")) {
    // Blocked so filling the list and setting the value do not report a currency change; a CURRID
    // that KeyTaken cannot read selects key 0.
    const QSignalBlocker block(currency);
    currency->SetSource(frame.Context().modules.dict.lists.ByTable("CURREXCH"), "FNAME", QStringLiteral("р."));
    currency->SetValue(KeyTaken(frame.GetValue("CURRID")).value_or(0));
  }
  // Both parts are drawn once from the frame's state now; later the frame calls them through its
  // callbacks.
  ShowCost();
  ShowPerson(frame.PersonEnabled());
}

void TWarrantBody::ShowCost() {
  // The spin box is written only when it differs from the frame by more than 1e-9, and with
  // signals blocked, so the write does not call VatRateEdited again.
  if (auto* nds = Child<QDoubleSpinBox>(this, "edtNDS");
      nds && std::abs(nds->value() - frame_->VatRateShown()) > 1e-9) {
    const QSignalBlocker block(nds);
    nds->setValue(frame_->VatRateShown());
  }
  auto* alloc = Child<QRadioButton>(this, "rbtAllocNDS");
  auto* add = Child<QRadioButton>(this, "rbtAddNDS");
  // setChecked does not emit clicked, so showing the frame's choice does not call VatSignClicked.
  if (alloc && add) (frame_->ContainedChecked() ? alloc : add)->setChecked(true);
}

void TWarrantBody::ShowPerson(bool enabled) {
  auto* people = Child<TDictComboBox>(this, "lcbPeople");
  if (!people) return;
  const QSignalBlocker block(people);
  // Without a partner the firm is set to -1 and the box is disabled, yet the value is still taken
  // from PEOPLEID.
  people->SetFirm(enabled ? frame_->Partner() : -1);
  people->SetValue(KeyTaken(frame_->GetValue("PEOPLEID")).value_or(0));
  people->setEnabled(enabled);
}

// --- The receipt order ------------------------------------------------------------

TInWarrantBody::TInWarrantBody(QWidget* parent) : TWarrantBody(parent) {}

TInWarrantBody::~TInWarrantBody() {
  if (auto* order = dynamic_cast<TfmeInWarrant*>(frame_)) {
    order->OnSolidChange = nullptr;
    order->fill_dialog = nullptr;
  }
}

void TInWarrantBody::Attach(TfmeWarrant& frame) {
  TWarrantBody::Attach(frame);
  // Relies on a receipt order widget being attached only to a TfmeInWarrant frame.
  auto& order = static_cast<TfmeInWarrant&>(frame);
  order.OnSolidChange = [this](bool solid) { ShowSolid(solid); };
  order.fill_dialog = [this](WarrantFillAnswers& answers) { return TfrmWarrantFill::Ask(answers, window()); };
  // The frame view redraws the sum's controls; the displays follow.
  std::function<void()> base = frame.OnRefreshView;
  // The previous handler is captured by value and runs first, so the displays read amounts already
  // redrawn.
  frame.OnRefreshView = [this, base] {
    if (base) base();
    ShowDisplays();
  };
  ShowSolid(order.Solid());
  ShowDisplays();
}

void TInWarrantBody::ShowDisplays() {
  const InWarrantDisplays& d = static_cast<TfmeInWarrant*>(frame_)->Displays();
  if (auto* words = Child<QLabel>(this, "lblPriceStr")) words->setText(Q(d.words));
  ShowPrice(this, "lblSumWOTax", d.net);
  ShowPrice(this, "lblNDSSum", d.vat);
  ShowPrice(this, "lblNSPSum", d.nsp);
  ShowPrice(this, "lblFullSum", d.total);
}

void TInWarrantBody::ShowSolid(bool solid) {
  // Window colour for an amount entered here, button face for a filled one.
  for (const char* name : {"edtPrice", "edtNDS"})
    if (auto* edit = Child<QWidget>(this, name)) {
      QPalette p = edit->palette();
      // An entered amount keeps the window's Base colour; a filled one takes the Button colour.
      p.setColor(QPalette::Base, palette().color(solid ? QPalette::Base : QPalette::Button));
      edit->setPalette(p);
    }
}

}  // namespace ks
