// Reading report templates (.ksr): our own XML, edited by users, so read
// defensively. Anything that is not our template, or does not read, is
// refused with a message naming the file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "base/errors.h"
#include "printing/report/reporttemplate.h"

namespace ks::report {

class TemplateError : public Exception {
 public:
  using Exception::Exception;
};

// The largest template file read (pictures are kept inside the file).
inline constexpr size_t kMaxTemplateSize = 32u << 20;

// `file` names the template in messages.
ReportTemplate ParseReportTemplate(std::string_view bytes, const std::string& file);
ReportTemplate LoadReportTemplate(const std::filesystem::path& path);

}  // namespace ks::report
