// TCBDSRelate: the result of a relation query (cbrelate.h) as a read-only
// dataset, for grids and report bands.
//
// Its fields are the master's fields (named as stored, or prefixed by the
// master's NAME with FULLNAME=1), then each joined table's fields in tree
// order prefixed by its NAME without a separator (PRICE of a table joined as
// G is GPRICE), then the calculated columns, then the sums; all upper case.
// Two fields of one name are an error. Types follow the engine letters: C
// string of its width, D date, F float, I integer, L Boolean, M memo, B and
// G blob, N integer without decimals and float with them; calculated
// columns by their letter (N with 6 decimals), sums N 19 with 6 decimals.
//
// RecNo counts rows from 0 (0 for an empty result, -1 while closed); a
// bookmark is the row index. The dataset can never be modified.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "storage/cbrelate.h"

namespace ks {

struct TFieldNode {
  int number = 0;  // from 1
  std::string name;
  char type = 'C';  // the engine letter (calculated columns and sums: C D L N)
  int width = 0;
  int decimals = 0;
  int memo_slot = -1;  // the place among memo and blob fields, or -1
  FieldType data_type = FieldType::String;
  int size = 0;  // the dataset size: a string's width, 10 for memos and blobs
  TRelateField field;
};

class TCBDSRelate {
 public:
  explicit TCBDSRelate(TCBDataBase* database = nullptr);
  ~TCBDSRelate();
  TCBDSRelate(const TCBDSRelate&) = delete;
  TCBDSRelate& operator=(const TCBDSRelate&) = delete;

  TCBDataBase* DataBase() const { return relate_.DataBase(); }
  // "This property cannot be changed while the DataSet is Active." while open.
  void SetDataBase(TCBDataBase* database);
  const std::vector<std::string>& SQL() const { return relate_.SQL(); }
  void SetSQL(std::vector<std::string> lines);
  void SetText(const std::string& text);
  TCBParams& Params() { return relate_.Params(); }
  TCBRelate& relate() { return relate_; }

  // Runs the query (nothing for an empty text) and builds the fields.
  void Open();
  void Close();
  bool Active() const { return relate_.Active(); }

  void First() { relate_.First(); }
  void Last() { relate_.Last(); }
  void Next() { relate_.Next(); }
  void Prior() { relate_.Prior(); }
  bool Bof() const { return !Active() || relate_.AtFirst(); }
  bool Eof() const { return !Active() || relate_.AtEnd(); }
  bool IsEmpty() const { return RecordCount() == 0; }
  int RecordCount() const { return Active() ? relate_.RowCount() : 0; }
  int RecNo() const { return Active() ? relate_.RowIndex() : -1; }
  using Bookmark = uint32_t;
  Bookmark GetBookmark() const { return static_cast<Bookmark>(relate_.RowIndex()); }
  void GotoBookmark(Bookmark bookmark) { relate_.GoToRow(static_cast<int>(bookmark)); }

  // The fields; while closed they are learned from a query run on the
  // same text and dropped again.
  std::vector<TFieldNode> FieldDefs();
  const std::vector<TFieldNode>& Fields() const { return fields_; }
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  // Null when no field has that name (compared without case).
  const TFieldNode* FindField(const std::string& name) const;
  // The value of a field on the current row; "Field 'NAME' not found" for
  // an unknown name, "No Records" on an empty result.
  Value FieldValue(int index) const;
  Value FieldByName(const std::string& name) const;
  // A memo or blob field's text: "Field: NAME not found." for a name not
  // in the list, "NAME is not a BLOB. (internal error)" for another field.
  std::string MemoText(const std::string& name) const;

  // Locate over the dataset's field names (or ALIAS->FIELD), from row 0.
  bool Locate(const std::string& key_fields, const std::vector<Value>& values, LocateOptions options = {});

 private:
  static std::vector<TFieldNode> BuildFields(const TCBRelate& relate);

  TCBRelate relate_;
  std::vector<TFieldNode> fields_;
};

}  // namespace ks
