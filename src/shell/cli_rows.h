// "row add TABLE FIELD=VALUE...": one row appended to a table of the data
// folder through the table layer (its UID from the counter, its indexes
// kept), for what no frame writes yet (a goods document's GOODS rows).
// A document row's INTNUM follows from its STRNUM, as a save makes it.
// Every value is checked against its field's type and width before the
// row is appended; the UID is printed.
#pragma once

#include "shell/cli.h"

namespace ks {

void RegisterRowCommands(CliRegistry& registry);

}  // namespace ks
