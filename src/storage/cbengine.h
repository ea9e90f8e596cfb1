// The table layer's engine, database and environment objects.
//
// TCBEngine stands for one engine instance; TCBDataBase names a data
// folder and holds what its tables share (read-only state, encryption,
// the Locate hook); TCBEnv is the process-wide registry of databases and
// open datasets that answers whether another table object of this process
// holds a record lock.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "storage/cbcipher.h"

namespace ks {

class TCBDataSet;
class TCBDataBase;

class TCBEngine {
 public:
  ~TCBEngine();
  // Idempotent; returns success.
  bool Start();
  // Closes every table of every attached database.
  void Stop();
  bool started() const { return started_; }
  void Attach(TCBDataBase* db);
  void Detach(TCBDataBase* db);

 private:
  bool started_ = false;
  std::vector<TCBDataBase*> databases_;
};

// The answer of a Locate hook.
struct LocateHookAnswer {
  enum Mode { Standard, Handled } mode = Standard;
  bool found = false;
};
using TcbTableLocate = std::function<LocateHookAnswer(TCBDataSet& dataset, const std::string& key_fields,
                                                      const std::vector<std::string>& values,
                                                      bool case_insensitive, bool partial)>;

class TCBDataBase {
 public:
  explicit TCBDataBase(TCBEngine* engine = nullptr);
  ~TCBDataBase();
  TCBDataBase(const TCBDataBase&) = delete;
  TCBDataBase& operator=(const TCBDataBase&) = delete;

  TCBEngine* engine() const { return engine_; }
  void SetEngine(TCBEngine* engine);

  // The data folder; changing it closes every open table of the database.
  const std::filesystem::path& DataPath() const { return data_path_; }
  void SetDataPath(const std::filesystem::path& path);
  // The file of a table name inside the data folder: found without regard
  // to case; a name that would leave the folder is refused; two files that
  // differ only in case are an error naming both.
  std::filesystem::path TablePath(const std::string& table_name) const;

  bool ReadOnly() const { return read_only_; }
  void SetReadOnly(bool read_only) { read_only_ = read_only; }

  // Encryption (set by the users' code).
  bool Encrypted() const { return encrypted_ && cipher_; }
  void SetEncryption(bool on, const ICipher* cipher) {
    encrypted_ = on;
    cipher_ = cipher;
  }
  const ICipher* cipher() const { return cipher_; }
  // "[TABLE]" lines followed by the names of its enciphered fields.
  const std::string& EncryptedFields() const { return encrypted_fields_; }
  void SetEncryptedFields(std::string text) { encrypted_fields_ = std::move(text); }
  // The fields listed for a table (upper-cased, sorted).
  std::vector<std::string> EncryptedFieldsOf(const std::string& table_name) const;

  TcbTableLocate OnTableLocate;

  void RegisterTable(TCBDataSet* ds);
  void UnregisterTable(TCBDataSet* ds);
  const std::vector<TCBDataSet*>& tables() const { return tables_; }
  void CloseAll();

 private:
  TCBEngine* engine_;
  std::filesystem::path data_path_;
  bool read_only_ = false;
  bool encrypted_ = false;
  const ICipher* cipher_ = nullptr;
  std::string encrypted_fields_;
  std::vector<TCBDataSet*> tables_;
};

// The process-wide environment.
class TCBEnv {
 public:
  static TCBEnv& Instance();
  void Register(TCBDataSet* ds);
  void Unregister(TCBDataSet* ds);
  // Whether a dataset other than `asker` over the same file holds the lock
  // of record `recno`.
  bool LockedByOtherObject(const TCBDataSet* asker, uint32_t recno) const;
  const std::vector<TCBDataSet*>& datasets() const { return datasets_; }

 private:
  std::vector<TCBDataSet*> datasets_;
};

// Controls that show a record of a file (lookup lists) and must refresh
// when it is edited or deleted.
class IRecordView {
 public:
  virtual ~IRecordView() = default;
  virtual const std::filesystem::path& ShownFile() const = 0;
  virtual uint32_t ShownRecNo() const = 0;
  virtual void RefreshShown() = 0;
};

class TCBCtrlsEnv {
 public:
  static TCBCtrlsEnv& Instance();
  void Register(IRecordView* view);
  void Unregister(IRecordView* view);
  void RecordChanged(const std::filesystem::path& file, uint32_t recno);

 private:
  std::vector<IRecordView*> views_;
};

}  // namespace ks
