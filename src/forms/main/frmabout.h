// The about window; in installation mode it carries the installation title.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmAbout;
}

namespace ks {

class TfrmAbout : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmAbout(bool installation_mode, QWidget* parent = nullptr);
  ~TfrmAbout() override;

 private:
  std::unique_ptr<Ui::TfrmAbout> ui_;
};

}  // namespace ks
