/*
 * Edits and picks the stored texts of one field: the list holds each text's first line, with its
 * uid under Qt::UserRole, and the memo holds the text whose uid is in shown_. An edit stays in the
 * memo until PostPending writes it to the store, which happens before the selection moves, before
 * an add and on OK. Every list rebuild goes through Reload, which ends in ShowCurrent. Each
 * button's work runs under RunGuarded, so a failing store call is reported and the window stays as
 * it was.
 */
#include "forms/widgets/frmtemplates.h"

#include "forms/widgets/guarded.h"
#include "forms/widgets/qtconv.h"
#include "frames/texttemplates.h"
#include "ui_frmtemplates.h"

namespace ks {
namespace {

// Stored texts keep memo line ends (CR LF); the memo shows plain lines.
QString Shown(const std::string& stored) {
  return Q(stored).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
std::string Stored(const QString& shown) {
  return QString(shown).replace(QLatin1Char('\n'), QStringLiteral("\r\n")).toStdString();
}
// The list shows a text's first line.
QString ListCaption(const std::string& stored) { return Shown(stored).section(QLatin1Char('\n'), 0, 0); }

}  // namespace

TfrmTemplates::TfrmTemplates(TextTemplates& templates, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TfrmTemplates>()), templates_(templates) {
  ui_->setupUi(this);
  connect(ui_->btnAdd, &QPushButton::clicked, this, [this] { RunGuarded([this] { AddTemplate(); }); });
  connect(ui_->btnDelete, &QPushButton::clicked, this, [this] { RunGuarded([this] { DeleteTemplate(); }); });
  connect(ui_->btnOK, &QPushButton::clicked, this, &TfrmTemplates::accept);
  connect(ui_->btnCancel, &QPushButton::clicked, this, &TfrmTemplates::reject);
  // When this fires the memo still shows the previous row, so its edit is posted under the old
  // shown_ before ShowCurrent switches shown_ to the new row.
  connect(ui_->grdTemplates, &QListWidget::currentRowChanged, this, [this] {
    RunGuarded([this] {
      PostPending();
      ShowCurrent();
    });
  });
  connect(ui_->grdTemplates, &QListWidget::itemDoubleClicked, this, &TfrmTemplates::accept);
  Reload(0);
}

TfrmTemplates::~TfrmTemplates() = default;

std::optional<std::string> TfrmTemplates::Choose(TextTemplates& templates, QWidget* parent) {
  TfrmTemplates window(templates, parent);
  if (window.exec() != QDialog::Accepted) return std::nullopt;
  return window.Chosen();
}

void TfrmTemplates::Reload(int64_t select) {
  {
    // Signals are blocked while the list is rebuilt, so clearing and reselecting do not run the
    // post-and-show handler; ShowCurrent runs once after the block ends.
    const QSignalBlocker block(ui_->grdTemplates);
    ui_->grdTemplates->clear();
    for (const TextTemplate& t : templates_.List()) {
      auto* item = new QListWidgetItem(ListCaption(t.text), ui_->grdTemplates);
      item->setData(Qt::UserRole, qint64{t.uid});
      if (t.uid == select) ui_->grdTemplates->setCurrentItem(item);
    }
    // When `select` matches no uid (0 after a delete, for example), the first row is chosen; an
    // empty store leaves no current item, so CurrentUid gives 0.
    if (!ui_->grdTemplates->currentItem() && ui_->grdTemplates->count() > 0)
      ui_->grdTemplates->setCurrentRow(0);
  }
  ShowCurrent();
}

int64_t TfrmTemplates::CurrentUid() const {
  const QListWidgetItem* item = ui_->grdTemplates->currentItem();
  return item ? item->data(Qt::UserRole).toLongLong() : 0;
}

void TfrmTemplates::ShowCurrent() {
  shown_ = CurrentUid();
  const QSignalBlocker block(ui_->memTemplate);
  // A uid whose text is gone shows an empty memo. Signals are blocked and the modified flag is
  // cleared, so loading a text never counts as a pending edit.
  ui_->memTemplate->setPlainText(shown_ ? Shown(templates_.Text(shown_).value_or(std::string())) : QString());
  ui_->memTemplate->document()->setModified(false);
  ui_->memTemplate->setEnabled(shown_ != 0);
  ui_->btnDelete->setEnabled(shown_ != 0);
}

void TfrmTemplates::PostPending() {
  // There is nothing to post without a shown text, or when the memo is unchanged since it was
  // shown.
  if (!shown_ || !ui_->memTemplate->document()->isModified()) return;
  const std::string text = Stored(ui_->memTemplate->toPlainText());
  templates_.Update(shown_, text);
  ui_->memTemplate->document()->setModified(false);
  // The caption is refreshed in place rather than through Reload, so the current row stays and no
  // selection signal fires.
  for (int i = 0; i < ui_->grdTemplates->count(); ++i) {
    QListWidgetItem* item = ui_->grdTemplates->item(i);
    if (item->data(Qt::UserRole).toLongLong() == shown_) item->setText(ListCaption(text));
  }
}

void TfrmTemplates::AddTemplate() {
  PostPending();
  // Add returns the new text's uid, which Reload selects so that the memo opens on it.
  const int64_t uid = templates_.Add();
  Reload(uid);
  ui_->memTemplate->setFocus();
  ui_->memTemplate->selectAll();
}

void TfrmTemplates::DeleteTemplate() {
  const int64_t uid = CurrentUid();
  if (!uid) return;
  // The row is kept so that the selection can stay near the deleted item.
  const int row = ui_->grdTemplates->currentRow();
  shown_ = 0;  // the edit of a deleted text is dropped with it
  templates_.Delete(uid);
  Reload(0);
  // Example: deleting row 4 of 5 leaves 4 rows and selects min(4, 3) = 3, the new last row. This
  // goes through currentRowChanged, which shows that row's text.
  if (ui_->grdTemplates->count() > 0)
    ui_->grdTemplates->setCurrentRow(std::min(row, ui_->grdTemplates->count() - 1));
}

void TfrmTemplates::accept() {
  if (!RunGuarded([this] {
        PostPending();
        const int64_t uid = CurrentUid();
        // If posting fails, RunGuarded returns false and the dialog stays open. With no current
        // row, chosen_ is empty, so Choose gives nothing even after OK.
        chosen_ = uid ? templates_.Text(uid) : std::nullopt;
      }))
    return;
  QDialog::accept();
}

}  // namespace ks
