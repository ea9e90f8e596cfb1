// TfmeDoc: the document frame as a core model, the base of every document
// kind. No window: a kind's view (forms/kinds/<kind>/) attaches its widgets
// as the bound controls and shows what the frame holds.
//
// The frame owns its own cursor on DOC.DBF, the record lock of the
// document it shows, the bound values (documents/doccontrol.h: a DOC
// column, the complex list or an EXTREF reference), the complex list, the
// budget lines, the document sum (TKSSum, BySum from the setting BYSUM) and
// the kind's print settings. It carries out the life of a document: new,
// open with a lock, the save question, save as new or over the stored row,
// numbering, filling from another document, the report variables.
//
// Locks and versions. A document is shown under the record lock of its DOC
// row; opening another takes the new lock before the old one is dropped,
// a save as new locks the new row before dropping the old one, a rewrite
// keeps the lock through the write and needs the stored FVERSION to be the
// one read at open ("Документ изменен другим пользователем" otherwise).
// The lookup of a number and the append of a new row run under the
// numbering lock every program shares (frames/numbering.h).
//
// Failures. A failed open, save, numbering or delete leaves the stored rows
// and the frame's values as they were and says why; a failure after the new
// row is posted keeps its UID in the frame, still modified, and the next
// save rewrites that row. "Отмена" in a question is a silent EAbort.
//
// Questions go through the context's save dialog (frames/savedialog.h);
// the archive window through its chooser, without which "Архив" and
// "Заполнить по" are unavailable.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/complexlist.h"
#include "base/value.h"
#include "documents/kinds.h"
#include "frames/boundvalues.h"
#include "frames/budgetlines.h"
#include "frames/framecontext.h"
#include "frames/savedialog.h"
#include "money/sum.h"
#include "printing/docprint.h"
#include "storage/openviews.h"

namespace ks {

class TCBDataSet;
class TfmeDoc;

namespace report {
class MemoryDataset;
}

// Messages of the frame.
inline constexpr const char* kDocumentNotFound = "Документ не найден";
inline constexpr const char* kDocumentHeld = "Документ открыт другим пользователем";
inline constexpr const char* kDocumentChangedByOther = "Документ изменен другим пользователем";
inline constexpr const char* kCannotRegister = "Не могу зарегистрировать документ";
inline constexpr const char* kSourceNotFound = "Не могу найти исходный документ";
inline constexpr const char* kCannotRegisterSaved = "Не могу зарегистрировать сохраненный документ";
inline constexpr const char* kArchiveUnavailable = "Архив документов недоступен";

// The frame's printable object: the kind's templates and print settings;
// its values are the report variables of the last PrepareReport, then the
// frame's named values. Preview, Print and Design prepare the report
// variables first and bind the document's row as master data.
class TfmeDocPrint : public TksDocPrint {
 public:
  TfmeDocPrint(TfmeDoc& frame, const DocKind& kind, KindSettings& settings);
  bool GetValue(const std::string& name, Value& value) override;

 private:
  TfmeDoc& frame_;
};

class TfmeDoc : public IOpenDocument {
 public:
  // The frame of the kind with that type code (registered in the context's
  // kinds registry). Joins the open frames (deletion checks, BYSUM).
  TfmeDoc(const FrameContext& context, int type);
  ~TfmeDoc() override;
  TfmeDoc(const TfmeDoc&) = delete;
  TfmeDoc& operator=(const TfmeDoc&) = delete;

  // --- Identity -------------------------------------------------------------------
  const DocKind& Kind() const { return kind_; }
  const FrameContext& Context() const { return ctx_; }
  // The class chain, own class first ("TfmeSchet", ..., "TfmeDoc"); the
  // frame registry sets it when it makes the frame.
  void SetClassChain(std::vector<std::string> chain) { chain_ = std::move(chain); }
  const std::string& ClassName() const { return chain_.front(); }

  // --- Bound values -----------------------------------------------------------------
  // The view's widgets take the place of the core holders of the same names.
  void AttachControls(const std::vector<IKSDocControl*>& widgets) { values_.Attach(widgets); }
  const BoundValues& Values() const { return values_; }
  // A bound control changed by the user: marks the frame modified and
  // recalculates, unless the frame is updating.
  void ControlChanged(std::string_view name);

  // Named values: "DOCSUM.<property>" is a published property of the sum,
  // any other name the bound control of that ControlField (no case).
  bool HasValue(std::string_view name) const;
  Value GetValue(std::string_view name) const;  // Null for a name it lacks
  // False for a name it lacks; a value equal to the current one is no change.
  bool SetValue(std::string_view name, const Value& value);
  // GetValue when the name exists; `result` is left as it was otherwise.
  bool ValueIfPresent(std::string_view name, Value& result) const;

