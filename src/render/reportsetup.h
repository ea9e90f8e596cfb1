// The report module as the program sets it up: the print devices, the
// standard functions, the Qt back end (measuring, preview, printer) and
// where templates are found. The GUI and the command-line tool share it.
#pragma once

#include <filesystem>

namespace ks {

class IReportBackend;

// `exe` locates the shipped templates. The back end must outlive the use.
void SetUpReports(IReportBackend& backend, const std::filesystem::path& exe);
void TearDownReports();

}  // namespace ks
