/*
 * Runs the tax-payment wizard. TksTaxWizard loads the remembered answers, pulls indexes that are
 * stale for the current rule set back into range, and registers one page factory per TaxPageId in
 * enum order so that Page can index them by id. Each page reads and edits the wizard's shared
 * state or its run-only choices, and every edit ends in Changed, which saves the state and
 * refreshes the buttons. Answers turns state and choices into TaxAnswers, and Preview passes them
 * to BuildTaxValues with the page's field count. The last page stores the final values into the
 * parameters: Kind for the single payment, then PayKind, or DocDate when the set has no payment
 * types.
 */
#include "payments/taxwizard.h"

#include <map>

#include "base/clock.h"
#include "base/date.h"
#include "base/errors.h"
#include "base/settingkeys.h"

namespace ks {
namespace {

using namespace keys;

// Checks the sign before the cast, so only non-negative indexes are compared as size_t.
bool InRange(int index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }

// One display text per entry, in list order, so a combo's index equals the rule list's index.
template <class List>
std::vector<std::string> ItemsOf(const List& list) {
  std::vector<std::string> items;
  for (const auto& item : list) items.push_back(PayListItem(item));
  return items;
}

// The lambda keeps a reference to tax, so the wizard must outlive every page class it registers
// and every page made from one.
template <class Page>
std::unique_ptr<WizardPageClass> Class(const char* name, TksTaxWizard& tax) {
  return std::make_unique<WizardPageClass>(
      WizardPageClass{name, [&tax](IksWizard& w, TksVarList& p) -> std::unique_ptr<TfmeWizardPage> {
                        return std::make_unique<Page>(w, p, tax);
                      }});
}

// Like Class, but it also captures the page id by value, so one TwzrPayCode type serves both the
// code page and the OKATO/OKTMO page.
std::unique_ptr<WizardPageClass> CodeClass(const char* name, TksTaxWizard& tax, TaxPageId id) {
  return std::make_unique<WizardPageClass>(
      WizardPageClass{name, [&tax, id](IksWizard& w, TksVarList& p) -> std::unique_ptr<TfmeWizardPage> {
                        return std::make_unique<TwzrPayCode>(w, p, tax, id);
                      }});
}

}  // namespace

// ---- remembered state

TaxWizardState TaxWizardState::Load(const SettingsImage& s) {
  // Today is read once, so the period date and the document date fall back to the same day.
  const int today = Today();
  const YMD now = DecodeDate(today);
  // Narrows a stored 64-bit integer to int for the index and number fields.
  auto integer = [&](const IntKey& k, int64_t def) {
    return static_cast<int>(s.ReadInteger(k.section, k.key, def));
  };
  TaxWizardState st;
  // The UIDs stay 64-bit, so they are read without the narrowing helper.
  st.class_code = s.ReadInteger(kDefPayClassCode.section, kDefPayClassCode.key, kDefPayClassCode.def);
  st.okat_code = s.ReadInteger(kDefPayOkatCode.section, kDefPayOkatCode.key, kDefPayOkatCode.def);
  st.base = integer(kDefPayBase, kDefPayBase.def);
  st.phase = integer(kDefPayPeriodPhase, kDefPayPeriodPhase.def);
  // A missing month or year falls back to the current one, not to a key default.
  st.number = integer(kDefPayPeriodMonth, now.month);
  st.year = integer(kDefPayPeriodYear, now.year);
  st.period_date = s.ReadDate(kDefPayDate.section, kDefPayDate.key, today);
  st.doc_date = s.ReadDate(kDefPayDocDate.section, kDefPayDocDate.key, today);
  st.num = s.ReadString(kDefPayNum.section, kDefPayNum.key, kDefPayNum.def);
  st.pay_kind = integer(kDefPayPayKind, kDefPayPayKind.def);
  return st;
}

// Writes every field under the same keys Load reads, so a later Load restores them.
void TaxWizardState::Save(SettingsImage& s) const {
  s.WriteInteger(kDefPayClassCode.section, kDefPayClassCode.key, class_code);
  s.WriteInteger(kDefPayOkatCode.section, kDefPayOkatCode.key, okat_code);
  s.WriteInteger(kDefPayBase.section, kDefPayBase.key, base);
  s.WriteInteger(kDefPayPeriodPhase.section, kDefPayPeriodPhase.key, phase);
  s.WriteInteger(kDefPayPeriodMonth.section, kDefPayPeriodMonth.key, number);
  s.WriteInteger(kDefPayPeriodYear.section, kDefPayPeriodYear.key, year);
  s.WriteDate(kDefPayDate.section, kDefPayDate.key, period_date);
  s.WriteDate(kDefPayDocDate.section, kDefPayDocDate.key, doc_date);
  s.WriteString(kDefPayNum.section, kDefPayNum.key, num);
  s.WriteInteger(kDefPayPayKind.section, kDefPayPayKind.key, pay_kind);
}

// ---- the wizard

TksTaxWizard::TksTaxWizard(TaxWizardContext context) : context_(context) {
  // Without settings, the state loads from a default-constructed SettingsImage, and because
  // SaveState then writes nothing, it lasts for this run only.
  if (context_.settings)
    state_ = TaxWizardState::Load(*context_.settings);
  else
    state_ = TaxWizardState::Load(SettingsImage());
  // Indexes remembered under another rule set may lie outside these lists.
  const PayRuleData& d = Data();
  if (!InRange(state_.base, d.bases.size())) state_.base = 0;
  if (!InRange(state_.phase, d.periods.size())) state_.phase = 0;
  if (!InRange(state_.pay_kind, d.pay_kinds.size())) state_.pay_kind = 0;
  // The phase was clamped just above, so the lookup is in range. The number is then pulled into
  // that period's range: min 1, max 4 and a remembered 12 give 1.
  if (!d.periods.empty()) {
    const PayPeriod& p = d.periods[static_cast<size_t>(state_.phase)];
    if (state_.number < p.min_number || state_.number > p.max_number) state_.number = p.min_number;
  }
  // A remembered year outside 1..9999 becomes the current year, the same range PeriodText accepts.
  if (state_.year < 1 || state_.year > 9999) state_.year = DecodeDate(Today()).year;
  // The order must follow the TaxPageId enum, because Page indexes classes_ by the enum's value.
  classes_.push_back(Class<TwzrPayKind>("TwzrPayKind", *this));
  classes_.push_back(Class<TwzrPayStatus>("TwzrPayStatus", *this));
  classes_.push_back(CodeClass("TwzrPayP0ClassCode", *this, TaxPageId::ClassCode));
  classes_.push_back(CodeClass("TwzrPayP1OKATO", *this, TaxPageId::Okato));
  classes_.push_back(Class<TwzrPayBase>("TwzrPayP2Base", *this));
  classes_.push_back(Class<TwzrPayPeriod>("TwzrPayP3Period", *this));
  classes_.push_back(Class<TwzrPayDate>("TwzrPayP3Date", *this));
  classes_.push_back(Class<TwzrPayNum>("TwzrPayP4Num", *this));
  classes_.push_back(Class<TwzrPayDocDate>("TwzrPayP5DocDate", *this));
  classes_.push_back(Class<TwzrPayPayKind>("TwzrPayP7PayKind", *this));
}

// Rule sets with the single payment start at the Kind page; the others start at the classification
// code.
const WizardPageClass& TksTaxWizard::FirstPage() const {
  return Page(Data().enp ? TaxPageId::Kind : TaxPageId::ClassCode);
}

// at() throws for an id with no registered class instead of reading past the vector.
const WizardPageClass& TksTaxWizard::Page(TaxPageId id) const {
  return *classes_.at(static_cast<size_t>(id));
}

void TksTaxWizard::SaveState() {
  if (context_.settings) state_.Save(*context_.settings);
}

TaxAnswers TksTaxWizard::Answers() const {
  TaxAnswers a;
  // The single payment is taken only when the rule set offers it, whatever the run's enp flag
  // says.
  a.enp = Data().enp && enp;
  a.payee = payee;
  a.state = status;
  a.code = uin;
  // A UID with no dictionary row gives "0", the field's value for no code.
  auto code = [](const TksTaxCodes& codes, int64_t uid) {
    const auto row = codes.Find(uid);
    return row ? row->code : std::string("0");
  };
  a.class_code = code(ClassCodes(), state_.class_code);
  a.okat_code = code(OkatCodes(), state_.okat_code);
  a.base = static_cast<size_t>(state_.base);
  a.phase = static_cast<size_t>(state_.phase);
  a.number = state_.number;
  a.year = state_.year;
  a.period_date = state_.period_date;
  a.num = state_.num;
  a.doc_date = state_.doc_date;
  a.pay_kind = static_cast<size_t>(state_.pay_kind);
  return a;
}

// Builds from a fresh snapshot of the answers on every call, so a validation Exception from
// BuildTaxValues reaches whoever asked for the preview.
TaxValues TksTaxWizard::Preview(int shown) const { return BuildTaxValues(Rules(), Answers(), shown); }

// ---- pages

TfmeTaxPage::TfmeTaxPage(IksWizard& wizard, TksVarList& params, TksTaxWizard& tax, TaxPageId id, int shown)
    : TfmeWizardPage(wizard, params), tax_(tax), id_(id), shown_(shown) {}

std::string TfmeTaxPage::Explanation() const {
  static const std::map<TaxPageId, const char*> kTexts = {
      {TaxPageId::Kind,
       "Налоги, сборы и страховые взносы, входящие в единый налоговый платеж, перечисляются одним "
       "платежным поручением: КБК 18201061201010000510, статус 01, в полях 105-109 и 22 указывается 0. "
       "Иные платежи в бюджет заполняются по шагам мастера."},
      {TaxPageId::Status,
       "Поле 101 - статус лица, составившего распоряжение. Поле 22 \"Код\" - уникальный идентификатор "
       "начисления (УИН) из 20 или 25 знаков; при его отсутствии указывается 0."},
      {TaxPageId::ClassCode,
       "Поле 104 - код бюджетной классификации (20 знаков). Выберите код из справочника, добавьте или "
       "измените его."},
      {TaxPageId::Base, "Поле 106 - основание платежа (2 знака); 0 - если основание не указывается."},
      {TaxPageId::Period,
       "Поле 107 - налоговый период: код периода, номер месяца, квартала или полугодия и год, "
       "например МС.02.2003 (10 знаков)."},
      {TaxPageId::Date,
       "Поле 107 - дата срока уплаты, установленного требованием или решением (ДД.ММ.ГГГГ); "
       "0 - если дата не указывается."},
      {TaxPageId::Num,
       "Поле 108 - номер документа, являющегося основанием платежа; для оснований 0 и ТП указывается 0."},
      {TaxPageId::DocDate,
       "Поле 109 - дата документа, являющегося основанием платежа (ДД.ММ.ГГГГ); 0 - если дата не "
       "указывается."},
      {TaxPageId::PayKind, "Поле 110 - тип платежа (2 знака)."},
  };
  // The Okato text depends on the rule set, so it sits outside the static map; any other id
  // missing from the map makes at() throw.
  if (id_ == TaxPageId::Okato)
    return tax_.Rules() == PayRuleSet::Y2008
               ? "Поле 105 - код ОКАТО территории, на которой мобилизуются денежные средства (11 знаков)."
               : "Поле 105 - код ОКТМО территории, на которой мобилизуются денежные средства (8 или 11 "
                 "знаков).";
  return kTexts.at(id_);
}

// The state is written on every edit, so leaving the wizard midway keeps the latest answers; the
// buttons refresh because validity or the next page may have changed.
void TfmeTaxPage::Changed() {
  tax_.SaveState();
  wizard().RefreshButtons();
}

// Choosing the single payment makes this the last page.
const WizardPageClass* TwzrPayKind::NextPage() const { return Enp() ? nullptr : Next(TaxPageId::Status); }

void TwzrPayKind::StorePage() {
  // Only the single payment stores its values here; other payments store theirs on their last
  // page.
  if (Enp()) StoreTaxValues(EnpPreview(), params());
}

void TwzrPayKind::SetEnp(bool on) {
  tax_.enp = on;
  Changed();
}

void TwzrPayKind::SetPayee(bool on) {
  tax_.payee = on;
  Changed();
}

// Forces enp on so the preview shows the single-payment fields even while the flag is off; a rule
// set without them makes BuildTaxValues throw.
TaxValues TwzrPayKind::EnpPreview() const {
  TaxAnswers a = tax_.Answers();
  a.enp = true;
  return BuildTaxValues(tax_.Rules(), a);
}

std::vector<std::string> TwzrPayStatus::Items() const { return ItemsOf(tax_.Data().statuses); }

// Returns -1 when the chosen status is not in the list, which StorePage refuses.
int TwzrPayStatus::Index() const {
  const auto& list = tax_.Data().statuses;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].code == tax_.status) return static_cast<int>(i);
  return -1;
}

