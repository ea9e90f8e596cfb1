// A widget showing one page of a prepared report as a white sheet at a
// zoom factor, for the preview window's scroll area.
#pragma once

#include <QWidget>

#include "printing/report/pagemodel.h"
#include "render/pagepainter.h"

namespace ks {

class TPageView : public QWidget {
 public:
  explicit TPageView(QWidget* parent = nullptr);

  void SetPage(const report::Page* page);
  // Screen pixels per millimetre.
  void SetScale(double pixels_per_mm);
  double Scale() const { return scale_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  static constexpr int kMargin = 12;  // grey border around the sheet, px
  QRectF SheetRect() const;

  const report::Page* page_ = nullptr;
  double scale_ = 3;
  PagePainter painter_;
};

}  // namespace ks
