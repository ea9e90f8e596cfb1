// The tax-payment wizard ("Формирование налоговых кодов") as core pages
// over the generic wizard: it builds the tax fields of a payment order from
// lists and the code dictionaries, shows a preview of the seven fields on
// every page and remembers its answers (section PAYWIZARD).
//
// Older rules: code, OKATO, basis, period or date, document number and
// date, payment type. Today's rules start with the single tax payment
// (fields and payee's requisites from the rule set) or lead another
// budget payment through status and UIN, code, OKTMO, basis, period or
// date, number and date; field 110 stays empty.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/settings.h"
#include "payments/payrules.h"
#include "payments/taxcodes.h"
#include "payments/taxvalues.h"
#include "payments/wizard/wizard.h"

namespace ks {

class TCBDataSet;

// The remembered answers; indexes are those of the rule set's lists.
struct TaxWizardState {
  int64_t class_code = 0, okat_code = 0;  // UIDs
  int base = 0, phase = 1, number = 1, year = 2000;
  double period_date = 0, doc_date = 0;
  std::string num = "0";
  int pay_kind = 0;

  // Absent keys: the current month and year, today for the dates.
  static TaxWizardState Load(const SettingsImage& settings);
  void Save(SettingsImage& settings) const;
};

enum class TaxPageId { Kind, Status, ClassCode, Okato, Base, Period, Date, Num, DocDate, PayKind };

struct TaxWizardContext {
  PayRuleSet rules = PayRuleSet::Y2026;
  SettingsImage* settings = nullptr;  // the remembered state; none: kept for this run only
  TCBDataSet* class_codes = nullptr;  // CLASCODE drop-down object; none: no codes
  TCBDataSet* okat_codes = nullptr;   // OKATCODE
};

class TksTaxWizard {
 public:
  explicit TksTaxWizard(TaxWizardContext context);
  TksTaxWizard(const TksTaxWizard&) = delete;
  TksTaxWizard& operator=(const TksTaxWizard&) = delete;

  const WizardPageClass& FirstPage() const;
  const WizardPageClass& Page(TaxPageId id) const;
  PayRuleSet Rules() const { return context_.rules; }
  const PayRuleData& Data() const { return PayRules(context_.rules); }

  TaxWizardState& State() { return state_; }
  void SaveState();
  TksTaxCodes ClassCodes() const { return TksTaxCodes(context_.class_codes); }
  TksTaxCodes OkatCodes() const { return TksTaxCodes(context_.okat_codes); }

  // Today's rules: the choices of the first pages (kept for the run).
  bool enp = true, payee = true;
  std::string status = "01", uin = "0";

  // The answers of the state and choices; the values of the first `shown` fields.
  TaxAnswers Answers() const;
  TaxValues Preview(int shown) const;

 private:
  TaxWizardContext context_;
  TaxWizardState state_;
  std::vector<std::unique_ptr<WizardPageClass>> classes_;  // by TaxPageId
};

// The pages, each with what its window shows and edits.
class TfmeTaxPage : public TfmeWizardPage {
 public:
  TfmeTaxPage(IksWizard& wizard, TksVarList& params, TksTaxWizard& tax, TaxPageId id, int shown);
  TaxPageId Id() const { return id_; }
  std::string Title() const override { return "Формирование налоговых кодов"; }
  // The label of the page's field ("Основание платежа :").
  virtual std::string Caption() const = 0;
  // What the rules say about the page's field.
  std::string Explanation() const;
  // The preview (TfmePayFields): fields of this page and earlier ones.
  TaxValues Preview() const { return tax_.Preview(shown_); }
  const WizardPageClass* Next(TaxPageId id) const { return &tax_.Page(id); }

 protected:
  // The state changed: remember it and refresh the window.
  void Changed();
  TksTaxWizard& tax_;

 private:
  TaxPageId id_;
  int shown_;
};

// Today's rules, first page: the single tax payment or another one.
class TwzrPayKind : public TfmeTaxPage {
 public:
  TwzrPayKind(IksWizard& w, TksVarList& p, TksTaxWizard& t) : TfmeTaxPage(w, p, t, TaxPageId::Kind, 0) {}
  std::string Caption() const override { return "Единый налоговый платеж"; }
  const WizardPageClass* NextPage() const override;
  void StorePage() override;
  bool Enp() const { return tax_.enp; }
  void SetEnp(bool on);
  bool Payee() const { return tax_.payee; }
  void SetPayee(bool on);
  TaxValues EnpPreview() const;
};

// Today's rules, another budget payment: the status (101) and the UIN (22).
class TwzrPayStatus : public TfmeTaxPage {
 public:
  TwzrPayStatus(IksWizard& w, TksVarList& p, TksTaxWizard& t) : TfmeTaxPage(w, p, t, TaxPageId::Status, 0) {}
  std::string Caption() const override { return "Статус плательщика :"; }
  const WizardPageClass* NextPage() const override { return Next(TaxPageId::ClassCode); }
  void InitPage() override { uin_ = tax_.uin; }
  void StorePage() override;
  std::vector<std::string> Items() const;
  int Index() const;
  void SetIndex(int index);
  const std::string& Uin() const { return uin_; }
  void SetUin(const std::string& text);

