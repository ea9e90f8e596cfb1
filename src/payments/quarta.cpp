/*
 * Implements the frame the payment order and request share, on top of TfmeCostDoc, along with the
 * kind's settings kept in a settings section. The frame caches what its displays show: the amount
 * in words, the payer's and payee's requisites and the VAT sentence. NewDocument, LoadDocument,
 * edits of FIRM or PARTNER and ApplySettings refresh these caches and raise OnDisplaysChange.
 * sentence_price_ and sentence_rate_ hold the inputs of the last VAT sentence, so the sentence is
 * rebuilt only after one of them changes. The report variables and the findings shown before
 * printing read the caches, the settings and the firms' dictionary fields.
 */
#include "payments/quarta.h"

#include <cmath>

#include "base/errors.h"
#include "base/keytext.h"
#include "base/rucase.h"
#include "base/settings.h"
#include "base/userinterface.h"
#include "dictionaries/lookup.h"
#include "money/currencytable.h"
#include "money/roundmoney.h"
#include "payments/paysum.h"
#include "printing/report/reportvariables.h"
#include "storage/datamodules.h"

namespace ks {
namespace {

constexpr const char* kRequisiteValues[] = {"PAYKIND", "PAYORD", "PAYCODE"};

// An index outside the list falls back to 0. DATEFORMAT 7 with four pictures reads as 0, which
// keeps the later kPayDateFormats lookups in range.
int IndexIn(int64_t value, int count) { return value >= 0 && value < count ? static_cast<int>(value) : 0; }

}  // namespace

// --- Settings ---------------------------------------------------------------------------

PayDocSettings PayDocSettings::Load(const SettingsImage& ini, std::string_view section) {
  PayDocSettings s;
  s.date_format = IndexIn(ini.ReadInteger(section, "DATEFORMAT", 0), int(kPayDateFormats.size()));
  s.paydate_format = IndexIn(ini.ReadInteger(section, "PAYDATEFORMAT", 0), int(kPayDateFormats.size()));
  s.whole_format = IndexIn(ini.ReadInteger(section, "NOKOPFORMAT", 0), int(kWholeSumMasks.size()));
  s.below_rouble = IndexIn(ini.ReadInteger(section, "NORUBFORMAT", 0), int(kBelowRoubleMasks.size()));
  // The struct's defaults are the fallbacks when a key is absent.
  s.no_2nd_sign = ini.ReadString(section, "NO2NDSIGN", s.no_2nd_sign);
  s.no_vat_text = ini.ReadString(section, "EMPTYNDSSTRING", s.no_vat_text);
  s.end_dot = ini.ReadBool(section, "ENDDOT", false);
  return s;
}

void PayDocSettings::Save(SettingsImage& ini, std::string_view section) const {
  ini.WriteInteger(section, "DATEFORMAT", date_format);
  ini.WriteInteger(section, "PAYDATEFORMAT", paydate_format);
  ini.WriteInteger(section, "NOKOPFORMAT", whole_format);
  ini.WriteInteger(section, "NORUBFORMAT", below_rouble);
  ini.WriteString(section, "NO2NDSIGN", no_2nd_sign);
  ini.WriteString(section, "EMPTYNDSSTRING", no_vat_text);
  ini.WriteBool(section, "ENDDOT", end_dot);
}

void WritePayRuleSetting(SettingsImage& ini, PayRuleSet set) {
  ini.WriteString("DEFAULTS", "PAYRULES", PayRuleSetName(set));
}

const std::vector<std::string>& PayTypeItems() {
  static const std::vector<std::string> kItems = {"Почтой",  "Телеграфом",  "Электронно",
                                                  "Срочный", "По договору", "Клиринг"};
  return kItems;
}

// --- The frame --------------------------------------------------------------------------

TfmeQuarta::TfmeQuarta(const FrameContext& context, int type)
    : TfmeCostDoc(context, type, VatSignMode::Contained),
      pay_settings_(PayDocSettings::Load(context.settings, Kind().settings_key)) {
  AddValue(ControlKind::Memo, "PURPOSE");
  AddValue(ControlKind::Edit, "NDSSTR");
  AddValue(ControlKind::Edit, "PAYTYPE", {}, PayTypeItems());
  for (const char* name : kRequisiteValues) AddValue(ControlKind::Edit, name);
}

void TfmeQuarta::NewDocument() {
  TfmeCostDoc::NewDocument();
  // The rule set is read from DEFAULTS/PAYRULES on each new document, so a set stored by
  // ApplySettings applies to the next new document.
  const NewOrderDefaults defaults = NewDefaults(DefaultPayRuleSet(Context().settings));
  // RefreshVatSentence does nothing while Updating() is true, so these defaults do not start a
  // sentence rebuild.
  BeginUpdate();
  SetValue("PURPOSE", Value());
  SetValue("NDSSTR", Value());
  SetValue("PAYTYPE", TextGiven(defaults.paytype));
  SetValue("PAYKIND", TextGiven(defaults.paykind));
  SetValue("PAYORD", TextGiven(defaults.payord));
  SetValue("PAYCODE", Value());
  EndUpdate();
  // Recording the current amount and rate keeps the empty NDSSTR until one of them actually
  // changes.
  sentence_price_ = Cost().Price();
  sentence_rate_ = Cost().Rate();
  RefreshParties();
  // Cleared last, so the defaults set above do not count as an edit.
  SetModified(false);
}

void TfmeQuarta::ApplySettings(const PayDocSettings& settings, PayRuleSet new_documents) {
  pay_settings_ = settings;
  pay_settings_.Save(Context().settings, Kind().settings_key);
  WritePayRuleSetting(Context().settings, new_documents);
  RefreshDisplays();
  if (OnDisplaysChange) OnDisplaysChange();
}

void TfmeQuarta::LoadDocument() {
  TfmeCostDoc::LoadDocument();
  // The VAT is always contained, whatever the row holds.
  if (Cost().Rate() > 0) {
    // A positive stored rate is rewritten as the negative percent of contained VAT (0.18 becomes
    // NDS -18). The base edit handler and Recompute then bring the costs in line with it.
    SetValue("NDS", Value(-Cost().Rate() * 100.0));
    TfmeCostDoc::ValueEdited("NDS");
    Recompute();
  }
  // Taken after the recompute, so the sentence loaded with the document is kept rather than
  // rebuilt.
  sentence_price_ = Cost().Price();
  sentence_rate_ = Cost().Rate();
  RefreshParties();
  RefreshDisplays();
}

void TfmeQuarta::ValueEdited(std::string_view name) {
  TfmeCostDoc::ValueEdited(name);
  // Only party edits reload the requisites; every other edit goes to the base alone.
  if (SameText(name, "FIRM") || SameText(name, "PARTNER")) RefreshParties();
}

void TfmeQuarta::CheckValues() const {
  TfmeCostDoc::CheckValues();
  // The check compares the rounded kopecks, the same figure that is printed.
  if (ToKopecks(Cost().Price()) < 0) throw Exception(kNegativeSum);
}

// --- Displays ---------------------------------------------------------------------------

std::string TfmeQuarta::FirmField(int64_t firm, std::string_view field) const {
  if (firm <= 0) return {};
  // Trailing blanks of the dictionary value are trimmed.
  return TrimRight(DictName(Context().modules.find, "FIRM", Value(firm), field));
}

PartyDisplay TfmeQuarta::ReadParty(int64_t firm) const {
  PartyDisplay d;
  if (firm <= 0) return d;
  const std::string inn = FirmField(firm, "INN"), kpp = FirmField(firm, "KPP");
  std::string first;
  if (!inn.empty()) first = "ИНН " + inn;
  if (!kpp.empty()) first += (first.empty() ? "" : " ") + std::string("КПП ") + kpp;
  // The first line holds "ИНН x КПП y", only one of them, or nothing. With neither, requisites is
  // just "\r\n", which the not-found test below looks for.
  d.requisites = first + "\r\n" + FirmField(firm, "FULLNAME");
  d.bank = FirmField(firm, "BANK");
  d.account = FirmField(firm, "RASDEP");
  d.bik = FirmField(firm, "BIK");
  d.corr_account = FirmField(firm, "CORDEP");
  // A firm that no longer exists shows nothing.
  if (d.requisites == "\r\n" && d.bank.empty() && d.account.empty() && d.bik.empty() &&
      d.corr_account.empty())
    return {};
  return d;
}

void TfmeQuarta::RefreshParties() {
  payer_ = ReadParty(Firm());
  payee_ = ReadParty(Partner());
  if (OnDisplaysChange) OnDisplaysChange();
}

void TfmeQuarta::RefreshVatSentence() {
  const double price = Cost().Price(), rate = Cost().Rate();
  const bool changed = price != sentence_price_ || rate != sentence_rate_;
  sentence_price_ = price;
  sentence_rate_ = rate;
  // The recorded inputs advance even when no rebuild follows, so a change made inside an update is
  // absorbed and the stored or typed sentence stays.
  if (!changed || Updating()) return;
  const double vat = Cost().Results().VATExact;
  BeginUpdate();
  SetValue("NDSSTR", Value(VatSentence(vat, rate, pay_settings_.no_vat_text)));
  EndUpdate();
}

void TfmeQuarta::RefreshDisplays() {
  const TKSSum& sum = Sum();
  const int curr = sum.DocCurrID();
  CurrencyWords words = RoubleWords();
  // Currency 0 uses rouble words. Another currency takes its words from CURREXCH; an unknown one
  // gets empty CurrencyWords, and a missing table keeps the rouble words.
  if (curr != 0)
    if (TCBDataSet* currexch = Context().modules.find.FindTable("CURREXCH"))
      words = CurrencyWordsOf(*currexch, curr).value_or(CurrencyWords{});
  // The "100=" whole mask (index 1) also drops the kopecks from the words of a whole amount.
  words_ = SumInWords(words, sum.DocFullSum(), pay_settings_.whole_format == 1, pay_settings_.end_dot);
  RefreshVatSentence();
  if (OnDisplaysChange) OnDisplaysChange();
}

std::string TfmeQuarta::FormattedSum() const {
  return FormatSum(Sum().DocFullSum(), pay_settings_.whole_format, pay_settings_.below_rouble);
}

// --- Report and findings ------------------------------------------------------------------

void TfmeQuarta::AddReportVariables(report::ReportVariables& vars) {
  TfmeCostDoc::AddReportVariables(vars);
  vars.Set("SUMSTR", Value(words_));
  vars.Set("DATEFORMAT", Value(std::string(kPayDateFormats[pay_settings_.date_format])));
  vars.Set("PAYDATEFORMAT", Value(std::string(kPayDateFormats[pay_settings_.paydate_format])));
  vars.Set("FORMATSUM", Value(FormattedSum()));
  vars.Set("NO2NDSIGN", Value(pay_settings_.no_2nd_sign));
}

void TfmeQuarta::PreparePrint() {
  TfmeCostDoc::PreparePrint();
  const std::vector<std::string> findings = Findings();
  if (findings.empty()) return;
  // Each finding goes on its own line under the warning. Any answer but Yes aborts the print.
  std::string text = kPrintDespiteFindings;
  for (const std::string& line : findings) text += "\n" + line;
  text += "\n\nПечатать документ?";
  if (Context().ui.Ask(text, MessageKind::Warning, Buttons::YesNo) != Answer::Yes) Abort();
}

PaymentFacts TfmeQuarta::Facts() const {
  PaymentFacts facts;
  facts.amount = Sum().DocFullSum();
  // Both parties are described by the INN, the account and the BIK of their firm rows; a firm of 0
  // or less gives empty texts.
  facts.payer = {FirmField(Firm(), "INN"), FirmField(Firm(), "RASDEP"), FirmField(Firm(), "BIK")};
  facts.payee = {FirmField(Partner(), "INN"), FirmField(Partner(), "RASDEP"), FirmField(Partner(), "BIK")};
  return facts;
}

}  // namespace ks
