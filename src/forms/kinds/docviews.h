// The Qt views of the document kinds: for each kind (by its type code) a
// factory that makes the widget of the kind's own controls from its .ui
// file (forms/kinds/<kind>/). Its widgets carry the ControlField property;
// the frame view (forms/widgets/fmedocview.h) puts it under the common
// controls and binds every bound widget to the kind's core frame.
//
// Adding a kind's view: its .ui in forms/kinds/<kind>/ and one line in
// RegisterDocViews: views.Register(<type>, MakeView<Ui::TfmeXxx>).
#pragma once

#include <QWidget>
#include <functional>
#include <vector>

namespace ks {

class TfmeDoc;

// Makes the kind's widget (a child of `parent`).
using DocViewFactory = std::function<QWidget*(QWidget* parent)>;
// The kind's setup dialog ("Настройка документа"); true after OK.
using DocSetupDialog = std::function<bool(TfmeDoc& frame, QWidget* parent)>;

struct DocView {
  int type = 0;
  DocViewFactory create;
  DocSetupDialog setup;  // empty: the kind has none
};

class DocViewRegistry {
 public:
  // Registers or replaces a kind's view.
  void Register(int type, DocViewFactory create, DocSetupDialog setup = {});
  const DocView* Find(int type) const;
  void Clear() { views_.clear(); }

 private:
  std::vector<DocView> views_;
};

// A widget laid out by a Designer form class (Ui::...), which it keeps.
template <class Form>
class TFormView : public QWidget {
 public:
  explicit TFormView(QWidget* parent) : QWidget(parent) { form.setupUi(this); }
  Form form;
};

// The factory of a kind whose view is its .ui form alone.
template <class Form>
QWidget* MakeView(QWidget* parent) {
  return new TFormView<Form>(parent);
}

// The program's registry.
DocViewRegistry& DocViews();
// The views of the program's kinds, one line each (called from main).
void RegisterDocViews(DocViewRegistry& views);
// The windows the kinds' buttons open (the payment order's tax wizard and
// budget lines), called from main; tests put their own in their place.
void RegisterKindWindows();

}  // namespace ks
