#include "storage/cbengine.h"

#include <algorithm>

#include "base/errors.h"
#include "base/keytext.h"
#include "base/pathcase.h"
#include "base/rucase.h"
#include "storage/cbdataset.h"

namespace ks {
namespace fs = std::filesystem;

TCBEngine::~TCBEngine() { Stop(); }

bool TCBEngine::Start() {
  started_ = true;
  return true;
}

void TCBEngine::Stop() {
  for (TCBDataBase* db : databases_) db->CloseAll();
  started_ = false;
}

void TCBEngine::Attach(TCBDataBase* db) {
  if (std::find(databases_.begin(), databases_.end(), db) == databases_.end()) databases_.push_back(db);
}

void TCBEngine::Detach(TCBDataBase* db) { std::erase(databases_, db); }

TCBDataBase::TCBDataBase(TCBEngine* engine) : engine_(engine) {
  if (engine_) engine_->Attach(this);
}

TCBDataBase::~TCBDataBase() {
  CloseAll();
  for (TCBDataSet* ds : tables_) ds->DetachDatabase();
  if (engine_) engine_->Detach(this);
}

void TCBDataBase::SetEngine(TCBEngine* engine) {
  if (engine == engine_) return;
  CloseAll();
  if (engine_) engine_->Detach(this);
  engine_ = engine;
  if (engine_) engine_->Attach(this);
}

void TCBDataBase::SetDataPath(const fs::path& path) {
  CloseAll();
  data_path_ = path;
}

fs::path TCBDataBase::TablePath(const std::string& table_name) const {
  const fs::path name(table_name);
  // Only a plain file name: no folders, no way out of the data folder.
  if (name.empty() || name.has_parent_path() || name.is_absolute() || table_name == "." ||
      table_name == ".." || table_name.find('\\') != std::string::npos)
    throw EDatabaseError("Недопустимое имя таблицы: " + table_name);
  return FindInFolderIgnoringCase(data_path_, table_name);
}

std::vector<std::string> TCBDataBase::EncryptedFieldsOf(const std::string& table_name) const {
  std::string stem = fs::path(table_name).stem().string();
  std::vector<std::string> out;
  bool inside = false;
  size_t start = 0;
  while (start <= encrypted_fields_.size()) {
    size_t end = encrypted_fields_.find('\n', start);
    if (end == std::string::npos) end = encrypted_fields_.size();
    const std::string line = Trim(encrypted_fields_.substr(start, end - start));
    start = end + 1;
    if (!line.empty() && line.front() == '[') {
      inside = SameText(Trim(line), "[" + stem + "]");
      continue;
    }
    if (inside && !line.empty()) out.push_back(RuUpper(line));
  }
  std::sort(out.begin(), out.end());
  return out;
}

void TCBDataBase::RegisterTable(TCBDataSet* ds) {
  if (std::find(tables_.begin(), tables_.end(), ds) == tables_.end()) tables_.push_back(ds);
}

void TCBDataBase::UnregisterTable(TCBDataSet* ds) { std::erase(tables_, ds); }

void TCBDataBase::CloseAll() {
  // Closing unregisters, so work on a copy.
  const std::vector<TCBDataSet*> open = tables_;
  for (TCBDataSet* ds : open) ds->Close();
}

TCBEnv& TCBEnv::Instance() {
  static TCBEnv env;
  return env;
}

void TCBEnv::Register(TCBDataSet* ds) {
  if (std::find(datasets_.begin(), datasets_.end(), ds) == datasets_.end()) datasets_.push_back(ds);
}

void TCBEnv::Unregister(TCBDataSet* ds) { std::erase(datasets_, ds); }

bool TCBEnv::LockedByOtherObject(const TCBDataSet* asker, uint32_t recno) const {
  const fs::path& file = asker->FileName();
  for (const TCBDataSet* ds : datasets_)
    if (ds != asker && ds->Active() && ds->FileName() == file && ds->HoldsLock(recno)) return true;
  return false;
}

TCBCtrlsEnv& TCBCtrlsEnv::Instance() {
  static TCBCtrlsEnv env;
  return env;
}

void TCBCtrlsEnv::Register(IRecordView* view) { views_.push_back(view); }
void TCBCtrlsEnv::Unregister(IRecordView* view) { std::erase(views_, view); }

void TCBCtrlsEnv::RecordChanged(const fs::path& file, uint32_t recno) {
  const std::vector<IRecordView*> views = views_;
  for (IRecordView* v : views)
    if (v->ShownRecNo() == recno && v->ShownFile() == file) v->RefreshShown();
}

}  // namespace ks
