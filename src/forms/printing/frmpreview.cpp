/*
 * Preview window over a PreparedReport it owns. A TPageView inside the scroll area draws the
 * current page at a scale chosen in the zoom box. ShowPage is the single path for navigation from
 * the buttons, the page box and the keys: it clamps the index, then updates the view, the zoom,
 * the page box and the button states. The fitting zooms are recomputed through the event filter
 * whenever the viewport is resized. Printing and page setup go to the shared QtReportBackend;
 * saving goes to the report file helpers.
 */
#include "forms/printing/frmpreview.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>

#include "base/userinterface.h"
#include "forms/printing/pageview.h"
#include "forms/printing/qtreportbackend.h"
#include "forms/printing/savereport.h"
#include "forms/widgets/guarded.h"
#include "render/reportfiles.h"
#include "ui_frmpreview.h"

namespace ks {
namespace {

// Must follow the order of cbxZoom's items, because its current index is compared with these
// values.
enum ZoomItem { kFitWidth, kFitPage, kZoom50, kZoom75, kZoom100, kZoom150, kZoom200 };
// Percent for each ZoomItem index. The two fit entries are 0 because their scale comes from the
// viewport instead.
constexpr int kPercents[] = {0, 0, 50, 75, 100, 150, 200};

}  // namespace

TfrmPreview::TfrmPreview(report::PreparedReport report, QtReportBackend& backend, QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::TfrmPreview>()),
      report_(std::move(report)),
      backend_(backend),
      view_(new TPageView) {
  // view_ has no parent until setWidget below hands it to the scroll area, which then owns it.
  ui_->setupUi(this);
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  if (!report_.title.empty()) setWindowTitle(windowTitle() + " - " + QString::fromStdString(report_.title));
  ui_->scrPage->setWidget(view_);
  ui_->btnFirst->setIcon(style()->standardIcon(QStyle::SP_MediaSkipBackward));
  ui_->btnPrior->setIcon(style()->standardIcon(QStyle::SP_MediaSeekBackward));
  ui_->btnNext->setIcon(style()->standardIcon(QStyle::SP_MediaSeekForward));
  ui_->btnLast->setIcon(style()->standardIcon(QStyle::SP_MediaSkipForward));
  // The maximum is kept at 1 or more, even for a report with no pages.
  ui_->edtPage->setMaximum(qMax(1, PageCount()));
  ui_->lblPages->setText(QStringLiteral("из %1").arg(PageCount()));
  // Set before the connections, so no ApplyZoom runs yet; ShowPage(0) applies it at the end.
  ui_->cbxZoom->setCurrentIndex(kFitWidth);
  // At least 800 × 600 to start with; the tool row's buttons are never cut.
  resize(sizeHint().expandedTo(QSize(800, 600)).expandedTo(minimumSizeHint()));

  connect(ui_->btnFirst, &QToolButton::clicked, this, [this] { ShowPage(0); });
  connect(ui_->btnPrior, &QToolButton::clicked, this, [this] { ShowPage(page_ - 1); });
  connect(ui_->btnNext, &QToolButton::clicked, this, [this] { ShowPage(page_ + 1); });
  connect(ui_->btnLast, &QToolButton::clicked, this, [this] { ShowPage(PageCount() - 1); });
  // The page box counts from 1, ShowPage from 0.
  connect(ui_->edtPage, &QSpinBox::valueChanged, this, [this](int n) { ShowPage(n - 1); });
  connect(ui_->cbxZoom, &QComboBox::currentIndexChanged, this, [this] { ApplyZoom(); });
  connect(ui_->btnPrint, &QPushButton::clicked, this,
          [this] { RunGuarded([this] { backend_.PrintWithDialog(report_, this); }); });
  connect(ui_->btnPageSetup, &QPushButton::clicked, this,
          [this] { RunGuarded([this] { backend_.PageSetup(this); }); });
  connect(ui_->btnSavePdf, &QPushButton::clicked, this, [this] {
    RunGuarded([this] {
      if (const QString path = AskReportFile(report_, ReportFileKind::Pdf); !path.isEmpty()) SavePdf(path);
    });
  });
  connect(ui_->btnSavePng, &QPushButton::clicked, this, [this] {
    RunGuarded([this] {
      if (const QString path = AskReportFile(report_, ReportFileKind::Png); !path.isEmpty()) SavePng(path);
    });
  });
  // The fit is computed from the view's own size, whenever it changes.
  ui_->scrPage->viewport()->installEventFilter(this);
  connect(ui_->btnClose, &QPushButton::clicked, this, &QDialog::accept);
  ShowPage(0);
}

TfrmPreview::~TfrmPreview() = default;

void TfrmPreview::ShowPage(int index) {
  // Without pages the view paints only its background, and the page box and buttons stay as they
  // are.
  if (PageCount() == 0) {
    view_->SetPage(nullptr);
    return;
  }
  // With 5 pages, a request for page 5 after the last one is clamped to 4, and -1 to 0.
  page_ = std::clamp(index, 0, PageCount() - 1);
  view_->SetPage(&report_.pages[static_cast<size_t>(page_)]);
  ApplyZoom();
  {
    // Blocked so that setting the box does not call ShowPage again through valueChanged.
    QSignalBlocker block(ui_->edtPage);
    ui_->edtPage->setValue(page_ + 1);
  }
  ui_->btnFirst->setEnabled(page_ > 0);
  ui_->btnPrior->setEnabled(page_ > 0);
  ui_->btnNext->setEnabled(page_ + 1 < PageCount());
  ui_->btnLast->setEnabled(page_ + 1 < PageCount());
  // Every page change starts at the top of the sheet.
  ui_->scrPage->verticalScrollBar()->setValue(0);
}

void TfrmPreview::ApplyZoom() {
  if (PageCount() == 0) return;
  const report::Page& page = report_.pages[static_cast<size_t>(page_)];
  // Keeps 30 px of the viewport in reserve in each direction, a little more than the view's two 12
  // px margins.
  const QSize room = ui_->scrPage->viewport()->size() - QSize(30, 30);
  const int item = ui_->cbxZoom->currentIndex();
  double scale;
  if (item == kFitWidth) {
    scale = room.width() / page.width;
  } else if (item == kFitPage) {
    scale = std::min(room.width() / page.width, room.height() / page.height);
  } else {
    // At 96 dpi, 100% gives 96 / 25.4 ≈ 3.78 px per mm, the page at its real size. The clamp keeps
    // the index inside the table: -1 becomes 0, whose 0 percent ends at the floor below.
    scale = logicalDpiX() / 25.4 * kPercents[std::clamp(item, 0, static_cast<int>(kZoom200))] / 100.0;
  }
  // A floor of 0.5 px per mm keeps a tiny or empty viewport from giving a zero or negative page
  // size.
  view_->SetScale(std::max(scale, 0.5));
}

bool TfrmPreview::eventFilter(QObject* watched, QEvent* event) {
  // Only the viewport's resizes recompute the zoom; the event still goes on to the default
  // handling.
  if (watched == ui_->scrPage->viewport() && event->type() == QEvent::Resize) ApplyZoom();
  return QDialog::eventFilter(watched, event);
}

double TfrmPreview::Scale() const { return view_->Scale(); }

void TfrmPreview::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    // PageDown and PageUp are always taken. Home and End are taken only with Ctrl; otherwise they
    // fall through to QDialog.
    case Qt::Key_PageDown: ShowPage(page_ + 1); return;
    case Qt::Key_PageUp: ShowPage(page_ - 1); return;
    case Qt::Key_Home:
      if (event->modifiers() & Qt::ControlModifier) return ShowPage(0);
      break;
    case Qt::Key_End:
      if (event->modifiers() & Qt::ControlModifier) return ShowPage(PageCount() - 1);
      break;
    case Qt::Key_P:
      // Ctrl+P goes through the Print button, and so through the printer dialog.
      if (event->modifiers() & Qt::ControlModifier) return ui_->btnPrint->click();
      break;
    default: break;
  }
  QDialog::keyPressEvent(event);
}

void TfrmPreview::SavePdf(const QString& path) { WriteReportPdf(report_, path); }

void TfrmPreview::SavePng(const QString& path) {
  // PNG saves only the page currently shown.
  if (PageCount() > 0) WritePagePng(report_.pages[static_cast<size_t>(page_)], path);
}

}  // namespace ks
