// Whole-folder operations on the data folder.
//
// A table file is replaced (restore, repair, restructure) only while the
// whole folder is held exclusively: the in-use lock of every table of the
// schema, taken exclusively and kept until the new files are in place.
// Locks belong to open files, not to names, so the hold keeps the old
// files open; a program that opens a table afterwards checks that the name
// still means the same file (engine/table.cpp).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "storage/engine/file.h"
#include "storage/schema.h"

namespace ks {

class TFolderHold {
 public:
  // Every existing table file of the schema held exclusively, or nullptr
  // when another program has one open.
  static std::unique_ptr<TFolderHold> TryAcquire(const std::filesystem::path& folder);
  ~TFolderHold();
  TFolderHold(const TFolderHold&) = delete;
  TFolderHold& operator=(const TFolderHold&) = delete;
  const std::filesystem::path& folder() const { return folder_; }
  // Holds a file that is about to take a table's place (a restored or
  // repaired table) the same way, so that no program opens it before the
  // hold ends. False when another program has it open.
  bool Keep(const std::filesystem::path& file);

 private:
  TFolderHold() = default;
  std::filesystem::path folder_;
  std::vector<std::shared_ptr<engine::File>> files_;
};

inline constexpr const char* kDataBusy = "Невозможно выполнить операцию, данные заняты другим пользователем";

// The hold, or (when another program uses the data) the message
// "Невозможно выполнить операцию, данные заняты другим пользователем" and
// a silent abort.
std::unique_ptr<TFolderHold> CheckDataFree(const std::filesystem::path& folder);

// The file of a table with an extension (".DBF", ".CDX", ".FPT") as it
// stands in the folder (any letter case), or with the schema's spelling
// when it does not exist. Two spellings of one file are an error.
std::filesystem::path TableFile(const std::filesystem::path& folder, const TTableDef& table,
                                const std::string& extension, bool* exists = nullptr);

// The first free folder "NNNNNNNN<extension>" (eight upper-case hex digits
// from 00000000) inside `folder`, created.
std::filesystem::path CreateNumberedFolder(const std::filesystem::path& folder, const std::string& extension);

// Copies the .dbf and .fpt of every file table into the first free
// NNNNNNNN.wrn folder (index files are not copied); returns that folder.
// A failed copy raises the operating system's error for that file.
std::filesystem::path CopyToWarningFolder(const std::filesystem::path& folder);

// Deletes the .cdx of every file table; each is rebuilt from the schema at
// the table's next open. No table may be open.
void DeleteIndexFiles(const std::filesystem::path& folder);

// Whether the folder holds any table file (.dbf, .cdx or .fpt).
bool HasTableFiles(const std::filesystem::path& folder);

// The read errors (file and cause) of the folder's tables that do not
// open as they stand, without repairing anything: what a failed open of
// the database met.
std::vector<std::string> TableDamage(const std::filesystem::path& folder);

}  // namespace ks
