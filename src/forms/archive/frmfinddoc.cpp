/*
 * Runs a document search dialog. The criteria controls are read into a SearchCriteria,
 * FindDocuments fills results_, and ShowResults mirrors results_ into the six-column grid.
 * Clicking a column title sorts results_ and keeps the same document current, and Delete in a
 * lookup combo clears its value. On OK or a double click, done returns the current result row's
 * UID, or -1. The partner lookup depends on the firm: it is disabled, and reset to 0, whenever no
 * firm is chosen.
 */
#include "forms/archive/frmfinddoc.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>

#include "base/date.h"
#include "base/format.h"
#include "base/numtext.h"
#include "forms/widgets/guarded.h"
#include "forms/widgets/qtconv.h"
#include "ui_frmfinddoc.h"

namespace ks {
namespace {

// The grid's column titles, in the order ShowResults fills the cells; a clicked column's index is
// cast straight to SearchColumn.
const char* const kTitles[] = {"Номер", "Дата", "Тип", "Организация", "Партнер", "Сумма"};

}  // namespace

TfrmFindDoc::TfrmFindDoc(TDataModules& modules, const KindRegistry& kinds, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TfrmFindDoc>()), modules_(modules), kinds_(kinds) {
  ui_->setupUi(this);
  // Item data 0 stands for every type; the other items carry their kind's type, which Criteria
  // reads back.
  ui_->cbxType->addItem("Все типы", 0);
  for (const auto& [caption, type] : SearchKindList(kinds_))
    ui_->cbxType->addItem(QString::fromStdString(caption), type);
  const std::pair<TDictComboBox*, const char*> lookups[] = {
      {ui_->lcbFirm, "FIRM"},    {ui_->lcbPeople, "PEOPLE"}, {ui_->lcbGoods, "MODEL"},
      {ui_->lcbGroup, "TGROUP"}, {ui_->lcbUnit, "TVOLUME"},  {ui_->lcbCountry, "COUNTRY"}};
  for (const auto& [combo, table] : lookups) {
    // The filter goes on both the combo and its line edit, since an editable combo's key presses
    // arrive at the line edit.
    combo->installEventFilter(this);
    if (combo->lineEdit()) combo->lineEdit()->installEventFilter(this);
  }
  // A lookup whose table has no list keeps no source. FIRM shows SHRTNAME, PEOPLE shows SCNDNAME,
  // and the other tables show FNAME.
  for (const auto& [combo, table] : lookups)
    if (TCBDataSet* list = modules.dict.lists.ByTable(table))
      combo->SetSource(list, std::string(table) == "FIRM"
                                 ? "SHRTNAME"
                                 : (std::string(table) == "PEOPLE" ? "SCNDNAME" : "FNAME"));
  ui_->lcbPeople->setEnabled(false);
  // Choosing a firm narrows the partner lookup to that firm; a firm of 0 disables the partner
  // lookup and empties it.
  connect(ui_->lcbFirm, &TDictComboBox::valueChanged, this, [this](qint64 firm) {
    ui_->lcbPeople->setEnabled(firm != 0);
    ui_->lcbPeople->SetFirm(firm);
    if (firm == 0) ui_->lcbPeople->SetValue(0);
  });
  ui_->grdResult->setColumnCount(6);
  for (int c = 0; c < 6; ++c) ui_->grdResult->setHorizontalHeaderItem(c, new QTableWidgetItem(kTitles[c]));
  ui_->grdResult->verticalHeader()->hide();
  connect(ui_->grdResult->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmFindDoc::SortBy);
  connect(ui_->grdResult, &QTableWidget::doubleClicked, this, &QDialog::accept);
  connect(ui_->btnFind, &QPushButton::clicked, this, [this] { RunGuarded([this] { Find(); }); });
  connect(ui_->btnGo, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui_->btnClose, &QPushButton::clicked, this, &QDialog::reject);
  // Stays disabled until a search returns rows.
  ui_->btnGo->setEnabled(false);
}

TfrmFindDoc::~TfrmFindDoc() = default;

SearchCriteria TfrmFindDoc::Criteria(bool& matches_nothing) const {
  SearchCriteria c;
  matches_nothing = false;
  c.type = ui_->cbxType->currentData().toInt();
  c.number = ui_->edtNumber->text().trimmed().toStdString();
  // An empty date field leaves that bound unset; a date FromQDate cannot convert becomes 0.
  if (const auto from = ui_->edtFrom->Date()) c.from = FromQDate(*from).value_or(0);
  if (const auto to = ui_->edtTo->Date()) c.to = FromQDate(*to).value_or(0);
  const std::string sum = ui_->edtSum->text().trimmed().toStdString();
  // A sum that does not parse makes the search find nothing rather than ignoring the field; e.g.
  // "12a" gives no results, while an empty field leaves the sum unset.
  if (!sum.empty()) {
    const auto value = ParseFloat(sum);
    if (value)
      c.sum = *value;
    else
      matches_nothing = true;
  }
  c.firm = ui_->lcbFirm->Value();
  // The partner counts only when a firm is chosen.
  c.person = c.firm ? ui_->lcbPeople->Value() : 0;
  c.account = ui_->edtAccount->text().trimmed().toStdString();
  c.model = ui_->lcbGoods->Value();
  c.group = ui_->lcbGroup->Value();
  c.unit = ui_->lcbUnit->Value();
  c.country = ui_->lcbCountry->Value();
  return c;
}

void TfrmFindDoc::Find() {
  bool nothing = false;
  const SearchCriteria c = Criteria(nothing);
  results_.clear();
  // results_ was cleared first, so an unparsable sum shows an empty grid rather than the previous
  // results.
  if (!nothing) results_ = FindDocuments(modules_, kinds_, c);
  ShowResults();
  if (!results_.empty()) {
    // The first result becomes current, so OK has a row to return right away.
    ui_->grdResult->setCurrentCell(0, 0);
    ui_->grdResult->setFocus();
  }
}

void TfrmFindDoc::ShowResults() {
  ui_->grdResult->setRowCount(static_cast<int>(results_.size()));
  for (int r = 0; r < static_cast<int>(results_.size()); ++r) {
    const SearchResult& s = results_[size_t(r)];
    // Dates of 0 or less show blank; the sum is always formatted, zero included.
    const std::string texts[] = {s.strnum,       s.fdate > 0 ? DateToDMY(s.fdate) : "", s.kind, s.firm_name,
                                 s.partner_name, FormatFloat(",0.00", s.fsum)};
    for (int c = 0; c < 6; ++c)
      ui_->grdResult->setItem(r, c, new QTableWidgetItem(QString::fromStdString(texts[c])));
  }
  ui_->btnGo->setEnabled(!results_.empty());
  // Enter goes to the go button when there are results, otherwise to the find button.
  ui_->btnGo->setDefault(!results_.empty());
  ui_->btnFind->setDefault(results_.empty());
}

void TfrmFindDoc::SortBy(int column) {
  const int row = ui_->grdResult->currentRow();
  // The current document is remembered by UID rather than by row, since sorting moves rows; -1
  // when no row is current.
  const int64_t uid = row >= 0 && row < int(results_.size()) ? results_[size_t(row)].uid : -1;
  SortResults(results_, static_cast<SearchColumn>(column));
  ShowResults();
  for (int r = 0; r < int(results_.size()); ++r)
    if (results_[size_t(r)].uid == uid) ui_->grdResult->setCurrentCell(r, 0);
}

bool TfrmFindDoc::eventFilter(QObject* watched, QEvent* event) {
  // Only a plain Delete, with no modifiers, clears a lookup.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete &&
      static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
    for (TDictComboBox* combo : {ui_->lcbFirm, ui_->lcbPeople, ui_->lcbGoods, ui_->lcbGroup, ui_->lcbUnit,
                                 ui_->lcbCountry})
      if (watched == combo || watched == combo->lineEdit()) {
        combo->SetValue(0);
        // The key is consumed, so the line edit does not also handle it.
        return true;
      }
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmFindDoc::done(int code) {
  result_ = -1;
  const int row = ui_->grdResult->currentRow();
  // A reject, or no current row within results_, leaves -1.
  if (code == QDialog::Accepted && row >= 0 && row < int(results_.size()))
    result_ = results_[size_t(row)].uid;
  QDialog::done(code);
}

}  // namespace ks
