// "Настройка документа" for the kinds whose setup is their print options:
// "Расшифровка подписей" and "Нумерация страниц". OK stores them in the
// kind's settings; "Отмена" leaves them. A kind registers it as its view's
// setup dialog (forms/kinds/docviews.h).
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmDocSetup;
}

namespace ks {

class TfmeDoc;

class TfrmDocSetup : public QDialog {
  Q_OBJECT

 public:
  TfrmDocSetup(int print_flags, QWidget* parent = nullptr);
  ~TfrmDocSetup() override;
  // The flags as chosen: bit 0 page numbering, bit 1 signature decoding.
  int PrintFlags() const;

 private:
  std::unique_ptr<Ui::TfrmDocSetup> ui_;
};

// Shows the dialog for the frame's kind; true after OK.
bool RunPrintOptionsSetup(TfmeDoc& frame, QWidget* parent);

}  // namespace ks
