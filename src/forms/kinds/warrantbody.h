// The kind widget of a cash order: its .ui form, and the wiring of what the
// generic ControlField binding does not cover, once the widget sits in its
// frame view: the VAT rate edit edtNDS and the buttons rbtAllocNDS /
// rbtAddNDS, the currency drop-down lcbCurrency (its fixed first entry
// "р."), the person drop-down lcbPeople (the partner's people, enabled
// only with a partner), and for the receipt order the amount edits'
// colour (SOLID) and the read-only displays.
#pragma once

#include <QWidget>

namespace ks {

class TfmeWarrant;

class TWarrantBody : public QWidget {
  Q_OBJECT

 public:
  explicit TWarrantBody(QWidget* parent = nullptr);
  ~TWarrantBody() override;

 protected:
  bool event(QEvent* e) override;
  // Connects the widgets to the frame (once).
  virtual void Attach(TfmeWarrant& frame);
  void ShowCost();
  void ShowPerson(bool enabled);

  TfmeWarrant* frame_ = nullptr;
  bool attach_posted_ = false;
};

// A cash order's widget laid out by its Designer form class.
template <class Form>
class TWarrantView : public TWarrantBody {
 public:
  explicit TWarrantView(QWidget* parent) : TWarrantBody(parent) { form.setupUi(this); }
  Form form;
};

// The receipt order's widget: the displays and the SOLID colours besides.
class TInWarrantBody : public TWarrantBody {
  Q_OBJECT

 public:
  explicit TInWarrantBody(QWidget* parent = nullptr);
  ~TInWarrantBody() override;

 protected:
  void Attach(TfmeWarrant& frame) override;

 private:
  void ShowDisplays();
  void ShowSolid(bool solid);
};

QWidget* MakeInWarrantView(QWidget* parent);
QWidget* MakeOutWarrantView(QWidget* parent);

}  // namespace ks
