// "Переименование": a new caption for a tab.
#pragma once

#include <QDialog>
#include <memory>
#include <optional>

namespace Ui {
class TfrmRenameSheet;
}

namespace ks {

class TfrmRenameSheet : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmRenameSheet(const QString& caption, QWidget* parent = nullptr);
  ~TfrmRenameSheet() override;
  QString Caption() const;

  // Shows the dialog; the new caption on OK.
  static std::optional<QString> Ask(const QString& caption, QWidget* parent);

 private:
  std::unique_ptr<Ui::TfrmRenameSheet> ui_;
};

}  // namespace ks
