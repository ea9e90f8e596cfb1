/*
 * Asks where to save a report, with a title, filter and proposed name for each file kind, and
 * writes every page as PDF for SaveReportPdf.
 */
#include "forms/printing/savereport.h"

#include "base/userinterface.h"
#include "render/reportfiles.h"

namespace ks {
namespace {

struct FileKindInfo {
  const char* title;
  const char* filter;
  const char* extension;
};

// The title, the filter as "description|pattern" and the extension for each kind.
FileKindInfo InfoOf(ReportFileKind kind) {
  switch (kind) {
    case ReportFileKind::Pdf: return {"Сохранить как PDF", "Документ PDF (*.pdf)|*.pdf", ".pdf"};
    case ReportFileKind::Png: return {"Сохранить страницу как PNG", "Рисунок PNG (*.png)|*.png", ".png"};
  }
  return {};
}

}  // namespace

QString AskReportFile(const report::PreparedReport& report, ReportFileKind kind) {
  const FileKindInfo info = InfoOf(kind);
  FileQuestion question;
  question.save = true;
  question.title = info.title;
  question.filter = info.filter;
  // A report titled "Счет" proposes "Счет.pdf"; an untitled one proposes "Отчет.pdf".
  question.file_name = (report.title.empty() ? std::string("Отчет") : report.title) + info.extension;
  const std::optional<std::string> chosen = UI().AskFile(question);
  if (!chosen) return {};
  QString path = QString::fromStdString(*chosen);
  const QString extension = QString::fromUtf8(info.extension);
  // The extension is added unless already present in any case: "a.PDF" stays, "a" becomes "a.pdf",
  // "a.txt" becomes "a.txt.pdf".
  if (!path.endsWith(extension, Qt::CaseInsensitive)) path += extension;
  return path;
}

bool SaveReportPdf(const report::PreparedReport& report) {
  const QString path = AskReportFile(report, ReportFileKind::Pdf);
  // Cancelling returns false without writing anything.
  if (path.isEmpty()) return false;
  WriteReportPdf(report, path);
  return true;
}

}  // namespace ks