  // The common values: number (STRNUM), date (FDATE), own firm (FIRM),
  // partner (PARTNER); an empty firm or partner is 0.
  std::string Number() const;
  void SetNumber(const std::string& number) { SetValue("STRNUM", Value(number)); }
  std::optional<double> Date() const;
  void SetDate(std::optional<double> serial);
  int64_t Firm() const;
  void SetFirm(int64_t uid);  // 0 clears
  int64_t Partner() const;
  void SetPartner(int64_t uid);

  ComplexList& Complex() { return complex_; }
  const ComplexList& Complex() const { return complex_; }
  std::vector<BudgetLine>& BudgetLines() { return budget_; }
  TKSSum& Sum() { return sum_; }
  const TKSSum& Sum() const { return sum_; }

  // The sum's properties as the user changes them: mark the frame modified
  // (not while updating) and pass to the sum.
  void SetByCurr(bool on);
  void SetCurrency(int curr_id);
  void SetRate(double rate);
  void SetUseNSP(bool on);
  void SetNSP(double rate);

  // --- State ------------------------------------------------------------------------
  int64_t CurrentUid() const { return current_uid_; }        // 0: never saved
  int64_t RegisteredUid() const { return registered_uid_; }  // whose lock is held; 0: none
  int32_t Version() const { return version_; }
  int32_t IdentMark() const { return ident_; }
  bool ExternalRequest() const { return external_request_; }
  void SetExternalRequest(bool on) { external_request_ = on; }
  bool Modified() const { return modified_; }
  void SetModified(bool on);
  void BeginUpdate() { ++update_count_; }
  void EndUpdate() { update_count_ = update_count_ > 0 ? update_count_ - 1 : 0; }
  bool Updating() const { return update_count_ > 0; }
  bool CurrencyControlsShown() const { return currency_shown_; }

  // Events for the view.
  std::function<void(bool modified)> OnModifiedChange;
  std::function<void()> OnRefreshView;  // the sum's controls need redrawing
  std::function<void(bool shown)> OnShowCurrencyControls;
  // A document saved for a command-line request: its UID and the reply
  // text (short caption + " № " + number).
  std::function<void(int64_t uid, const std::string& reply)> OnExternalSaved;

  // --- The life of a document ------------------------------------------------------
  // A new document: the previous lock released, date today, number "1",
  // firm and partner empty, an empty complex list, no budget lines.
  virtual void NewDocument();
  // The new-document command's clearing: firm and partner empty, date
  // today, number "1", the sum reset.
  virtual void ClearDocument();
  // Opens a stored document of this kind under its lock.
  void OpenDocument(int64_t uid);
  // Loads a stored document of this kind without taking its lock (showing
  // and printing); the frame then holds no lock.
  void ViewDocument(int64_t uid);
  // The first activation of the kind's tab: LASTOPEN when it is a free
  // document of the kind, else the first free one in descending number
  // order, else a new document.
  void OpenInitial();
  void ReleaseLock();

  // The save question before the shown document is left: "Отмена" is a
  // silent abort, "Не сохранять" goes on without saving.
  void ConfirmSave();
  // The explicit save: a number not stored yet is saved as new without a
  // question; a stored one asks (rewrite, create new, cancel).
  void SaveCommand();
  // Saves as a new row or over the stored one (no question).
  void SaveDocument(bool as_new);

  // The button of the number edit: the follower of the last stored number
  // of the kind and own firm. Run it under a NumberingHold of
  // DocumentTable() to keep the number for a save under the same hold.
  void NextNumber();
  // How long a save waits for the numbering lock another program holds
  // (kNumberingLockTimeoutMs unless set).
  void SetNumberingWait(int timeout_ms) { numbering_wait_ms_ = timeout_ms; }
  // Copies the number (FILLDOCNUM) and the date (FILLDOCDATE) of a stored
  // document; kinds add their fields.
  virtual void FillFrom(int64_t source_uid);
  // The basis text FILLDOCMETHOD gives for a source document: 0 clears,
  // 1 keeps `current`, 2 "По <source name> № <number> от <dd.MM.yyyy>".
  std::string FillBasisText(int64_t source_uid, const std::string& current) const;
  // "Заполнить по": the save question, the source kind's archive in
  // choosing mode, FillFrom with the chosen document.
  void FillFromDocument(int source_type);
  // "Архив": the save question, the lock released while the archive window
  // is shown, the chosen document opened.
  void OpenArchive();
  bool ArchiveAvailable() const { return ctx_.archive != nullptr; }
  // What "ОК и печать" does before the print dialog: a document not stored
  // counts as modified, then the save question. Kinds may add a question
  // of their own (an EAbort cancels the print).
  virtual void PreparePrint();
  virtual bool HasSetupDialog() const { return false; }

