#include "forms/dictionaries/dictcommandbar.h"

#include <QAbstractItemView>
#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include "forms/widgets/cbtablemodel.h"
#include "forms/widgets/gridsearch.h"

namespace ks {
namespace {

struct CommandDef {
  DictCommand command;
  const char* button;   // component name
  const char* caption;  // with its mnemonic
  const char* hint;
  std::vector<QKeySequence> keys;  // on the grid
};

const std::vector<CommandDef>& Commands() {
  static const std::vector<CommandDef> kCommands = {
      {DictCommand::Insert, "btnDictInsert", "В&ставить", "Добавить запись (Insert)", {Qt::Key_Insert}},
      {DictCommand::Edit,
       "btnDictEdit",
       "&Изменить",
       "Изменить запись (F2, Enter)",
       {Qt::Key_F2, Qt::Key_Return, Qt::Key_Enter}},
      {DictCommand::Delete, "btnDictDelete", "&Удалить", "Удалить запись (Delete)", {QKeySequence::Delete}},
      {DictCommand::DeleteAll, "btnDictDeleteAll", "Удалить вс&е", "Удалить все записи справочника", {}},
      {DictCommand::ChangeNds, "btnChangeNDS", "Изменить Н&ДС", "Изменить ставку НДС товаров", {}},
      {DictCommand::Print, "btnDictPrint", "Пе&чать", "Печать списка", {}},
  };
  return kCommands;
}

// A push button that shows an action: its caption with the mnemonic, its
// hint, and its enabled and visible states.
QPushButton* ButtonFor(QAction* action, const char* name, QWidget* parent) {
  auto* button = new QPushButton(action->text(), parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setToolTip(action->toolTip());
  button->setAutoDefault(false);
  const auto follow = [button, action] {
    button->setEnabled(action->isEnabled());
    button->setVisible(action->isVisible());
  };
  follow();
  QObject::connect(action, &QAction::changed, button, follow);
  QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
  return button;
}

}  // namespace

QString RowCountText(int rows, bool complete) {
  const QString number = QLocale(QLocale::Russian).toString(rows);
  return complete ? QStringLiteral("Записей: %1").arg(number)
                  : QStringLiteral("Записей: более %1").arg(number);
}

TDictCommandBar::TDictCommandBar(QAbstractItemView* grid, bool change_nds, QWidget* parent)
    : QWidget(parent) {
  setObjectName("dictCommandBar");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  for (const CommandDef& def : Commands()) {
    auto* action = new QAction(QString::fromUtf8(def.caption), this);
    action->setToolTip(QString::fromUtf8(def.hint));
    actions_[static_cast<size_t>(def.command)] = action;
    if (!def.keys.empty()) {
      action->setShortcuts(QList<QKeySequence>(def.keys.begin(), def.keys.end()));
      action->setShortcutContext(Qt::WidgetShortcut);
      grid->addAction(action);
    }
    const DictCommand command = def.command;
    connect(action, &QAction::triggered, this, [this, command] { emit triggered(command); });
    row->addWidget(ButtonFor(action, def.button, this));
  }
  action(DictCommand::ChangeNds)->setVisible(change_nds);
  row->addStretch(1);

  auto* label = new QLabel(QStringLiteral("Поис&к:"), this);
  label->setObjectName("lblDictSearch");
  auto* field = new QLineEdit(this);
  field->setObjectName("edtDictSearch");
  field->setMinimumWidth(200);
  label->setBuddy(field);
  row->addWidget(label);
  row->addWidget(field);
  search_ = new TGridSearch(grid, field, parent);

  lblDictCount_ = new QLabel(this);
  lblDictCount_->setObjectName("lblDictCount");
  lblDictCount_->setMinimumWidth(
      lblDictCount_->fontMetrics().horizontalAdvance(RowCountText(9999999, false)));
  lblDictCount_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  row->addWidget(lblDictCount_);
}

QPushButton* TDictCommandBar::button(DictCommand command) const {
  for (const CommandDef& def : Commands())
    if (def.command == command) return findChild<QPushButton*>(QString::fromLatin1(def.button));
  return nullptr;
}

void TDictCommandBar::ShowCount(const TCBTableModel& model) {
  lblDictCount_->setText(RowCountText(model.rowCount(), model.Complete()));
}

}  // namespace ks
