// TfrmPayMode ("Оплаты"): the set of pay states the archive shows, as three
// check boxes. OK gives the new set; a set with no state keeps the old one.
#pragma once

#include <QDialog>
#include <cstdint>
#include <memory>

namespace Ui {
class TfrmPayMode;
}

namespace ks {

class TfrmPayMode : public QDialog {
  Q_OBJECT

 public:
  TfrmPayMode(uint8_t states, QWidget* parent = nullptr);
  ~TfrmPayMode() override;
  uint8_t States() const;

 private:
  std::unique_ptr<Ui::TfrmPayMode> ui_;
  uint8_t initial_;
};

}  // namespace ks
