// What "doc new" does for the kinds with options of their own:
//   INWARRANT --fill-from UID [--start-number N] [--date D] [--basis TEXT]
//     [--split AMOUNT]: the answers of the fill dialog (an absent one takes
//     the dialog's proposal); the orders written are printed one UID a line,
//     the opened one last;
//   ADVPAY --items FILE: the expense items (advpayitems.h), each applied as
//     if typed into the item dialog.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frames/docframe.h"
#include "shell/cli.h"

namespace ks {

// The value options of "doc new" that belong to some kinds.
const std::vector<std::string>& KindDocNewOptions();

// The kind's own fill: true when it stored its documents and printed their
// UIDs (the command is done); false when the generic fill applies.
bool KindFillFrom(CliContext& ctx, const CliArgs& args, TfmeDoc& frame, int64_t source);

// The kind's own options, after the values and before the save; options
// the kind does not take are a usage error.
void ApplyKindOptions(const CliArgs& args, TfmeDoc& frame);

}  // namespace ks
