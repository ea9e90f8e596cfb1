/*
 * Makes a document tab's frame and view on demand and frees them again. EnsureFrame needs a ready
 * host, a frame for the kind and a view entry with a create function; it then swaps the caption
 * label for the view and forwards the frame's modified flag as modifiedChanged. FreeFrame undoes
 * this, and the destructor calls it.
 */
#include "forms/main/docsheet.h"

#include <QLabel>
#include <QVBoxLayout>

#include "forms/kinds/docviews.h"
#include "forms/widgets/fmedocview.h"
#include "forms/widgets/qtconv.h"
#include "frames/docframe.h"
#include "frames/frameregistry.h"

namespace ks {

TDocSheet::TDocSheet(const DocKind& kind, const DocumentHost& host, QWidget* parent)
    : QWidget(parent), kind_(kind), host_(host), caption_(new QLabel(Q(kind.full_caption), this)) {
  setObjectName(Q("sht" + kind.settings_key));
  auto* layout = new QVBoxLayout(this);
  caption_->setAlignment(Qt::AlignCenter);
  QFont f = caption_->font();
  // The caption is 1.5 times the default size, so 9 points becomes 13.5.
  f.setPointSizeF(f.pointSizeF() * 1.5);
  caption_->setFont(f);
  layout->addWidget(caption_);
}

TDocSheet::~TDocSheet() { FreeFrame(); }

const DocView* TDocSheet::viewClass() const { return host_.views ? host_.views->Find(kind_.type) : nullptr; }

bool TDocSheet::HasFrameClass() const {
  return host_.Ready() && host_.frames->HasFrame(kind_.type) && viewClass() && viewClass()->create;
}

bool TDocSheet::Modified() const { return frame_ && frame_->Modified(); }

bool TDocSheet::EnsureFrame(bool open_initial) {
  if (frame_) return true;
  if (!HasFrameClass()) return false;
  std::unique_ptr<TfmeDoc> frame = host_.frames->Create(kind_.type, host_.context());
  auto* view = new TfmeDocView(*frame, host_.context().modules, viewClass()->create(nullptr), this);
  view->setObjectName(Q("DocumentFrame_" + frame->ClassName()));
  frame_ = std::move(frame);
  view_ = view;
  caption_->hide();
  layout()->addWidget(view_);
  frame_->OnModifiedChange = [this](bool modified) { emit modifiedChanged(modified); };
  if (open_initial) {
    try {
      // When opening the first document throws, the frame gets a new document and the exception
      // goes on to the caller; frame and view stay, so a later EnsureFrame returns true at once.
      frame_->OpenInitial();
    } catch (...) {
      frame_->NewDocument();  // the tab still shows a document to work on
      throw;
    }
  }
  return true;
}

void TDocSheet::FreeFrame() {
  if (!frame_) return;
  // The flag is read before teardown, and the callback is reset so the teardown reports nothing;
  // listeners then get false once if the tab showed changes.
  const bool was_modified = frame_->Modified();
  frame_->OnModifiedChange = nullptr;
  delete view_;  // the view lets go of the frame before the frame goes
  view_ = nullptr;
  frame_.reset();
  caption_->show();
  if (was_modified) emit modifiedChanged(false);
}

}  // namespace ks
