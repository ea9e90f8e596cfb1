// Inside the table code: helpers that table*.cpp share. Not for use
// elsewhere.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "storage/engine/file.h"

namespace ks::engine {

// Holds a lock of a file for a scope, waiting for it a while; throws
// "<what> <file> занята другим пользователем" when it stays refused.
HeldLock HoldLock(File& file, uint64_t offset, LockMode mode, const char* what);

// The table's memo or index file (ext ".fpt" or ".cdx"): the existing
// file whatever its letter case, else the name a new one takes (the case
// of the table's own name).
std::filesystem::path Sibling(const std::filesystem::path& dbf, const char* ext);

class DbfFile;
// Sets a memo field's block number in a record image.
void WriteMemoPointer(const DbfFile& dbf, std::string& image, int field, uint32_t block);

// "Ошибка открытия файла" with the file and the system's reason (errno).
std::string OpenFailed(const std::filesystem::path& path);

}  // namespace ks::engine
