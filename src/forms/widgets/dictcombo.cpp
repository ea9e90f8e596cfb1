/*
 * Implements the dictionary drop-down. SetSource records the listed dataset and subscribes once to
 * dictionary change events. Reload refills the items from the dataset, optionally ranged to a
 * firm, and keeps the chosen UID. Value and SetValue map between items and UIDs: each item carries
 * its UID as int64 data, and the fixed entry carries 0. The add, edit and delete commands call the
 * dictionary editors and then reload.
 */
#include "forms/widgets/dictcombo.h"

#include <QLineEdit>
#include <QMenu>

#include "base/keytext.h"
#include "base/userinterface.h"
#include "dictionaries/dictdescriptors.h"
#include "dictionaries/dictevents.h"
#include "dictionaries/rangescope.h"
#include "forms/widgets/guarded.h"
#include "storage/cbdataset.h"

namespace ks {

TDictComboBox::TDictComboBox(QWidget* parent) : QComboBox(parent) {
  // Editable but NoInsert, so typed text never becomes an item by itself; ConfirmTypedEntry
  // decides what happens to it.
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setContextMenuPolicy(Qt::CustomContextMenu);
  lineEdit()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this, &TDictComboBox::ShowMenu);
  // The line edit covers most of the combo, so its menu requests are mapped into combo coordinates
  // and share ShowMenu.
  connect(lineEdit(), &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { ShowMenu(lineEdit()->mapTo(this, p)); });
  connect(this, &QComboBox::currentIndexChanged, this, [this] { emit valueChanged(Value()); });
}

TDictComboBox::~TDictComboBox() {
  // Unsubscribes so that events arriving after destruction do not reach this object.
  if (listener_) DictionaryEvents().Remove(listener_);
}

void TDictComboBox::SetSource(TCBDataSet* list, const std::string& display_field, const QString& fixed_entry,
                              EditorContext context) {
  list_ = list;
  display_field_ = display_field;
  fixed_entry_ = fixed_entry;
  context_ = context;
  // The listener is added only once; it reads list_ when an event comes, so it follows the latest
  // source. An empty table name counts as a change to any table.
  if (!listener_) {
    listener_ = DictionaryEvents().Add([this](std::string_view table) {
      const DictDescriptor* info = list_ ? FindDictionary(list_->TableName()) : nullptr;
      // Later: the change may come from inside a post of the listed object.
      if (table.empty() || (info && table == info->table))
        QMetaObject::invokeMethod(this, &TDictComboBox::Reload, Qt::QueuedConnection);
    });
  }
  Reload();
}

void TDictComboBox::SetFirm(int64_t firm) {
  firm_ = firm;
  context_.firm = firm;
  Reload();
}

void TDictComboBox::Reload() {
  // Taken before clear(), and restored at the end; the blocker keeps clearing and refilling from
  // emitting valueChanged.
  const int64_t keep = Value();
  const QSignalBlocker block(this);
  clear();
  if (!fixed_entry_.isEmpty()) addItem(fixed_entry_, qint64{0});
  // Iterating moves the dataset's current record, so the list is read only while it is open and
  // browsing, not while a row is being edited.
  if (list_ && list_->Active() && list_->State() == DataSetState::Browse) {
    auto fill = [&] {
      for (list_->First(); !list_->Eof(); list_->Next())
        addItem(QString::fromStdString(list_->FieldByName(display_field_).AsString()),
                qint64{list_->FieldByName("UID").AsInteger()});
    };
    if (firm_) {
      // Narrows the list to the rows whose INAME equals the firm number for as long as the scope
      // lives.
      RangeScope scope(*list_, "INAME", Str(static_cast<double>(*firm_), 10));
      fill();
    } else {
      fill();
    }
  }
  SetValue(keep);
}

int64_t TDictComboBox::Value() const {
  const int index = currentIndex();
  // An index of -1 means nothing is chosen.
  if (index < 0) return 0;
  // The edit text differs from the chosen item when the user has typed. The typed text then counts
  // only if it exactly names an item; unmatched text gives 0.
  if (itemText(index) != currentText()) {
    const int typed = findText(currentText().trimmed());
    return typed >= 0 ? itemData(typed).toLongLong() : 0;
  }
  return itemData(index).toLongLong();
}

void TDictComboBox::SetValue(int64_t uid) {
  const int index = findData(qint64{uid});
  // SetValue(0) picks the fixed entry through its data. An unknown UID falls back to the fixed
  // entry, or else clears both the index and the text.
  if (index >= 0)
    setCurrentIndex(index);
  else if (!fixed_entry_.isEmpty())
    setCurrentIndex(0);
  else {
    setCurrentIndex(-1);
    setEditText({});
  }
}

bool TDictComboBox::ConfirmTypedEntry() {
  const QString typed = currentText().trimmed();
  // No list, empty text, the fixed entry or an existing item: nothing to ask about.
  if (!list_ || typed.isEmpty() || typed == fixed_entry_ || findText(typed) >= 0) return true;
  const DictDescriptor* info = FindDictionary(list_->TableName());
  // The descriptor's own wording is used only when it is non-empty.
  const std::string what = info && *info->absent ? info->absent : "Записи";
  if (UI().Confirm(what + " «" + typed.toStdString() + "» нет в справочнике. Добавить?")) {
    AddRow();
    // True only when the editor saved a row and it was chosen; a cancelled editor falls through to
    // refocusing.
    if (Value() > 0) return true;
  }
  setFocus();
  lineEdit()->selectAll();
  return false;
}

bool ConfirmTypedEntries(QWidget* root) {
  // Disabled drop-downs are skipped. Stopping at the first refusal leaves the focus on that
  // drop-down.
  for (TDictComboBox* combo : root->findChildren<TDictComboBox*>())
    if (combo->isEnabled() && !combo->ConfirmTypedEntry()) return false;
  return true;
}

void TDictComboBox::AddRow() {
  if (!list_) return;
  const std::string typed = Trim(currentText().toStdString());
  const bool fixed = !fixed_entry_.isEmpty() && currentText() == fixed_entry_;
  // When the text is the fixed entry, the new row starts with an empty name rather than that text.
  const int64_t uid = DictAdd(*list_, fixed ? std::string() : typed, context_);
  Reload();
  if (uid > 0) SetValue(uid);
}

void TDictComboBox::EditRow() {
  if (!list_ || Value() <= 0) return;
  // Read before editing, so the row can be chosen again by UID after Reload, even if its shown
  // text changed.
  const int64_t uid = Value();
  DictEdit(*list_, uid, context_);
  Reload();
  SetValue(uid);
}

void TDictComboBox::DeleteRow() {
  if (!list_ || Value() <= 0) return;
  DictDelete(*list_, Value());
  // Reload's restore no longer finds a deleted UID, so the choice becomes the fixed entry or
  // empty.
  Reload();
}

void TDictComboBox::ShowMenu(const QPoint& pos) {
  QMenu menu(this);
  QAction* add = menu.addAction(QStringLiteral("Добавить"));
  QAction* edit = menu.addAction(QStringLiteral("Изменить"));
  QAction* remove = menu.addAction(QStringLiteral("Удалить"));
  // Edit and delete need a chosen row; add is always offered.
  edit->setEnabled(Value() > 0);
  remove->setEnabled(Value() > 0);
  QAction* chosen = menu.exec(mapToGlobal(pos));
  if (chosen == add)
    RunGuarded([this] { AddRow(); });
  else if (chosen == edit)
    RunGuarded([this] { EditRow(); });
  else if (chosen == remove)
    RunGuarded([this] { DeleteRow(); });
}

}  // namespace ks
