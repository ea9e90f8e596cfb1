// The common behaviour of the dictionary editor dialogs: opened on a table
// object in insert or edit state, captioned by that state; the widgets
// with a ControlField show and take their columns of the row; OK writes the
// fields and posts (a failure keeps the dialog open with its message),
// Cancel cancels the row. Closed without OK (Esc, "Отмена", the window's
// close button) after edits, it asks "Сохранить изменения?" first.
#pragma once

#include <cstdint>
#include <vector>

#include "documents/doccontrol.h"
#include "forms/widgets/editdialog.h"

namespace ks {

class TCBDataSet;

class TDictEditorDialog : public TEditDialog {
  Q_OBJECT

 public:
  TDictEditorDialog(TCBDataSet& dataset, QWidget* parent);
  // Shows the dialog: the row's UID on OK, -1 on Cancel.
  int64_t Run();
  void accept() override;
  TCBDataSet& dataset() const { return dataset_; }
  bool IsNew() const;

 protected:
  // The editor's caption by the dataset's state (from the dictionary table).
  void SetCaptionByState();
  // Binds the widgets that carry a ControlField and shows their columns of
  // the row (after whatever their values depend on: drop-down sources, a
  // date edit's minimum).
  void LoadBoundFields();
  const std::vector<IKSDocControl*>& BoundControls() const { return bound_; }
  // Writes the dialog's values into the row; may refuse with an exception.
  // The bound controls write their columns; editors add what is special.
  virtual void WriteFields();
  // Before the post (the firm card's questions); false keeps the dialog open.
  virtual bool ConfirmClose() { return true; }
  // After a cancel (the firm card's cleanup).
  virtual void Cancelled() {}
  // Cancels the row.
  void Dropped() override;

 private:
  TCBDataSet& dataset_;
  std::vector<IKSDocControl*> bound_;
  int64_t uid_ = -1;
};

}  // namespace ks
