// "Печать документа": the printable object's templates with an icon per
// device kind, the number of copies, and the buttons that print, preview,
// open the template in its editor and set up the printer and the font.
#pragma once

#include <QDialog>

#include <memory>
#include <string>

#include "printing/printdialogmodel.h"

namespace Ui {
class TfrmOKPrint;
}

namespace ks {

class TfrmOKPrint : public QDialog {
  Q_OBJECT

 public:
  TfrmOKPrint(IKSDocument& document, const std::string& report_name, QWidget* parent = nullptr);
  ~TfrmOKPrint() override;

  // Shows the dialog; true when it closed with OK (after printing).
  static bool Execute(IKSDocument& document, const std::string& report_name = {}, QWidget* parent = nullptr);

  void accept() override;
  void reject() override;

 protected:
  bool event(QEvent* e) override;

 private:
  void FillList();
  void UpdateButtons();

  std::unique_ptr<Ui::TfrmOKPrint> ui_;
  PrintDialogModel model_;
  bool rescan_on_activate_ = false;
};

}  // namespace ks
