/*
 * Fills the "Товары" tab. The drop-down is bound to the lazy model of the folder frame last passed
 * to ShowFolder. Choosing a row, by the user or through ShowFolder, reads that row's UID and
 * rebuilds the goods grid from that document's stored goods lines. Until ShowFolder has run, doc_
 * stays 0 for any row.
 */
#include "forms/archive/fmegoods.h"

#include "base/format.h"
#include "forms/archive/fmearchive.h"
#include "forms/widgets/cbtablemodel.h"
#include "forms/widgets/guarded.h"
#include "ui_fmegoods.h"

namespace ks {
namespace {

// Builds a right-aligned cell whose text is the value formatted with the given picture; the grid
// owns the item once it is set.
QTableWidgetItem* NumberItem(double value, const char* picture) {
  auto* item = new QTableWidgetItem(QString::fromStdString(FormatFloat(picture, value)));
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

}  // namespace

TfmeGoods::TfmeGoods(TDataModules& modules, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TfmeGoods>()), modules_(modules) {
  ui_->setupUi(this);
  connect(ui_->cbxDoc, qOverload<int>(&QComboBox::activated), this,
          [this](int row) { RunGuarded([this, row] { ChooseRow(row); }); });
}

TfmeGoods::~TfmeGoods() = default;

void TfmeGoods::ShowFolder(TfmeArchive& frame) {
  frame_ = &frame;
  // The drop-down reads the folder's own lazy model: no list of its own.
  ui_->cbxDoc->setModel(&frame.model());
  // A folder without an STRNUM column gives -1, so the drop-down shows column 0 instead.
  ui_->cbxDoc->setModelColumn(std::max(0, frame.ColumnOf("STRNUM")));
  ChooseRow(frame.CurrentRow());
}

void TfmeGoods::ChooseRow(int row) {
  doc_ = 0;
  if (frame_ && row >= 0) doc_ = frame_->model().FieldValueAt(row, "UID").AsInt();
  // A row whose UID is not positive clears the drop-down's selection, but the lookup below still
  // runs with that UID.
  ui_->cbxDoc->setCurrentIndex(doc_ > 0 ? row : -1);
  const std::vector<GoodsLine> lines = ListGoodsLines(modules_, doc_);
  QTableWidget& grid = *ui_->grdGoods;
  grid.setRowCount(static_cast<int>(lines.size()));
  for (int r = 0; r < grid.rowCount(); ++r) {
    const GoodsLine& line = lines[size_t(r)];
    grid.setItem(r, 0, new QTableWidgetItem(QString::fromStdString(line.name)));
    grid.setItem(r, 1, NumberItem(line.count, ",0.###"));
    grid.setItem(r, 2, new QTableWidgetItem(QString::fromStdString(line.unit)));
    grid.setItem(r, 3, NumberItem(line.price, ",0.00"));
  }
}

}  // namespace ks
