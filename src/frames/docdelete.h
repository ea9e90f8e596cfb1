// Deleting a stored document: refused while another program or another
// frame of this one holds it ("Документ открыт другим пользователем");
// otherwise deleted through the program's document table, so its deletion
// rules run (the question, the detail rows), and its EXTREF rows go with it.
#pragma once

#include <cstdint>

namespace ks {

class TDataModules;

// False when the deletion rules refused it (a silent refusal); fails with
// "Документ не найден" for a document that does not exist.
bool DeleteDocument(TDataModules& modules, int64_t uid);

}  // namespace ks