void TwzrPayStatus::SetIndex(int index) {
  const auto& list = tax_.Data().statuses;
  if (!InRange(index, list.size())) return;
  tax_.status = list[static_cast<size_t>(index)].code;
  Changed();
}

// The edit keeps any typed text, but the shared uin changes only to a valid code, so previews
// built from it pass the UIN check.
void TwzrPayStatus::SetUin(const std::string& text) {
  uin_ = text;
  if (IsUin(text)) tax_.uin = text;
  Changed();
}

// Leaving the page is refused for a missing status or an invalid typed UIN; otherwise the typed
// text becomes the shared uin.
void TwzrPayStatus::StorePage() {
  if (Index() < 0) throw Exception("Не указан статус плательщика");
  if (!IsUin(uin_)) throw Exception("Код (УИН) должен содержать 20 или 25 знаков либо 0");
  tax_.uin = uin_;
}

// The code page previews one field, the OKATO/OKTMO page two.
TwzrPayCode::TwzrPayCode(IksWizard& w, TksVarList& p, TksTaxWizard& t, TaxPageId id)
    : TfmeTaxPage(w, p, t, id, id == TaxPageId::ClassCode ? 1 : 2) {}

std::string TwzrPayCode::Caption() const {
  return Id() == TaxPageId::ClassCode ? "Код бюджетной классификации :" : tax_.Data().okato_caption;
}

