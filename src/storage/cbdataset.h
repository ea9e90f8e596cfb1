// TCBDataSet: a table of the data folder as a dataset.
//
// It owns one engine cursor and adds what the forms, grids and reports use:
// field objects with typed values, movement that skips deleted, filtered
// and out-of-range records, seek with prefix keys, ranges, Locate,
// editing around record locks, memo texts and table and index creation.
// The last field of every dataset is the computed Boolean `isLocked`: true
// while another program holds the record's lock.
//
// Texts are UTF-8 in memory; records hold CP1251, memos CP866 (through the
// memo mapping of base/codepage.h) unless BlobMode is bmOEM.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/value.h"
#include "storage/cbengine.h"
#include "storage/cbfield.h"
#include "storage/engine/table.h"

namespace ks {

enum class DataSetState { Inactive, Browse, Edit, Insert };
enum class TBlobCodeMode { bmOEM, bmANSI };

class TCBDataSet;

class TCBField {
 public:
  const std::string& FieldName() const { return name_; }
  FieldType DataType() const { return type_; }
  int Size() const { return size_; }
  int Index() const { return index_; }
  bool Calculated() const { return engine_field_ < 0; }
  bool required = false;

  Value AsValue() const;
  bool IsNull() const { return AsValue().IsNull(); }
  std::string AsString() const;
  int64_t AsInteger() const { return AsValue().AsInt(); }
  double AsFloat() const { return AsValue().AsFloat(); }
  bool AsBoolean() const { return AsValue().AsBool(); }
  double AsDateTime() const { return AsValue().AsDate(); }

  void SetValue(const Value& value);
  void SetAsString(const std::string& text) { SetValue(Value(text)); }
  void SetAsInteger(int64_t v) { SetValue(Value(v)); }
  void SetAsFloat(double v) { SetValue(Value(v)); }
  void SetAsBoolean(bool v) { SetValue(Value(v)); }
  void SetAsDate(double serial) { SetValue(Value::Date(serial)); }
  void Clear() { SetValue(Value()); }

 private:
  friend class TCBDataSet;
  TCBDataSet* ds_ = nullptr;
  std::string name_;
  FieldType type_ = FieldType::String;
  int size_ = 0;
  int index_ = 0;
  int engine_field_ = -1;  // -1: isLocked
};

struct LocateOptions {
  bool case_insensitive = false;
  bool partial = false;
};

class TCBDataSet {
 public:
  explicit TCBDataSet(TCBDataBase* database = nullptr, std::string name = {});
  virtual ~TCBDataSet();
  TCBDataSet(const TCBDataSet&) = delete;
  TCBDataSet& operator=(const TCBDataSet&) = delete;

  // --- Properties ----------------------------------------------------------
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  TCBDataBase* Database() const { return database_; }
  void SetDatabase(TCBDataBase* database);
  const std::string& TableName() const { return table_name_; }
  void SetTableName(const std::string& name);
  const std::string& IndexName() const { return index_name_; }
  // Upper-cased; while open: drops the range, selects the tag (a missing
  // one leaves the order as it was) and goes to the first record.
  void SetIndexName(const std::string& name);
  TBlobCodeMode BlobMode = TBlobCodeMode::bmANSI;
  // Open the production index (false: natural order only, as the
  // restructure reads old tables).
  bool OpenIndex = true;
  bool ContraintsEnabled = true;
  const std::string& Filter() const { return filter_; }
  void SetFilter(const std::string& expression);
  bool Filtered() const { return filtered_; }
  void SetFiltered(bool on);

  std::vector<TCBFieldDef> FieldDefs;
  std::vector<engine::TagDef> TagDefs;

  // --- Events --------------------------------------------------------------
  std::function<bool(TCBDataSet&)> OnFilterRecord;  // accept?
  std::function<void(TCBDataSet&)> BeforePost, AfterPost, BeforeDelete, AfterDelete, BeforeAppend,
      AfterAppend, OnNewRecord, BeforeEdit, AfterEdit, AfterCancel, AfterOpen, BeforeClose, AfterScroll;

  // --- Open and close -------------------------------------------------------
  void Open();
  void Close();
  bool Active() const { return table_ != nullptr; }
  void SetActive(bool on) { on ? Open() : Close(); }
  DataSetState State() const { return state_; }
  const std::filesystem::path& FileName() const { return file_name_; }
  engine::Table* table() const { return table_.get(); }
  // Called by the database when it goes away.
  void DetachDatabase() { database_ = nullptr; }

