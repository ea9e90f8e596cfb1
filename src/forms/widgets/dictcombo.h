// TDictComboBox: a drop-down of dictionary values (a lookup list) with the
// commands "Добавить", "Изменить" and "Удалить" in its context menu.
//
// The items are the rows of a drop-down table object (TdtmDict's lists),
// optionally after a fixed first entry that stands for none ("-",
// "Россия"). Its value is the chosen row's UID, 0 for the fixed entry or
// nothing chosen. Adding takes the typed text as the new row's name and
// opens the dictionary's editor; after an add the drop-down takes the new
// row. Text typed that names no entry is never dropped silently: before a
// window takes the values, ConfirmTypedEntries offers to add it.
#pragma once

#include <QComboBox>
#include <optional>
#include <string>

#include "dictionaries/dicteditors.h"

namespace ks {

class TCBDataSet;

class TDictComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit TDictComboBox(QWidget* parent = nullptr);
  ~TDictComboBox() override;

  // The table object listed, the field shown, the fixed first entry ("" for
  // none) and the context the editor gets.
  void SetSource(TCBDataSet* list, const std::string& display_field, const QString& fixed_entry = {},
                 EditorContext context = {});
  // Lists only the employees of that firm (a PEOPLE source).
  void SetFirm(int64_t firm);
  void Reload();

  int64_t Value() const;
  void SetValue(int64_t uid);

  // True when the typed text names an entry, is empty or is the fixed
  // entry. Otherwise asks "<Единицы измерения> «пачка» нет в справочнике.
  // Добавить?": "Да" opens the editor with the text (true once the row is
  // added and chosen); "Нет" puts the focus back here (false).
  bool ConfirmTypedEntry();

  // The context-menu commands (also for tests).
  void AddRow();
  void EditRow();
  void DeleteRow();

 signals:
  void valueChanged(qint64 uid);

 private:
  void ShowMenu(const QPoint& pos);

  TCBDataSet* list_ = nullptr;
  std::string display_field_;
  QString fixed_entry_;
  EditorContext context_;
  std::optional<int64_t> firm_;
  int listener_ = 0;
};

// ConfirmTypedEntry for each enabled drop-down under `root`; false at the
// first one refused.
bool ConfirmTypedEntries(QWidget* root);

}  // namespace ks
