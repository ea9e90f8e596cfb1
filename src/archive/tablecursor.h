// A dataset of the archive's own over a schema table of the data folder,
// so that its order, range and position are nobody else's.
#pragma once

#include <memory>
#include <string>

#include "storage/cbdataset.h"
#include "storage/datamodules.h"

namespace ks {

// Opened, on `tag`; rows it appends get their UID from the counters.
std::unique_ptr<TCBDataSet> OpenTableCursor(TDataModules& modules, const std::string& table,
                                            const std::string& name, const std::string& tag);

std::string Key10(int64_t n);

}  // namespace ks
