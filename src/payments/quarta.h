// TfmeQuarta: what the payment order and the payment request share over
// the one-line base: one amount with the VAT always contained, the VAT
// sentence NDSSTR, the amount in words, the displays of the payer's and
// the payee's requisites, the bank fields (PAYTYPE, PAYKIND, PAYORD, the
// code PAYCODE), the purpose PURPOSE, the kind's settings ("Настройка
// документа") and the report variables SUMSTR, FORMATSUM, DATEFORMAT,
// PAYDATEFORMAT and NO2NDSIGN. (The request's class chain names the
// one-line base as its own base, as the kinds registry has it.)
//
// The VAT sentence follows the amount and the rate: it is rebuilt after
// either changes outside an update and otherwise keeps what was stored or
// typed, so a loaded document prints the sentence it holds.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "frames/costdoc.h"
#include "payments/paycheck.h"
#include "payments/payrules.h"

namespace ks {

class SettingsImage;

// The kind's settings (section PAYORDER or PAYREQ).
struct PayDocSettings {
  int date_format = 0;                                          // DATEFORMAT, 0-3
  int paydate_format = 0;                                       // PAYDATEFORMAT, 0-3
  int whole_format = 0;                                         // NOKOPFORMAT, 0-1
  int below_rouble = 0;                                         // NORUBFORMAT, 0-1
  std::string no_2nd_sign = "Вторая подпись не предусмотрена";  // NO2NDSIGN
  std::string no_vat_text = "Без НДС";                          // EMPTYNDSSTRING
  bool end_dot = false;                                         // ENDDOT

  // Values out of range read as their defaults.
  static PayDocSettings Load(const SettingsImage& ini, std::string_view section);
  void Save(SettingsImage& ini, std::string_view section) const;
  bool operator==(const PayDocSettings&) const = default;
};

// The setting DEFAULTS/PAYRULES ("Правила заполнения :").
void WritePayRuleSetting(SettingsImage& ini, PayRuleSet set);

// The requisites shown beside a firm: "ИНН x КПП y" and the full name on
// the second line, the bank, the account, БИК and the correspondent
// account. All empty when the firm is not found.
struct PartyDisplay {
  std::string requisites, bank, account, bik, corr_account;
  bool operator==(const PartyDisplay&) const = default;
};

// The list items of "Вид платежа" (any text may be typed).
const std::vector<std::string>& PayTypeItems();

class TfmeQuarta : public TfmeCostDoc {
 public:
  TfmeQuarta(const FrameContext& context, int type);

  void NewDocument() override;
  // The save question, then, when a bank would refuse the document, its
  // findings with the question whether to print it anyway.
  void PreparePrint() override;

  const PayDocSettings& PaySettings() const { return pay_settings_; }
  // OK in "Настройка документа": stores the settings (and the rule set of
  // new documents) and refreshes the amount in words.
  void ApplySettings(const PayDocSettings& settings, PayRuleSet new_documents);

  // What the read-only displays show.
  const std::string& SumWords() const { return words_; }
  const PartyDisplay& PayerDisplay() const { return payer_; }
  const PartyDisplay& PayeeDisplay() const { return payee_; }
  // The amount in figures as printed (FORMATSUM).
  std::string FormattedSum() const;
  // Raised after the displays changed.
  std::function<void()> OnDisplaysChange;

  // What a bank refuses in this document, one Russian line each (the
  // question before printing and "doc check"); empty when nothing.
  std::vector<std::string> Findings() const { return PaymentFindings(Facts()); }

 protected:
  void LoadDocument() override;
  void ValueEdited(std::string_view name) override;
  void CheckValues() const override;
  void RefreshDisplays() override;
  void AddReportVariables(report::ReportVariables& vars) override;

  // The values a new document of the kind starts with under the set.
  virtual NewOrderDefaults NewDefaults(PayRuleSet set) const = 0;
  // What the findings are taken from.
  virtual PaymentFacts Facts() const;
  // The firm's requisites as the displays show them.
  PartyDisplay ReadParty(int64_t firm) const;
  std::string FirmField(int64_t firm, std::string_view field) const;

 private:
  void RefreshParties();
  void RefreshVatSentence();

  PayDocSettings pay_settings_;
  std::string words_;
  PartyDisplay payer_, payee_;
  // The amount and rate the VAT sentence was last taken from.
  double sentence_price_ = 0, sentence_rate_ = 0;
};

}  // namespace ks
