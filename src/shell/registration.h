// The registries the program fills at start, before the main window opens
// (called from main and from test set-up, never from static initialisers).
#pragma once

namespace ks {

// Document kinds, upgrade steps and the names the deletion rules show.
// Idempotent.
void RegisterProgram();

}  // namespace ks