std::string TwzrPayCode::AddCaption() const {
  return Id() == TaxPageId::ClassCode
             ? "Ввод кода классификации"
             : (tax_.Rules() == PayRuleSet::Y2008 ? "Ввод кода ОКАТО" : "Ввод кода ОКТМО");
}

std::string TwzrPayCode::EditCaption() const {
  return Id() == TaxPageId::ClassCode
             ? "Изменение кода классификации"
             : (tax_.Rules() == PayRuleSet::Y2008 ? "Изменение кода ОКАТО" : "Изменение кода ОКТМО");
}

const WizardPageClass* TwzrPayCode::NextPage() const {
  return Next(Id() == TaxPageId::ClassCode ? TaxPageId::Okato : TaxPageId::Base);
}

TksTaxCodes TwzrPayCode::Codes() const {
  return Id() == TaxPageId::ClassCode ? tax_.ClassCodes() : tax_.OkatCodes();
}

// Returns a reference into the wizard's state, so an assignment through it changes the remembered
// UID of whichever dictionary this page edits.
int64_t& TwzrPayCode::Uid() const {
  return Id() == TaxPageId::ClassCode ? tax_.State().class_code : tax_.State().okat_code;
}

void TwzrPayCode::InitPage() {
  // A remembered code that is gone: the row the table stands on.
  if (!Codes().Find(Uid())) Uid() = Codes().CurrentUid();
  // Saved at once, so a substituted UID is remembered even when the page is left unchanged.
  tax_.SaveState();
}

