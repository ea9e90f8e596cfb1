// The columns of an archive folder's grid: those of the kind's archive
// class, their values computed by the folder core only for the rows the
// view reaches, and the sort arrow on the title of the sorted column.
#pragma once

#include "archive/archivefolder.h"
#include "forms/widgets/cbtablemodel.h"

namespace ks {

class TArchiveColumns : public IColumnProvider {
 public:
  explicit TArchiveColumns(ArchiveFolder& folder) : folder_(folder) {}
  int ColumnCount() const override { return static_cast<int>(folder_.archive_class().columns.size()); }
  QString Title(int column) const override;
  Qt::Alignment Alignment(int column) const override;
  QVariant Value(int column, TCBDataSet& row) const override;
  // The column showing a field, or -1.
  int ColumnOf(const std::string& field) const;

 private:
  const ArchiveColumn& At(int column) const { return folder_.archive_class().columns[size_t(column)]; }
  ArchiveFolder& folder_;
};

}  // namespace ks
