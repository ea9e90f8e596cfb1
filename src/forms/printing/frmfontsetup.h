// "Настройка шрифта": the print font's name among the installed fonts and
// its size, with a sample redrawn on every change.
#pragma once

#include <QDialog>

#include <memory>
#include <string>

namespace Ui {
class TfrmFontSetup;
}

namespace ks {

class TfrmFontSetup : public QDialog {
  Q_OBJECT

 public:
  TfrmFontSetup(const std::string& name, int size, QWidget* parent = nullptr);
  ~TfrmFontSetup() override;

  std::string FontName() const;
  int FontSize() const;

  // Shows the dialog; on OK `name` and `size` take the choice.
  static bool Execute(std::string& name, int& size, QWidget* parent = nullptr);

 private:
  void UpdateSample();

  std::unique_ptr<Ui::TfrmFontSetup> ui_;
};

}  // namespace ks