void TwzrPayCode::StorePage() { tax_.SaveState(); }

// Returns 0 when the remembered UID has no row.
int64_t TwzrPayCode::Selected() const { return Codes().Find(Uid()) ? Uid() : 0; }

void TwzrPayCode::Select(int64_t uid) {
  Uid() = uid;
  Changed();
}

std::string TwzrPayCode::Note() const {
  const auto row = Codes().Find(Uid());
  return row ? row->note : std::string();
}

int64_t TwzrPayCode::Add(const std::string& code, const std::string& note) {
  const int64_t uid = Codes().Add(code, note);
  Select(uid);
  return uid;
}

void TwzrPayCode::Edit(int64_t uid, const std::string& code, const std::string& note) {
  Codes().Edit(uid, code, note);
  Select(uid);
}

// A failed delete changes nothing. When the deleted row was the chosen one, the choice moves to
// the table's current row.
bool TwzrPayCode::Delete(int64_t uid) {
  if (!Codes().Delete(uid)) return false;
  if (Uid() == uid) Uid() = Codes().CurrentUid();
  Changed();
  return true;
}

// The chosen basis's period kind picks the next page: coded period, date, or straight to the
// number when there is none.
const WizardPageClass* TwzrPayBase::NextPage() const {
  switch (tax_.Data().bases.at(static_cast<size_t>(Index())).period) {
    case PeriodKind::Period: return Next(TaxPageId::Period);
    case PeriodKind::Date: return Next(TaxPageId::Date);
    case PeriodKind::None: break;
  }
  return Next(TaxPageId::Num);
}

void TwzrPayBase::InitPage() {
  if (!InRange(Index(), tax_.Data().bases.size())) tax_.State().base = 0;
}

void TwzrPayBase::StorePage() {
  // АП and АР have no period: the remembered date goes.
  if (tax_.Data().bases.at(static_cast<size_t>(Index())).period == PeriodKind::None)
    tax_.State().period_date = 0;
  // Saved after the date reset, so a basis without a period does not keep a stale date.
  tax_.SaveState();
}

std::vector<std::string> TwzrPayBase::Items() const { return ItemsOf(tax_.Data().bases); }

void TwzrPayBase::SetIndex(int index) {
  if (!InRange(index, tax_.Data().bases.size())) return;
  tax_.State().base = index;
  Changed();
}

