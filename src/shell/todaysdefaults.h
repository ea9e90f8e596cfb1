// Today's tax rules for a data folder the program creates: VAT 22 %, no
// sales tax on new goods, and "Изменить НДС" proposing 20 -> 22. Only a key
// that is missing or still holds the program's old default (18 %, sales tax
// on, 20 -> 18) is changed; a value the user chose is kept.
#pragma once

namespace ks {

void WriteTodaysDefaults();

}  // namespace ks
