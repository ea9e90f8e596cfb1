// The preview window: the prepared report page by page, with zoom, page
// navigation, printing and saving as PDF or PNG.
#pragma once

#include <QDialog>

#include <memory>

#include "printing/report/pagemodel.h"

namespace Ui {
class TfrmPreview;
}

namespace ks {

class QtReportBackend;
class TPageView;

class TfrmPreview : public QDialog {
  Q_OBJECT

 public:
  TfrmPreview(report::PreparedReport report, QtReportBackend& backend, QWidget* parent = nullptr);
  ~TfrmPreview() override;

  int PageIndex() const { return page_; }
  int PageCount() const { return static_cast<int>(report_.pages.size()); }
  void ShowPage(int index);
  void SavePdf(const QString& path);
  void SavePng(const QString& path);
  // Pixels per millimetre of the page as shown.
  double Scale() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ApplyZoom();

  std::unique_ptr<Ui::TfrmPreview> ui_;
  report::PreparedReport report_;
  QtReportBackend& backend_;
  TPageView* view_;
  int page_ = 0;
};

}  // namespace ks
