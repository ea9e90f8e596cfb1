// The views of the tax wizard's pages: one frame (TfmeTaxPage.ui) whose
// editors each page shows as it needs them, the explanation of the field
// above and the preview of the payment order's fields (TfmePayFields)
// below; the dialog of a code of the code dictionaries; and the window
// the payment order's tax-codes button opens.
#pragma once

#include <QDialog>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "forms/service/frmwizard.h"
#include "payments/taxwizard.h"

namespace Ui {
class TfmeTaxPage;
class TfrmTaxCode;
}  // namespace Ui

class QComboBox;

namespace ks {

class TDataModules;

class TfmeTaxPageView : public TWizardPageView {
  Q_OBJECT

 public:
  TfmeTaxPageView(TfmeTaxPage& page, QWidget* parent = nullptr);
  ~TfmeTaxPageView() override;
  void Refresh() override;

 private:
  void Connect();
  void ShowEditors();
  void ShowPreview();
  void ListChosen(int index);
  void DateChanged();
  void AddCode();
  void EditCode();
  void DeleteCode();

  std::unique_ptr<Ui::TfmeTaxPage> ui_;
  TfmeTaxPage& page_;
  std::vector<int64_t> code_uids_;  // the rows of cmbCode
};

// "Код :" and "Примечание :" of a budget classification or OKATO/OKTMO code.
class TfrmTaxCode : public QDialog {
  Q_OBJECT

 public:
  TfrmTaxCode(const std::string& caption, const std::string& code, const std::string& note,
              QWidget* parent = nullptr);
  ~TfrmTaxCode() override;
  std::string Code() const;
  std::string Note() const;

 private:
  std::unique_ptr<Ui::TfrmTaxCode> ui_;
};

// The views of the tax pages for TfrmWizard.
WizardViewFactory TaxPageViews();

// The tax wizard's window for a payment order: `values` hold "Rules"
// ("2008"/"2026"; absent: the setting) and receive the answers (ClassCode
// .. PayKind, under today's rules State and PayCode, the payee's
// requisites of the single tax payment) when it finishes. True then.
bool RunTaxWizardWindow(std::map<std::string, std::string>& values, TDataModules& modules,
                        SettingsImage& settings, QWidget* parent);

}  // namespace ks