 private:
  std::string uin_;
};

// A code of a dictionary: budget classification (104) or OKATO/OKTMO (105).
class TwzrPayCode : public TfmeTaxPage {
 public:
  TwzrPayCode(IksWizard& w, TksVarList& p, TksTaxWizard& t, TaxPageId id);
  std::string Caption() const override;
  const WizardPageClass* NextPage() const override;
  void InitPage() override;
  void StorePage() override;
  // The edit dialog's captions.
  std::string AddCaption() const;
  std::string EditCaption() const;

  std::vector<TaxCode> Rows() const { return Codes().Rows(); }
  int64_t Selected() const;
  void Select(int64_t uid);
  // The chosen code's note.
  std::string Note() const;
  // Add and edit choose the row; delete chooses the table's current row.
  int64_t Add(const std::string& code, const std::string& note);
  void Edit(int64_t uid, const std::string& code, const std::string& note);
  bool Delete(int64_t uid);

 private:
  TksTaxCodes Codes() const;
  int64_t& Uid() const;
};

class TwzrPayBase : public TfmeTaxPage {
 public:
  TwzrPayBase(IksWizard& w, TksVarList& p, TksTaxWizard& t) : TfmeTaxPage(w, p, t, TaxPageId::Base, 3) {}
  std::string Caption() const override { return "Основание платежа :"; }
  const WizardPageClass* NextPage() const override;
  void InitPage() override;
  void StorePage() override;
  std::vector<std::string> Items() const;
  int Index() const { return tax_.State().base; }
  void SetIndex(int index);
};

class TwzrPayPeriod : public TfmeTaxPage {
 public:
  TwzrPayPeriod(IksWizard& w, TksVarList& p, TksTaxWizard& t) : TfmeTaxPage(w, p, t, TaxPageId::Period, 4) {}
  std::string Caption() const override { return "Налоговый период :"; }
  const WizardPageClass* NextPage() const override { return Next(TaxPageId::Num); }
  void InitPage() override;
  // A year that is not a number: "Неверно указан год", the page stays.
  void StorePage() override;
  std::vector<std::string> Phases() const;
  int Phase() const { return tax_.State().phase; }
  void SetPhase(int index);
  // The numbers the chosen period code offers, and the chosen one's index.
  std::vector<std::string> Numbers() const;
  int NumberIndex() const;
  void SetNumberIndex(int index);
  std::vector<std::string> Years() const;
  const std::string& YearText() const { return year_; }
  // Any typed year; a number is remembered at once.
  void SetYearText(const std::string& text);

 private:
  void ClampNumber();
  std::string year_;
};

class TwzrPayDate : public TfmeTaxPage {
 public:
  TwzrPayDate(IksWizard& w, TksVarList& p, TksTaxWizard& t) : TfmeTaxPage(w, p, t, TaxPageId::Date, 4) {}
  std::string Caption() const override { return "Налоговый период :"; }
  const WizardPageClass* NextPage() const override { return Next(TaxPageId::Num); }
  bool Enabled() const;
  double Date() const { return Enabled() ? tax_.State().period_date : 0; }
  void SetDate(double serial);
};

class TwzrPayNum : public TfmeTaxPage {
 public:
  TwzrPayNum(IksWizard& w, TksVarList& p, TksTaxWizard& t) : TfmeTaxPage(w, p, t, TaxPageId::Num, 5) {}
  std::string Caption() const override { return "Номер документа :"; }
  const WizardPageClass* NextPage() const override { return Next(TaxPageId::DocDate); }
  // For bases whose number is "0" the edit shows "0" and is disabled.
  bool Enabled() const;
  std::string Text() const { return Enabled() ? tax_.State().num : "0"; }
  void SetText(const std::string& text);
};

class TwzrPayDocDate : public TfmeTaxPage {
 public:
  TwzrPayDocDate(IksWizard& w, TksVarList& p, TksTaxWizard& t)
      : TfmeTaxPage(w, p, t, TaxPageId::DocDate, 6) {}
  std::string Caption() const override { return "Дата документа :"; }
  // Under today's rules field 110 stays empty: this is the last page.
  const WizardPageClass* NextPage() const override;
  void StorePage() override;
  double Date() const { return tax_.State().doc_date; }
  void SetDate(double serial);
};

class TwzrPayPayKind : public TfmeTaxPage {
 public:
  TwzrPayPayKind(IksWizard& w, TksVarList& p, TksTaxWizard& t)
      : TfmeTaxPage(w, p, t, TaxPageId::PayKind, kAllTaxFields) {}
  std::string Caption() const override { return "Тип платежа :"; }
  const WizardPageClass* NextPage() const override { return nullptr; }
  void InitPage() override;
  void StorePage() override;
  std::vector<std::string> Items() const;
  int Index() const { return tax_.State().pay_kind; }
  void SetIndex(int index);
};

}  // namespace ks
