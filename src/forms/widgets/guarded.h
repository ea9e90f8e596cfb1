// The program's one failure path: every exception that reaches a window,
// from a button's work or through the application's event handler, is
// shown here. A silent abort shows nothing; a table that cannot be read
// opens the damage dialog (over the main window; a plain box before it
// exists); a change to read-only data says so in Russian; every other
// failure shows its message.
#pragma once

#include <exception>

namespace ks {

void ReportFailure(std::exception_ptr failure);

// Runs a button's work; a failure is reported and the window stays as it is.
template <typename F>
bool RunGuarded(F&& work) {
  try {
    work();
    return true;
  } catch (...) {
    ReportFailure(std::current_exception());
  }
  return false;
}

}  // namespace ks