// Clamps phase and number to the current lists before the combos read them, and copies the year
// into the edit text.
void TwzrPayPeriod::InitPage() {
  if (!InRange(Phase(), tax_.Data().periods.size())) tax_.State().phase = 0;
  ClampNumber();
  year_ = std::to_string(tax_.State().year);
}

void TwzrPayPeriod::StorePage() {
  // ParseTaxYear throws for a bad year, which keeps the wizard on this page; the state is saved
  // only after a valid parse.
  tax_.State().year = ParseTaxYear(year_);
  tax_.SaveState();
}

std::vector<std::string> TwzrPayPeriod::Phases() const { return ItemsOf(tax_.Data().periods); }

void TwzrPayPeriod::SetPhase(int index) {
  if (!InRange(index, tax_.Data().periods.size())) return;
  tax_.State().phase = index;
  // A new phase may have a narrower number range, so the number is clamped before the save in
  // Changed.
  ClampNumber();
  Changed();
}

std::vector<std::string> TwzrPayPeriod::Numbers() const {
  return PeriodNumbers(tax_.Data().periods.at(static_cast<size_t>(Phase())));
}

// The number's position in Numbers(): number 3 with min 1 gives index 2.
int TwzrPayPeriod::NumberIndex() const {
  return tax_.State().number - tax_.Data().periods.at(static_cast<size_t>(Phase())).min_number;
}

void TwzrPayPeriod::SetNumberIndex(int index) {
  if (!InRange(index, Numbers().size())) return;
  // The inverse of NumberIndex: index 2 with min 1 stores number 3.
  tax_.State().number = tax_.Data().periods.at(static_cast<size_t>(Phase())).min_number + index;
  Changed();
}

std::vector<std::string> TwzrPayPeriod::Years() const { return TaxYears(DecodeDate(Today()).year); }

// The state takes only a parsed year, and Changed runs only then; unparsable text stays in the
// edit alone.
void TwzrPayPeriod::SetYearText(const std::string& text) {
  year_ = text;
  try {
    tax_.State().year = ParseTaxYear(text);
  } catch (const Exception&) {
    return;  // refused when the page is left
  }
  Changed();
}

void TwzrPayPeriod::ClampNumber() {
  const PayPeriod& p = tax_.Data().periods.at(static_cast<size_t>(Phase()));
  int& n = tax_.State().number;
  if (n < p.min_number || n > p.max_number) n = p.min_number;
}

// True only when the chosen basis takes a date; otherwise Date() reads 0.
bool TwzrPayDate::Enabled() const {
  return tax_.Data().bases.at(static_cast<size_t>(tax_.State().base)).period == PeriodKind::Date;
}

void TwzrPayDate::SetDate(double serial) {
  tax_.State().period_date = serial;
  Changed();
}

bool TwzrPayNum::Enabled() const {
  return !tax_.Data().bases.at(static_cast<size_t>(tax_.State().base)).num_zero;
}

void TwzrPayNum::SetText(const std::string& text) {
  // Ignored while the basis forces "0", so a disabled edit cannot change the remembered number.
  if (!Enabled()) return;
  tax_.State().num = text;
  Changed();
}

// A rule set without payment types ends the wizard on this page.
const WizardPageClass* TwzrPayDocDate::NextPage() const {
  return tax_.Data().pay_kinds.empty() ? nullptr : Next(TaxPageId::PayKind);
}

void TwzrPayDocDate::StorePage() {
  tax_.SaveState();
  // As the last page, it writes all seven fields into the parameters.
  if (!NextPage()) StoreTaxValues(tax_.Preview(kAllTaxFields), params());
}

void TwzrPayDocDate::SetDate(double serial) {
  tax_.State().doc_date = serial;
  Changed();
}

void TwzrPayPayKind::InitPage() {
  // A remembered type index outside the current list falls back to the first type.
  if (!InRange(Index(), tax_.Data().pay_kinds.size())) tax_.State().pay_kind = 0;
}

void TwzrPayPayKind::StorePage() {
  // On the last page for sets with payment types, the state is saved before the full field set is
  // stored.
  tax_.SaveState();
  StoreTaxValues(tax_.Preview(kAllTaxFields), params());
}

std::vector<std::string> TwzrPayPayKind::Items() const { return ItemsOf(tax_.Data().pay_kinds); }

void TwzrPayPayKind::SetIndex(int index) {
  if (!InRange(index, tax_.Data().pay_kinds.size())) return;
  tax_.State().pay_kind = index;
  Changed();
}

}  // namespace ks
