// "Список банков": the banks a lookup found, to take one.
#pragma once

#include <QDialog>
#include <memory>
#include <optional>
#include <vector>

#include "dictionaries/banklookup.h"

namespace Ui {
class TfrmBanks;
}

namespace ks {

class TfrmBanks : public QDialog {
  Q_OBJECT

 public:
  TfrmBanks(const std::vector<BankRow>& banks, QWidget* parent = nullptr);
  ~TfrmBanks() override;
  std::optional<BankRow> Chosen() const;

  // The lookup of the firm card: none changes nothing, one is taken, more
  // are offered in this window.
  static std::optional<BankRow> Choose(const std::vector<BankRow>& banks, QWidget* parent);

 private:
  std::unique_ptr<Ui::TfrmBanks> ui_;
  std::vector<BankRow> banks_;
};

}  // namespace ks
