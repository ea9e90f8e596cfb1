#include "forms/kinds/advpay/advpaybody.h"

#include <QEvent>
#include <QHeaderView>
#include <QMenu>
#include <algorithm>

#include "base/date.h"
#include "base/errors.h"
#include "base/format.h"
#include "base/numtext.h"
#include "base/userinterface.h"
#include "dictionaries/dictrules.h"
#include "forms/kinds/advpay/frmadvpayitem.h"
#include "forms/widgets/fmedocview.h"
#include "forms/widgets/guarded.h"
#include "forms/widgets/qtconv.h"
#include "payments/advpay.h"
#include "shell/gridlayout.h"
#include "ui_fmeadvpay.h"

namespace ks {
namespace {

constexpr const char* kDeleteAll = "Удалить все записи из документа ?";

QString Money(double x) { return Q(FormatFloat("#,##0.00", x)); }

// The grid's columns: title, the item's field (the key of its saved
// layout) and the text of an item.
struct GridColumn {
  const char* title;
  const char* field;
  QString (*text)(const AdvPayItem&);
  bool currency;
  std::optional<AdvPayAmount> amount = std::nullopt;  // an amount edited in the grid
};
const GridColumn kColumns[] = {
    {"Дата", "FDATE", [](const AdvPayItem& i) { return i.date ? Q(DateToDMY(*i.date)) : QString(); }, false},
    {"Номер", "FSTRNUM", [](const AdvPayItem& i) { return Q(i.number); }, false},
    {"Наименование", "FDESC", [](const AdvPayItem& i) { return Q(i.name); }, false},
    {"к отчету руб.", "FSUMV_N", [](const AdvPayItem& i) { return Money(i.claimed_roubles); }, false,
     AdvPayAmount::ClaimedRoubles},
    {"к отчету у.е.", "FSUMV_C", [](const AdvPayItem& i) { return Money(i.claimed_currency); }, true,
     AdvPayAmount::ClaimedCurrency},
    {"к учету руб.", "FSUMR_N", [](const AdvPayItem& i) { return Money(i.accepted_roubles); }, false,
     AdvPayAmount::AcceptedRoubles},
    {"к учету у.е.", "FSUMR_C", [](const AdvPayItem& i) { return Money(i.accepted_currency); }, true,
     AdvPayAmount::AcceptedCurrency},
    {"Субсчет", "FDINV", [](const AdvPayItem& i) { return Q(i.debit); }, false},
};

// The section of the grid's saved layout: the kind's settings key and ".2".
std::string LayoutForm(const TfmeAdvPay& frame) { return frame.Kind().settings_key + ".2"; }
constexpr const char* kGridName = "grdAdvPay";

}  // namespace

TAdvPayBody::TAdvPayBody(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::TfmeAdvPay>()) {
  ui_->setupUi(this);
  QStringList titles;
  for (const GridColumn& c : kColumns) titles << QString::fromUtf8(c.title);
  ui_->grdAdvPay->setColumnCount(static_cast<int>(titles.size()));
  ui_->grdAdvPay->setHorizontalHeaderLabels(titles);
  connect(ui_->grdAdvPay, &QWidget::customContextMenuRequested, this, &TAdvPayBody::ShowMenu);
  connect(ui_->grdAdvPay, &QTableWidget::cellDoubleClicked, this, [this] { EditItem(); });
  // The amounts are typed into the grid too, with the grid's rules.
  ui_->grdAdvPay->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  connect(ui_->grdAdvPay, &QTableWidget::itemChanged, this,
          [this](QTableWidgetItem* cell) { AmountTyped(cell); });
}

void TAdvPayBody::AmountTyped(QTableWidgetItem* cell) {
  const std::optional<AdvPayAmount> amount = kColumns[cell->column()].amount;
  if (showing_ || !frame_ || !amount) return;
  const int row = cell->row();
  const std::optional<double> value = ParseFloat(cell->text().toStdString());
  if (!RunGuarded([&] {
        if (!value) throw Exception("Неверное значение суммы: " + cell->text().toStdString());
        frame_->GridEdited(static_cast<size_t>(row), *amount, *value);
      }))
    ShowItems();
}

TAdvPayBody::~TAdvPayBody() {
  if (!frame_) return;
  WriteLayout();
  frame_->OnItemsChanged = nullptr;
  frame_->OnPersonEnabled = nullptr;
}

bool TAdvPayBody::event(QEvent* e) {
  if (e->type() == QEvent::ParentChange && !frame_)
    AttachToFrameView(this, attach_posted_, [this](TfmeDoc& frame) {
      if (auto* report = dynamic_cast<TfmeAdvPay*>(&frame)) Attach(*report);
    });
  return QWidget::event(e);
}

void TAdvPayBody::Attach(TfmeAdvPay& frame) {
  frame_ = &frame;
  frame.OnItemsChanged = [this] { ShowItems(); };
  frame.OnPersonEnabled = [this](bool enabled) { ShowPerson(enabled); };
  std::function<void(bool)> base = frame.OnShowCurrencyControls;
  frame.OnShowCurrencyControls = [this, base](bool shown) {
    if (base) base(shown);
    ShowCurrencyControls();
  };
  ShowItems();
  ReadLayout();
  ShowPerson(frame.PersonEnabled());
  ShowCurrencyControls();
}

void TAdvPayBody::ReadLayout() {
  QHeaderView* header = ui_->grdAdvPay->horizontalHeader();
  for (const ColumnLayout& c : ReadGridLayout(frame_->Context().settings, LayoutForm(*frame_), kGridName)) {
    const auto column = std::find_if(std::begin(kColumns), std::end(kColumns),
                                     [&](const GridColumn& g) { return c.field == g.field; });
    if (column == std::end(kColumns)) continue;
    const int logical = static_cast<int>(column - std::begin(kColumns));
    if (c.index >= 0 && c.index < header->count()) header->moveSection(header->visualIndex(logical), c.index);
    // Whether a currency column shows is the currency dictionary's matter.
    if (c.width > 0) header->resizeSection(logical, c.width);
  }
}

void TAdvPayBody::WriteLayout() const {
  const QHeaderView* header = ui_->grdAdvPay->horizontalHeader();
  std::vector<ColumnLayout> layout;
  for (int logical = 0; logical < header->count(); ++logical)
    layout.push_back({kColumns[logical].field, header->visualIndex(logical),
                      header->isSectionHidden(logical) ? -1 : header->sectionSize(logical)});
  WriteGridLayout(frame_->Context().settings, LayoutForm(*frame_), kGridName, layout);
}

void TAdvPayBody::ShowItems() {
  showing_ = true;
  QTableWidget* grid = ui_->grdAdvPay;
  const auto& items = frame_->Items();
  grid->setRowCount(static_cast<int>(items.size()));
  for (int r = 0; r < grid->rowCount(); ++r)
    for (int c = 0; c < grid->columnCount(); ++c) {
      // A cell is kept and its text set: a typed amount's cell may be the one being changed.
      const QString text = kColumns[c].text(items[static_cast<size_t>(r)]);
      if (QTableWidgetItem* cell = grid->item(r, c)) {
        cell->setText(text);
        continue;
      }
      auto* cell = new QTableWidgetItem(text);
      if (!kColumns[c].amount) cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
      grid->setItem(r, c, cell);
    }
  if (!items.empty()) grid->selectRow(static_cast<int>(frame_->CurrentItem()));
  showing_ = false;
}

void TAdvPayBody::ShowPerson(bool enabled) {
  const QSignalBlocker block(ui_->lcbPeople);
  ui_->lcbPeople->SetFirm(enabled ? frame_->Firm() : -1);
  ui_->lcbPeople->SetValue(KeyTaken(frame_->GetValue("PEOPLEID")).value_or(0));
  ui_->lcbPeople->setEnabled(enabled);
}

void TAdvPayBody::ShowCurrencyControls() {
  const bool shown = ExtraCurrencyCount() > 0;
  for (QWidget* w : {static_cast<QWidget*>(ui_->lblGiveF), static_cast<QWidget*>(ui_->lblGiveC),
                     static_cast<QWidget*>(ui_->edtGiveF1), static_cast<QWidget*>(ui_->edtGiveF2),
                     static_cast<QWidget*>(ui_->edtGiveC1), static_cast<QWidget*>(ui_->edtGiveC2)})
    w->setVisible(shown);
  for (int c = 0; c < ui_->grdAdvPay->columnCount(); ++c)
    if (kColumns[c].currency) ui_->grdAdvPay->setColumnHidden(c, !shown);
}

void TAdvPayBody::ShowMenu(const QPoint& pos) {
  if (!frame_) return;
  QMenu menu(this);
  const bool any = !frame_->Items().empty();
  menu.addAction(QStringLiteral("Вставить"), this, &TAdvPayBody::InsertItem);
  menu.addAction(QStringLiteral("Изменить"), this, &TAdvPayBody::EditItem)->setEnabled(any);
  menu.addAction(QStringLiteral("Удалить"), this, &TAdvPayBody::DeleteItem)->setEnabled(any);
  menu.addAction(QStringLiteral("Удалить все"), this, &TAdvPayBody::DeleteAllItems)->setEnabled(any);
  menu.exec(ui_->grdAdvPay->viewport()->mapToGlobal(pos));
}

void TAdvPayBody::InsertItem() {
  RunGuarded([this] {
    if (const auto item = TfrmAdvPayItem::Edit(*frame_, frame_->NewItem(), window()))
      frame_->AppendItem(*item);
  });
}

void TAdvPayBody::EditItem() {
  const int row = ui_->grdAdvPay->currentRow();
  if (!frame_ || row < 0 || row >= static_cast<int>(frame_->Items().size())) return;
  RunGuarded([&] {
    frame_->SetCurrentItem(static_cast<size_t>(row));
    if (const auto item = TfrmAdvPayItem::Edit(*frame_, frame_->Items()[static_cast<size_t>(row)], window()))
      frame_->ReplaceItem(static_cast<size_t>(row), *item);
  });
}

void TAdvPayBody::DeleteItem() {
  const int row = ui_->grdAdvPay->currentRow();
  if (!frame_ || row < 0 || row >= static_cast<int>(frame_->Items().size())) return;
  RunGuarded([&] { frame_->DeleteItem(static_cast<size_t>(row)); });
}

void TAdvPayBody::DeleteAllItems() {
  if (!frame_ || frame_->Items().empty()) return;
  if (UI().Ask(kDeleteAll, MessageKind::Warning, Buttons::YesNo, Preset::Safe) != Answer::Yes) return;
  RunGuarded([&] { frame_->DeleteAllItems(); });
}

QWidget* MakeAdvPayView(QWidget* parent) { return new TAdvPayBody(parent); }

}  // namespace ks
