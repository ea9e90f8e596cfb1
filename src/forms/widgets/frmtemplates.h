// "Шаблоны": the stored texts of one field of a document kind (TMPLT), a
// list of the texts and a memo to edit the chosen one. "Добавить" posts a
// pending edit and adds "<Новый шаблон>", chosen and selected in the memo;
// "Удалить" deletes the chosen text; "ОК" posts a pending edit and gives the
// chosen text; "Отмена" gives nothing.
#pragma once

#include <QDialog>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Ui {
class TfrmTemplates;
}

namespace ks {

class TextTemplates;

class TfrmTemplates : public QDialog {
  Q_OBJECT

 public:
  TfrmTemplates(TextTemplates& templates, QWidget* parent = nullptr);
  ~TfrmTemplates() override;

  // The text chosen with "ОК".
  const std::optional<std::string>& Chosen() const { return chosen_; }
  // Shows the window; the chosen text, nothing after "Отмена".
  static std::optional<std::string> Choose(TextTemplates& templates, QWidget* parent = nullptr);

  // The buttons' work (also for tests).
  void AddTemplate();
  void DeleteTemplate();
  void accept() override;

 private:
  void Reload(int64_t select);
  int64_t CurrentUid() const;
  void ShowCurrent();
  void PostPending();

  std::unique_ptr<Ui::TfrmTemplates> ui_;
  TextTemplates& templates_;
  int64_t shown_ = 0;  // the text in the memo; 0: none
  std::optional<std::string> chosen_;
};

}  // namespace ks
