// TDocSheet: the tab of one document kind. At its first activation it
// makes the kind's core frame (the frame registry's factory) and its view
// (the view registry's, under the common controls), named "DocumentFrame_"
// + the frame's class name, and opens the tab's first document. A kind
// without a frame or a view keeps its caption page. The frame lives until
// it is freed (the database closed) or the tab goes; freeing writes its
// settings (LASTOPEN).
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "documents/kinds.h"
#include "frames/framecontext.h"

class QLabel;

namespace ks {

class DocViewRegistry;
class FrameRegistry;
class TfmeDoc;
class TfmeDocView;
struct DocView;

// What the document tabs make their frames with; without it every tab
// keeps its caption page.
struct DocumentHost {
  const FrameRegistry* frames = nullptr;
  const DocViewRegistry* views = nullptr;
  std::function<FrameContext()> context;
  bool Ready() const { return frames && views && context; }
};

class TDocSheet : public QWidget {
  Q_OBJECT

 public:
  TDocSheet(const DocKind& kind, const DocumentHost& host, QWidget* parent);
  ~TDocSheet() override;

  const DocKind& kind() const { return kind_; }
  // Whether the kind has a frame and a view.
  bool HasFrameClass() const;
  TfmeDoc* frame() const { return frame_.get(); }
  TfmeDocView* view() const { return view_; }
  // The kind's view entry (its setup dialog), or nullptr.
  const DocView* viewClass() const;

  // Makes the frame and its view when the tab has none; a new frame opens
  // its first document when `open_initial`. False for a kind without one.
  bool EnsureFrame(bool open_initial = true);
  // Frees the frame; the caption page comes back.
  void FreeFrame();
  bool Modified() const;

 signals:
  void modifiedChanged(bool modified);

 private:
  const DocKind& kind_;
  const DocumentHost& host_;
  QLabel* caption_;
  std::unique_ptr<TfmeDoc> frame_;
  TfmeDocView* view_ = nullptr;
};

}  // namespace ks
