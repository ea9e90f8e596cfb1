// TfmeDocView: the view of a document frame. The common controls (number
// with its button, date, own firm, partner, "НСП" with its rate, the
// currency controls) stand above the kind's own widget; every widget of
// both that carries a ControlField takes the place of the frame's value of
// that name, and a change the user makes reaches the frame (which marks
// itself modified and recalculates).
//
// Lookups of the kind's widget get their table from the frame's value
// (its lookup table). A button with the property TemplatesFor = <field>
// opens "Шаблоны" for that field; the chosen text replaces the field's.
// The currency controls are hidden while the currency dictionary is empty,
// the currency menu while it holds one currency.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

class QAbstractButton;

namespace Ui {
class TfmeDocView;
}

namespace ks {

class TDataModules;
class TfmeDoc;

inline constexpr const char* kTemplatesForProperty = "TemplatesFor";

class TfmeDocView : public QWidget {
  Q_OBJECT

 public:
  // `body` (the kind's widget, may be null) becomes a child of the view.
  TfmeDocView(TfmeDoc& frame, TDataModules& modules, QWidget* body, QWidget* parent = nullptr);
  ~TfmeDocView() override;

  TfmeDoc& frame() const { return frame_; }
  QWidget* body() const { return body_; }

  // "Шаблоны" of a field of the kind.
  void ChooseTemplate(const QString& field);
  // The sum's controls from the sum.
  void RefreshSum();
  void ShowCurrencyControls(bool shown);

 private:
  void SetUpLookups();
  void BindControls();
  void ConnectSumControls();
  void FillCurrencyMenu();
  void ApplyNSP();

  std::unique_ptr<Ui::TfmeDocView> ui_;
  TfmeDoc& frame_;
  TDataModules& modules_;
  QWidget* body_;
};

// A kind's own body widget is made by the view's .ui before the view hooks
// its frame. On the body's ParentChange event this posts, once, a call that
// hands `attach` the frame of the view the body sits in; `posted` is the
// body's flag, cleared again when no view holds the body yet.
void AttachToFrameView(QWidget* body, bool& posted, std::function<void(TfmeDoc&)> attach);

}  // namespace ks