  // --- Settings and printing ---------------------------------------------------------
  KindSettings& PrintSettings() { return settings_; }
  // Writes the kind's section (LASTOPEN = the current UID).
  void SaveSettings();
  IKSDocument& Document() { return *print_; }
  TfmeDocPrint& Printer() { return *print_; }
  // The report variables of the document (clears `vars` first).
  void PrepareReport(report::ReportVariables& vars);
  // The stored row of the document as the report's master data.
  report::IReportDataset& MasterData();

  // The frame's own cursor on DOC.DBF.
  TCBDataSet& DocumentTable() { return *doc_; }

  // --- IOpenDocument -------------------------------------------------------------------
  bool IsFrameClass(std::string_view class_name) const override;
  Value DocumentValue(std::string_view name) const override { return GetValue(name); }
  std::string DocumentCaption() const override;
  bool UsesCurrency(int64_t currency_uid) const override;
  void ShowCurrencyControls(bool shown) override;

 protected:
  // Kinds declare their bound values in their constructors, in component
  // order; the base declares FDATE, STRNUM, FIRM and PARTNER.
  IKSDocControl& AddValue(ControlKind kind, std::string field, std::string lookup_table = {},
                          std::vector<std::string> items = {});

  // A bound value the user changed (not while updating), before the
  // recalculation: the kind's rule for an edit of that one value.
  virtual void ValueEdited(std::string_view /*name*/) {}

  // Hooks of the kinds. Each extension calls the base first.
  virtual void LoadDocument();   // the current row into the frame
  virtual void StoreDocument();  // the frame into the row being written
  virtual void SaveDetails();    // detail rows, once the row has its UID
  // Before a save the user's answer asked for; EAbort abandons it silently.
  virtual void BeforeSave() {}
  // Refuses values that cannot be stored (before anything is written).
  virtual void CheckValues() const;
  // Recomputes what follows from the values (after a load and after each
  // change outside an update).
  virtual void Recalculate() {}
  virtual void RefreshView();
  // The kind's own report variables, after the base ones.
  virtual void AddReportVariables(report::ReportVariables& vars) {}

  FrameContext ctx_;
  const DocKind& kind_;

 private:
  struct Snapshot;
  Snapshot Capture() const;
  void Restore(const Snapshot& snapshot);

  // Opens the row the cursor stands on (lock: under its record lock).
  void OpenRow(bool lock);
  bool TryOpenHere();
  void RequireOwnKind() const;
  bool HeldByOther() const;
  void DropLockOf(uint32_t recno);
  bool NumberTaken();
  SaveAnswer Ask(const char* message, SaveButtons buttons);
  // BeforeSave, then a save as new under the numbering lock unless the
  // number was stored meanwhile (false then).
  bool SaveAsNewUnique();
  // BeforeSave, then the save the answer asks for (duplicates accepted).
  void SaveAnswered(SaveAnswer answer);
  void SaveAsNew();
  void Rewrite();
  void AfterPost();
  void FindStored(int64_t uid);
  void SumChanged();

  std::vector<std::string> chain_{"TfmeDoc"};
  std::unique_ptr<TCBDataSet> doc_;
  std::unique_ptr<TCBDataSet> numbering_;  // kept on the numbering tag for the lookups
  BoundValues values_;
  ComplexList complex_;
  std::vector<BudgetLine> budget_;
  TKSSum sum_{TKSSumMode::smSingleCurrency};
  KindSettings settings_;
  std::unique_ptr<TfmeDocPrint> print_;
  std::unique_ptr<report::MemoryDataset> master_;

  int64_t current_uid_ = 0;
  int64_t registered_uid_ = 0;
  uint32_t held_recno_ = 0;  // the record whose lock the frame holds
  int32_t version_ = 0;
  int32_t ident_ = 0;
  bool external_request_ = false;
  bool modified_ = false;
  bool pending_rewrite_ = false;  // the row is posted, its details are not
  bool currency_shown_ = true;
  int update_count_ = 0;
  int numbering_wait_ms_;
};

// Writes BYSUM and hands it to the sum of every open frame.
void ApplyBySum(SettingsImage& settings, bool by_sum);

}  // namespace ks
