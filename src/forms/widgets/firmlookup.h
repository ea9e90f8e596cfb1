// TFirmLookup: the own-firm and partner drop-downs of a document frame.
// The own-firm list shows only the own firms (tag ISELF, range "T") while it
// has the focus and every firm again when the focus leaves; the firm
// chosen before stays chosen either way.
//
// Its commands, in its context menu and in Commands() for a visible button:
// "Добавить" (a new firm named by the typed text, an own firm or a partner
// by the list, edited in the firm card), "Изменить", "Удалить" (through the
// deletion checks) and "Дублировать" (a copy named with " (копия)", with
// its employees and signature rows, opened in the firm card). A firm added
// or duplicated becomes the choice.
#pragma once

#include <QMenu>

#include "forms/widgets/dictcombo.h"

namespace ks {

class TDataModules;

class TFirmLookup : public TDictComboBox {
  Q_OBJECT

 public:
  explicit TFirmLookup(QWidget* parent = nullptr);

  // Lists the FIRM table object of the modules; `own` makes it the
  // own-firm list.
  void SetFirmSource(TDataModules& modules, bool own);
  bool OwnFirms() const { return own_; }
  QMenu* Commands() const { return commands_; }

  // The commands' work (also for tests).
  void AddFirm();
  void DuplicateFirm();

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // Reloads with only the own firms, keeping the current choice listed.
  void ReloadOwnFirms();
  void UpdateCommands();

  TDataModules* modules_ = nullptr;
  TCBDataSet* firms_ = nullptr;
  bool own_ = false;
  QMenu* commands_;
  QAction* add_;
  QAction* edit_;
  QAction* delete_;
  QAction* duplicate_;
};

}  // namespace ks
