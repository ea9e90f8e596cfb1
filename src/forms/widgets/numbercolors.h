// The colours of checked numbers in their edits: a taxpayer number or
// account that fails its check is drawn red; a valid or unchecked account
// has places 6-10 and 16-20 in green. The state is also kept in the edit's
// property "ksNumberState" ("plain", "valid", "invalid"); a failed check
// gives its reason as the edit's tooltip.
#pragma once

#include <QLineEdit>

#include "dictionaries/controlkeys.h"

namespace ks {

void ShowInnState(QLineEdit* edit);
void ShowKppState(QLineEdit* edit);
void ShowAccountState(QLineEdit* edit, const QString& bik, AccountKind kind);

}  // namespace ks
