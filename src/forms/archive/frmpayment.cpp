#include "forms/archive/frmpayment.h"

#include <QMenu>

#include "base/date.h"
#include "base/errors.h"
#include "base/format.h"
#include "base/userinterface.h"
#include "ui_frmpayment.h"

namespace ks {

TfrmPayment::TfrmPayment(TDataModules& modules, const KindRegistry& kinds, Payment payment, Chooser choose,
                         QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::TfrmPayment>()),
      modules_(modules),
      kinds_(kinds),
      payment_(std::move(payment)),
      choose_(std::move(choose)) {
  ui_->setupUi(this);
  setWindowTitle(payment_.uid > 0 ? "Изменение оплаты" : "Вставка оплаты");
  ui_->cbxCurrency->addItem("р.", 0);
  if (TCBDataSet* currencies = modules.dict.lists.ByTable("CURREXCH")) {
    const uint32_t was = currencies->IsEmpty() ? 0 : currencies->RecNo();
    for (currencies->First(); !currencies->Eof(); currencies->Next())
      ui_->cbxCurrency->addItem(QString::fromStdString(currencies->FieldByName("FNAME").AsString()),
                                QVariant::fromValue<qint64>(currencies->FieldByName("UID").AsInteger()));
    if (was) currencies->SetRecNo(was);
  }
  auto* menu = new QMenu(this);
  for (const PayingKind& k : PayingKinds())
    menu->addAction(k.menu_caption, this, [this, t = k.type] { PayBy(t); });
  ui_->btnPayBy->setMenu(menu);
  connect(ui_->btnBox, &QDialogButtonBox::accepted, this, &TfrmPayment::accept);
  connect(ui_->btnBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
  ShowPayment();
}

TfrmPayment::~TfrmPayment() = default;

void TfrmPayment::ShowPayment() {
  ui_->edtDate->SetDate(payment_.date > 1 ? QDate(1899, 12, 30).addDays(qint64(payment_.date)) : QDate());
  ui_->edtSum->setText(QString::fromStdString(FormatFloat("0.00", payment_.amount)));
  const int index = ui_->cbxCurrency->findData(QVariant::fromValue<qint64>(payment_.currency));
  ui_->cbxCurrency->setCurrentIndex(index >= 0 ? index : 0);
  ui_->edtDesc->setText(QString::fromStdString(payment_.desc));
}

void TfrmPayment::PayBy(int type) {
  if (!choose_) return;
  const int64_t uid = choose_(type);
  if (uid <= 0) return;  // cancelled: the dialog stays as it was
  if (FillFromPayingDocument(modules_, uid, payment_)) ShowPayment();
}

void TfrmPayment::accept() {
  try {
    Payment p = payment_;
    ParsePaymentText({ui_->edtSum->text().toStdString(), ui_->edtDate->text().toStdString(),
                      ui_->edtDesc->text().toStdString()},
                     p);
    p.currency = ui_->cbxCurrency->currentData().toLongLong();
    p.uid = PostPayment(modules_, kinds_, p);
    payment_ = p;
  } catch (const Exception& e) {
    UI().ShowError(e.what());
    return;
  }
  QDialog::accept();
}

}  // namespace ks
