// Output devices: one per kind of template (our report templates, office
// templates, export procedures). A device lives for one print job.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "printing/ksdocument.h"
#include "printing/report/dataset.h"
#include "printing/templatelist.h"

namespace ks {

// Names ordered without regard to case.
struct NoCaseLess {
  bool operator()(const std::string& a, const std::string& b) const;
};
using NameSet = std::set<std::string, NoCaseLess>;

class TksCustomPrint {
 public:
  TksCustomPrint(IKSDocument* document, std::string path) : document_(document), path_(std::move(path)) {}
  virtual ~TksCustomPrint() = default;
  TksCustomPrint(const TksCustomPrint&) = delete;
  TksCustomPrint& operator=(const TksCustomPrint&) = delete;

  // The dataset of the master band and of MASTER. names (may be none).
  report::IReportDataset* master = nullptr;
  // Further datasets the printable object offers the template by name
  // (the advance report's groups, for example).
  std::map<std::string, report::IReportDataset*> datasets;
  // Names the office devices collect from their templates.
  NameSet variable_names, master_names;

  IKSDocument* document() const { return document_; }
  const std::string& path() const { return path_; }

  // Each clears both name lists before and after the device's operation.
  void Print();
  void Preview();
  void Design();

 protected:
  virtual void DoPrint() = 0;
  virtual void DoPreview() = 0;
  virtual void DoDesign() = 0;

 private:
  template <typename F>
  void Run(F&& operation);

  IKSDocument* document_;
  std::string path_;
};

using DeviceFactory =
    std::function<std::unique_ptr<TksCustomPrint>(IKSDocument* document, const std::string& path)>;

struct DeviceClass {
  int kind = kDeviceReport;
  std::string extension;  // the template files it prints ("" for none)
  bool reads_directives = false;
  DeviceFactory create;
};

class DeviceRegistry {
 public:
  // A second device of the same kind replaces the first.
  void Register(DeviceClass device);
  const DeviceClass* ByKind(int kind) const;
  // The template files the registered devices print, for the listing.
  std::vector<TemplateFileKind> FileKinds() const;
  void Clear() { devices_.clear(); }

 private:
  std::vector<DeviceClass> devices_;
};

// Creates the device of a kind; fails when no such device is registered.
std::unique_ptr<TksCustomPrint> CreateDevice(const DeviceRegistry& registry, int kind, IKSDocument* document,
                                             const std::string& path);

}  // namespace ks
