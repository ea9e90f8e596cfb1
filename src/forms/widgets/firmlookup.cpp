/*
 * Specializes the dictionary drop-down for the FIRM table. It replaces the inherited context menu
 * with its own command menu, which a button can also show, and sets the commands' enabled state
 * each time the menu opens. For the own-firm list, focus-in reloads only own firms and focus-out
 * reloads all of them. Adding opens the firm card with the typed name and the own flag preset.
 * Duplicating copies the firm through CopyFirm and opens the copy.
 */
#include "forms/widgets/firmlookup.h"

#include <QFocusEvent>
#include <QLineEdit>

#include "base/keytext.h"
#include "dictionaries/rangescope.h"
#include "forms/widgets/guarded.h"
#include "frames/firmcopy.h"
#include "storage/cbdataset.h"
#include "storage/datamodules.h"

namespace ks {

// The menu is parented to this widget, so Qt deletes it with the widget. Each action runs its work
// through RunGuarded.
TFirmLookup::TFirmLookup(QWidget* parent) : TDictComboBox(parent), commands_(new QMenu(this)) {
  add_ =
      commands_->addAction(QStringLiteral("&Добавить"), this, [this] { RunGuarded([this] { AddFirm(); }); });
  edit_ =
      commands_->addAction(QStringLiteral("&Изменить"), this, [this] { RunGuarded([this] { EditRow(); }); });
  delete_ =
      commands_->addAction(QStringLiteral("&Удалить"), this, [this] { RunGuarded([this] { DeleteRow(); }); });
  duplicate_ = commands_->addAction(QStringLiteral("Д&ублировать"), this,
                                    [this] { RunGuarded([this] { DuplicateFirm(); }); });
  connect(commands_, &QMenu::aboutToShow, this, &TFirmLookup::UpdateCommands);
  // This menu takes the place of the drop-down's own one.
  disconnect(this, &QWidget::customContextMenuRequested, nullptr, nullptr);
  disconnect(lineEdit(), &QWidget::customContextMenuRequested, nullptr, nullptr);
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { commands_->exec(mapToGlobal(p)); });
  connect(lineEdit(), &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { commands_->exec(lineEdit()->mapToGlobal(p)); });
}

void TFirmLookup::SetFirmSource(TDataModules& modules, bool own) {
  modules_ = &modules;
  firms_ = modules.dict.lists.ByTable("FIRM");
  own_ = own;
  // No fixed entry: 0 means no firm chosen. firms_ stays null when the modules have no FIRM list.
  SetSource(firms_, "SHRTNAME", {}, EditorContext{.own_firm = own});
}

void TFirmLookup::UpdateCommands() {
  // Computed as the menu opens, so the state matches the choice at that moment.
  const bool chosen = Value() > 0;
  add_->setEnabled(firms_ != nullptr);
  edit_->setEnabled(chosen);
  delete_->setEnabled(chosen);
  duplicate_->setEnabled(chosen);
}

void TFirmLookup::focusInEvent(QFocusEvent* event) {
  TDictComboBox::focusInEvent(event);
  // Focus moving to or from the combo's own popup list is ignored, so opening the drop-down does
  // not reload the list under the user.
  if (own_ && event->reason() != Qt::PopupFocusReason) RunGuarded([this] { ReloadOwnFirms(); });
}

void TFirmLookup::focusOutEvent(QFocusEvent* event) {
  TDictComboBox::focusOutEvent(event);
  if (own_ && event->reason() != Qt::PopupFocusReason) RunGuarded([this] { Reload(); });
}

void TFirmLookup::ReloadOwnFirms() {
  if (!firms_ || !firms_->Active()) return;
  const int64_t keep = Value();
  const QString keep_text = currentText();
  {
    // The range applies only to this Reload; it is lifted before the fallback below.
    RangeScope scope(*firms_, "ISELF", "T");
    Reload();
  }
  // Reload keeps the choice only when it is an own firm; otherwise the old text and UID are added
  // back, with signals blocked.
  if (keep > 0 && Value() != keep) {
    // A partner chosen as the own firm stays chosen (and shown) though the
    // list offers only own firms.
    const QSignalBlocker block(this);
    addItem(keep_text, qint64{keep});
    SetValue(keep);
  }
}

void TFirmLookup::AddFirm() {
  if (!firms_) return;
  const std::string typed = Trim(currentText().toStdString());
  // Append puts the dataset into insert; the editor takes the prefilled row and returns the new
  // UID (above 0 on save).
  firms_->Append();
  firms_->FieldByName("SHRTNAME").SetAsString(typed);
  firms_->FieldByName("FSELF").SetAsBoolean(own_);
  const int64_t uid = OpenDictEditor(*firms_, EditorContext{.own_firm = own_});
  Reload();
  if (uid > 0) SetValue(uid);
}

void TFirmLookup::DuplicateFirm() {
  if (!firms_ || !modules_ || Value() <= 0) return;
  const int64_t copy = CopyFirm(*modules_, Value());
  // Refreshed so the list dataset holds the copy before DictEdit looks it up by UID.
  firms_->Refresh();
  DictEdit(*firms_, copy, EditorContext{.own_firm = own_});
  Reload();
  SetValue(copy);
}

}  // namespace ks