  // --- Movement --------------------------------------------------------------
  void First();
  void Last();
  void Next();
  void Prior();
  int MoveBy(int distance);
  bool Bof() const { return bof_; }
  bool Eof() const { return eof_; }
  bool IsEmpty() const { return bof_ && eof_; }
  uint32_t RecNo() const;
  // Goes to the record; an invisible one gives the next visible record, or
  // the previous one when none follows.
  void SetRecNo(uint32_t recno);
  uint32_t RecordCount() const;
  using Bookmark = uint32_t;
  Bookmark GetBookmark() const { return RecNo(); }
  void GotoBookmark(Bookmark bookmark) { SetRecNo(bookmark); }
  void Refresh();

  // --- Fields ------------------------------------------------------------------
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  TCBField& Field(int index) { return fields_.at(index); }
  TCBField& FieldByName(const std::string& name);
  TCBField* FindField(const std::string& name);
  const std::vector<TCBField>& Fields() const { return fields_; }
  // Whether the buffer differs from the stored record.
  bool Modified() const { return modified_; }

  // --- Editing -----------------------------------------------------------------
  void Edit();
  void Append();
  void Insert() { Append(); }
  void Post();
  void Cancel();
  void Delete();
  bool CanModify() const;

  // --- Seek, ranges, Locate --------------------------------------------------------
  bool FindKey(const std::string& key);
  bool FindNext();
  void SetRange(const std::string& low, const std::string& high);
  void CancelRange();
  bool IsRange() const { return range_.has_value(); }
  bool Locate(const std::string& key_fields, const std::vector<Value>& values, LocateOptions options = {});

  // --- Tables and indexes --------------------------------------------------------
  void Zap();
  void Pack();
  void CreateTable();
  void CreateIndex();

  // --- Locks ------------------------------------------------------------------------
  bool LockRecord();
  void UnlockAll();
  // The current record is in another dataset's lock list in this process.
  bool IsLockedHere() const;
  bool HoldsLock(uint32_t recno) const;
  // Another program holds the current record's lock.
  bool RecordIsLocked() const;

 private:
  friend class TCBField;
  struct Range {
    std::string low, high;  // key bytes (character tags)
    double low_number = 0, high_number = 0;
    bool numeric = false;
  };
  enum class RangePos { Below, Inside, Above };

  void RequireActive() const;
  void RequireEditing(const TCBField& field) const;
  void BuildFields();
  void LoadBuffer();
  void ClearBuffer();
  bool Visible() { return VisibleAt(PositionInRange()); }
  bool VisibleAt(RangePos pos);  // `pos`: where the current record's key lies
  RangePos PositionInRange() const;
  bool SkipToVisible(int direction);
  void MoveToVisibleFrom(uint32_t recno);
  std::string KeyBytes(const std::string& text) const;
  void StoreBuffer();
  std::string ReadMemo(int engine_field) const;
  std::string StoreMemoText(const std::string& text) const;
  void CipherFields(std::string& image, bool encipher) const;
  bool LocateStandard(const std::string& key_fields, const std::vector<Value>& values,
                      const LocateOptions& options);
  template <class F>
  auto Guard(F&& f) -> decltype(f());

  TCBDataBase* database_ = nullptr;
  std::string name_;
  std::string table_name_;
  std::string index_name_;
  std::string filter_;
  bool filtered_ = false;
  std::unique_ptr<engine::Expression> filter_expr_;
  std::filesystem::path file_name_;
  std::unique_ptr<engine::Table> table_;
  std::vector<TCBField> fields_;
  std::vector<std::string> encrypted_;  // upper-cased field names

  DataSetState state_ = DataSetState::Inactive;
  bool bof_ = true, eof_ = true;
  std::optional<Range> range_;
  std::string last_key_;
  // The record image as the program sees it (deciphered), and memo texts
  // edited but not posted.
  std::string buffer_;
  std::vector<std::optional<std::string>> memo_edits_;
  mutable std::optional<bool> is_locked_;
  bool modified_ = false;
  uint32_t append_return_ = 0;
  uint32_t edit_locked_ = 0;  // the record whose lock Edit took
};

using TCBTableSet = TCBDataSet;

}  // namespace ks
