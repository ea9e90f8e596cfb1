// TfmeGoods: the archive's "Товары" tab of goods kinds. "Документ :" offers
// the documents of the folder last shown, straight from that folder's lazy
// grid model; the grid lists the chosen document's stored goods lines.
#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "archive/goodscopy.h"

namespace Ui {
class TfmeGoods;
}

namespace ks {

class TfmeArchive;

class TfmeGoods : public QWidget {
  Q_OBJECT

 public:
  explicit TfmeGoods(TDataModules& modules, QWidget* parent = nullptr);
  ~TfmeGoods() override;

  // Offers the documents of `frame` and chooses its current one.
  void ShowFolder(TfmeArchive& frame);
  // Chooses the document at `row` of the drop-down (-1: none) and lists its lines.
  void ChooseRow(int row);
  int64_t Document() const { return doc_; }

 private:
  std::unique_ptr<Ui::TfmeGoods> ui_;
  TDataModules& modules_;
  TfmeArchive* frame_ = nullptr;
  int64_t doc_ = 0;
};

}  // namespace ks
