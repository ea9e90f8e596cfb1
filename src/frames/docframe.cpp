/*
 * Implements the document frame base. It opens two cursors of its own on the document table, one
 * for the frame and one for numbering, registers the four shared values, and connects its sum to
 * settings and currency rates. Named values share one path: names starting with "DOCSUM." go to
 * the sum's published properties, and other names go to bound values. A changed value goes through
 * ControlChanged, which marks the frame modified, runs the kind's ValueEdited and recalculates
 * inside an update. The frame joins OpenFrames when constructed and leaves it when destroyed,
 * after which it saves its settings and releases its lock.
 */
#include "frames/docframe.h"

#include "base/errors.h"
#include "base/keytext.h"
#include "base/rucase.h"
#include "base/settingkeys.h"
#include "base/settings.h"
#include "frames/numbering.h"
#include "money/currencytable.h"
#include "printing/report/dataset.h"
#include "storage/cbdataset.h"
#include "storage/datamodules.h"
#include "storage/identifiers.h"
#include "storage/schema.h"
#include "storage/schemalayout.h"

namespace ks {
namespace {

constexpr std::string_view kSumPrefix = "DOCSUM.";

// Fails for an unregistered type, so a constructed frame always has a kind.
const DocKind& KindOf(const KindRegistry& kinds, int type) {
  const DocKind* kind = kinds.ByType(type);
  if (!kind) throw Exception("Вид документа " + std::to_string(type) + " не зарегистрирован");
  return *kind;
}

// A cursor of the frame's own on the document table in the order of `tag`.
std::unique_ptr<TCBDataSet> OpenDocumentCursor(TDataModules& modules, const char* name, const char* tag) {
  const TTableDef& def = *TableDefByName("DOC");
  auto doc = std::make_unique<TCBDataSet>(&modules.main.dtbDocumentor, name);
  doc->SetTableName(modules.main.cbtDoc().TableName());
  doc->FieldDefs = CBFieldDefsOf(def);
  doc->TagDefs = def.tags;
  doc->SetIndexName(tag);
  TCBDataSet& lines = modules.main.cbtLines();
  doc->BeforePost = [&lines](TCBDataSet& d) { SetAutoIncBeforePost(lines, d); };
  doc->Open();
  return doc;
}

std::optional<std::string_view> SumProperty(std::string_view name) {
  // The prefix matches without regard to case: "docsum.TOTAL" gives "TOTAL", while a bare
  // "DOCSUM." with nothing after it gives nullopt.
  if (name.size() > kSumPrefix.size() && SameText(name.substr(0, kSumPrefix.size()), kSumPrefix))
    return name.substr(kSumPrefix.size());
  return std::nullopt;
}

}  // namespace

TfmeDocPrint::TfmeDocPrint(TfmeDoc& frame, const DocKind& kind, KindSettings& settings)
    : TksDocPrint(kind, settings), frame_(frame) {
  prepare = [this](TksCustomPrint& device) {
    // Before printing, the frame fills the report values and points the device at the frame's
    // master data.
    frame_.PrepareReport(values);
    device.master = &frame_.MasterData();
  };
}

bool TfmeDocPrint::GetValue(const std::string& name, Value& value) {
  // The base printer's values come first; a name it does not know is looked up among the frame's
  // named values.
  return TksDocPrint::GetValue(name, value) || frame_.ValueIfPresent(name, value);
}

TfmeDoc::TfmeDoc(const FrameContext& context, int type)
    : ctx_(context),
      kind_(KindOf(context.kinds, type)),
      doc_(OpenDocumentCursor(context.modules, "cbtDocFrame", "IPRIMARY")),
      numbering_(OpenDocumentCursor(context.modules, "cbtDocNumbering", kNumberingTag)),
      settings_(KindSettings::Load(context.settings, kind_)),
      numbering_wait_ms_(kNumberingLockTimeoutMs) {
  AddValue(ControlKind::Date, "FDATE");
  AddValue(ControlKind::Edit, "STRNUM");
  AddValue(ControlKind::Lookup, "FIRM", "FIRM");
  AddValue(ControlKind::Lookup, "PARTNER", "FIRM");
  print_ = std::make_unique<TfmeDocPrint>(*this, kind_, settings_);

  SettingsImage& ini = ctx_.settings;
  sum_.SetBySum(ini.ReadBool(keys::kBySum.section, keys::kBySum.key, keys::kBySum.def));
  // Read from settings at each call, so a later change to the default currency applies without
  // rebuilding the frame.
  sum_.default_currency = [&ini] {
    return static_cast<int>(
        ini.ReadInteger(keys::kDefCurrId.section, keys::kDefCurrId.key, keys::kDefCurrId.def));
  };
  if (TCBDataSet* currexch = ctx_.modules.find.FindTable("CURREXCH")) ConnectCurrencies(sum_, *currexch);
  // Every change of the sum refreshes the view unless the frame is updating.
  sum_.OnChange = [this] { SumChanged(); };
  OpenFrames().Add(this);
}

TfmeDoc::~TfmeDoc() {
  OpenFrames().Remove(this);
  // A destructor must not throw, so failures here are swallowed.
  try {
    SaveSettings();
    ReleaseLock();
  } catch (...) {
  }
}

IKSDocControl& TfmeDoc::AddValue(ControlKind kind, std::string field, std::string lookup_table,
                                 std::vector<std::string> items) {
  return values_.Add(kind, std::move(field), std::move(lookup_table), std::move(items));
}

// --- Named values ---------------------------------------------------------------------

void TfmeDoc::ControlChanged(std::string_view name) {
  // Changes the frame makes itself under BeginUpdate do not count as edits.
  if (Updating()) return;
  SetModified(true);
  ValueEdited(name);
  // Recalculate runs under an update so that its own SetValue calls do not re-enter; the catch
  // keeps the update bracket balanced if it throws.
  BeginUpdate();
  try {
    Recalculate();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

bool TfmeDoc::HasValue(std::string_view name) const {
  if (const auto property = SumProperty(name)) return sum_.PublishedValue(*property).has_value();
  return values_.Find(name) != nullptr;
}

Value TfmeDoc::GetValue(std::string_view name) const {
  // An unknown name gives an empty Value.
  if (const auto property = SumProperty(name)) return sum_.PublishedValue(*property).value_or(Value());
  const BoundValue* value = values_.Find(name);
  return value ? value->control->GetValue() : Value();
}

bool TfmeDoc::SetValue(std::string_view name, const Value& value) {
  if (const auto property = SumProperty(name)) {
    const auto current = sum_.PublishedValue(*property);
    if (!current) return false;
    // An unknown property gives false; an unchanged value gives true without marking the frame
    // modified.
    if (*current == value) return true;
    if (!sum_.SetPublishedValue(*property, value)) return false;
    if (!Updating()) SetModified(true);
    return true;
  }
  const BoundValue* bound = values_.Find(name);
  if (!bound) return false;
  const Value before = bound->control->GetValue();
  bound->control->SetValue(value);
  // Runs the edit rule only on a real change, so setting FIRM to its current uid does nothing; the
  // control's own spelling of the name is passed on.
  if (!(bound->control->GetValue() == before)) ControlChanged(bound->Name());
  return true;
}

bool TfmeDoc::ValueIfPresent(std::string_view name, Value& result) const {
  if (!HasValue(name)) return false;
  result = GetValue(name);
  return true;
}

std::string TfmeDoc::Number() const { return GetValue("STRNUM").AsString(); }

std::optional<double> TfmeDoc::Date() const { return DateTaken(GetValue("FDATE")); }
void TfmeDoc::SetDate(std::optional<double> serial) { SetValue("FDATE", DateGiven(serial)); }

int64_t TfmeDoc::Firm() const { return KeyTaken(GetValue("FIRM")).value_or(0); }
// A uid of 0 or less clears the value.
void TfmeDoc::SetFirm(int64_t uid) { SetValue("FIRM", uid > 0 ? Value(uid) : Value()); }
int64_t TfmeDoc::Partner() const { return KeyTaken(GetValue("PARTNER")).value_or(0); }
void TfmeDoc::SetPartner(int64_t uid) { SetValue("PARTNER", uid > 0 ? Value(uid) : Value()); }

// --- The sum ----------------------------------------------------------------------------

void TfmeDoc::SetByCurr(bool on) {
  // Each sum setter marks the frame modified unless it is updating.
  if (!Updating()) SetModified(true);
  sum_.SetByCurr(on);
}
void TfmeDoc::SetCurrency(int curr_id) {
  if (!Updating()) SetModified(true);
  sum_.SetCurrID(curr_id);
}
void TfmeDoc::SetRate(double rate) {
  if (!Updating()) SetModified(true);
  sum_.SetRate(rate);
}
void TfmeDoc::SetUseNSP(bool on) {
  if (!Updating()) SetModified(true);
  sum_.SetUseNSP(on);
}
void TfmeDoc::SetNSP(double rate) {
  if (!Updating()) SetModified(true);
  sum_.SetNSP(rate);
}

void TfmeDoc::SumChanged() {
  if (!Updating()) RefreshView();
}

void TfmeDoc::RefreshView() {
  if (OnRefreshView) OnRefreshView();
}

// --- State ----------------------------------------------------------------------------------

void TfmeDoc::SetModified(bool on) {
  // Notifies only when the state actually flips.
  if (modified_ == on) return;
  modified_ = on;
  if (OnModifiedChange) OnModifiedChange(on);
}

void TfmeDoc::SaveSettings() {
  // The current uid is narrowed to int for the settings.
  settings_.last_open = static_cast<int>(current_uid_);
  settings_.Save(ctx_.settings, kind_);
}

// --- IOpenDocument ------------------------------------------------------------------------

bool TfmeDoc::IsFrameClass(std::string_view class_name) const {
  // Compares without regard to case against each name in chain_.
  for (const std::string& c : chain_)
    if (SameText(c, class_name)) return true;
  return false;
}

std::string TfmeDoc::DocumentCaption() const { return kind_.short_caption + " № " + Number(); }

bool TfmeDoc::UsesCurrency(int64_t currency_uid) const {
  // A currency is in use if it is the sum's currency, or if any item with a positive count has it.
  if (sum_.CurrID() == currency_uid) return true;
  for (const TKSCurrItem& item : sum_.Items().List())
    if (item.CurrID == currency_uid && item.Count > 0) return true;
  return false;
}

void TfmeDoc::ShowCurrencyControls(bool shown) {
  currency_shown_ = shown;
  if (OnShowCurrencyControls) OnShowCurrencyControls(shown);
}

// Stores the setting and applies it at once to the sum of every open document frame.
void ApplyBySum(SettingsImage& settings, bool by_sum) {
  settings.WriteBool(keys::kBySum.section, keys::kBySum.key, by_sum);
  for (IOpenDocument* open : OpenFrames().frames())
    if (auto* frame = dynamic_cast<TfmeDoc*>(open)) frame->Sum().SetBySum(by_sum);
}

}  // namespace ks
