/*
 * Supplies the titles, alignment and display text of an archive grid's columns, all taken from the
 * folder's archive class and filter. Display values come from the folder's ValueOf for the field,
 * not from the row argument.
 */
#include "forms/archive/archivecolumns.h"

#include "base/date.h"
#include "base/format.h"

namespace ks {
namespace {

bool IsMoney(const std::string& field) { return field == "FSUM" || field == "PAYSUM"; }

}  // namespace

QString TArchiveColumns::Title(int column) const {
  const ArchiveColumn& c = At(column);
  QString title = QString::fromStdString(c.title);
  const int order = folder_.filter().sort_order;
  // The number and date columns show ▲ for the ascending and ▼ for the descending order of their
  // field; no other column carries an arrow.
  if (c.field == "STRNUM" && (order == kByNumber || order == kByNumberDesc))
    title += order == kByNumber ? " ▲" : " ▼";
  if (c.field == "FDATE" && (order == kByDate || order == kByDateDesc))
    title += order == kByDate ? " ▲" : " ▼";
  return title;
}

Qt::Alignment TArchiveColumns::Alignment(int column) const {
  const std::string& f = At(column).field;
  if (IsMoney(f)) return Qt::AlignRight | Qt::AlignVCenter;
  if (f == "SELECTED" || f == "PAYMODE" || f == "FDATE") return Qt::AlignCenter;
  return Qt::AlignLeft | Qt::AlignVCenter;
}

QVariant TArchiveColumns::Value(int column, TCBDataSet&) const {
  const std::string& f = At(column).field;
  const ks::Value v = folder_.ValueOf(f);
  if (f == "SELECTED") return v.AsBool() ? QStringLiteral("✓") : QString();
  if (f == "PAYMODE") {
    // Only pay modes 2 and 3 get a caption; any other mode shows blank.
    switch (v.AsInt()) {
      case 2: return QStringLiteral("Опл.");
      case 3: return QStringLiteral("Част.");
      default: return QString();
    }
  }
  // A Null sum is shown as 0 in the money format.
  if (IsMoney(f)) return QString::fromStdString(FormatFloat(",0.00", v.IsNull() ? 0 : v.AsFloat()));
  if (f == "FDATE") return v.IsNull() ? QString() : QString::fromStdString(DateToDMY(v.AsDate()));
  return v.IsNull() ? QString() : QString::fromStdString(v.AsString());
}

int TArchiveColumns::ColumnOf(const std::string& field) const {
  for (int i = 0; i < ColumnCount(); ++i)
    if (At(i).field == field) return i;
  return -1;
}

}  // namespace ks
