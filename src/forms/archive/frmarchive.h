// TfrmArchive: the archive window of a kind: a tab per folder ("Документы",
// and "Входящие" while it holds a document), ОК and Отмена. The result is
// the UID of the active folder's current row, or -1. Given the kind's
// list-print settings it also offers "Печать" of the active folder's list,
// and "Экспорт" of it when the kind has an export procedure.
#pragma once

#include <QDialog>
#include <array>
#include <memory>

#include "archive/archiveprint.h"
#include "archive/payments.h"
#include "archive/archivesession.h"

namespace Ui {
class TfrmArchive;
}

namespace ks {

class TfmeArchive;
class TfmePayments;
class TfmeGoods;

class TfrmArchive : public QDialog {
  Q_OBJECT

 public:
  TfrmArchive(TDataModules& modules, SettingsImage& settings, const DocKind& kind, int64_t uid,
              QWidget* parent = nullptr, KindSettings* list_settings = nullptr);
  ~TfrmArchive() override;

  ArchiveSession& session() { return session_; }
  // The frame of a folder (nullptr for a hidden "Входящие").
  TfmeArchive* frame(int folder) const { return frames_.at(folder); }
  TfmeArchive* ActiveFrame() const;
  // The "Оплаты" tab (nullptr for kinds that take no payments).
  TfmePayments* payments() const { return payments_; }
  // Makes "Оплаты" the active tab (it shows the folder last shown).
  void ShowPayments();
  // The "Товары" tab (nullptr for kinds without one) and its activation.
  TfmeGoods* goods() const { return goods_; }
  void ShowGoods();
  // The chosen document after OK, else -1.
  int64_t Result() const { return result_; }

  // Opens the window modally; the chosen UID or -1.
  static int64_t Choose(TDataModules& modules, SettingsImage& settings, const DocKind& kind, int64_t uid,
                        QWidget* parent, KindSettings* list_settings = nullptr);

  // "Оплатить": a payment of the active folder's current document for its
  // unpaid rest, in the payment dialog; the pay states are read anew after
  // OK. `kinds` are the registered kinds (the program's by default).
  void PayCurrent();
  void SetKinds(const KindRegistry& kinds) { kinds_ = &kinds; }

  // The active folder's list as a printable object (list-print settings
  // required); "Печать" hands it to the print dialog.
  std::unique_ptr<TArchivePrint> ListPrint();
  // "Экспорт": the export wizard over that list and the current row.
  void ExportList();

 protected:
  void done(int code) override;

 private:
  void PrintList();
  // The payment dialog on a row; true when it was posted.
  bool EditPayment(const Payment& payment);

  std::unique_ptr<Ui::TfrmArchive> ui_;
  TDataModules& modules_;
  KindSettings* list_settings_;
  SettingsImage& settings_;
  const KindRegistry* kinds_ = &Kinds();
  ArchiveSession session_;
  std::array<TfmeArchive*, 2> frames_{};
  TfmePayments* payments_ = nullptr;
  TfmeGoods* goods_ = nullptr;
  TfmeArchive* last_frame_ = nullptr;  // the folder tab last shown
  int64_t result_ = -1;
};

}  // namespace ks
