// Export procedures: bank and Treasury file writers that plug into the print
// pipeline and the export wizard. Each registers its class at start-up
// under its document type code and whether it works over an archive
// selection; the registry is kept sorted by the key "%08X" + "doc"/"arc"
// (duplicates allowed, in registration order).
//
// A procedure is always found by its registered class name: a template
// entry or a settings value holds that name, never an address.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "printing/printdevice.h"

namespace ks {

class TksProcPrint {
 public:
  virtual ~TksProcPrint() = default;
  // Runs the export for the device's document and master dataset.
  virtual void Execute(TksCustomPrint& device) = 0;
  // Runs the procedure's selection when the export wizard leaves its type
  // page; nothing by default.
  virtual void Prepare() {}
};

struct ProcPrintClass {
  std::string class_name;  // "TksC1": the registered key of the class
  int doc_type = 0;        // ReportDocTypes
  bool archive = false;    // IsArchiveProc
  std::string caption;
  std::string description;
  std::string params_page;  // the class of its wizard parameter page, or ""
  std::function<std::unique_ptr<TksProcPrint>()> create;

  // The name of its picture resource: the class name upper-cased.
  std::string ImageName() const;
};

// "0000000Adoc" for (10, false).
std::string ProcPrintKey(int doc_type, bool archive);

class ProcPrintRegistry {
 public:
  struct Entry {
    std::string key;
    ProcPrintClass cls;
    int image_index = -1;  // in the export image list, -1 without a picture
  };

  void Register(ProcPrintClass cls);
  const std::vector<Entry>& Entries() const { return entries_; }
  std::vector<Entry>& Entries() { return entries_; }
  // The class registered under that name (without case), or nullptr.
  const Entry* FindClass(const std::string& class_name) const;
  void Clear() { entries_.clear(); }

 private:
  std::vector<Entry> entries_;  // sorted by key
};

// Walks the entries registered for a type code and archive flag: each call
// returns the next one, then nullptr for ever.
class TksProcPrintIterator {
 public:
  TksProcPrintIterator(const ProcPrintRegistry& registry, int doc_type, bool archive);
  const ProcPrintRegistry::Entry* Next();

 private:
  const ProcPrintRegistry& registry_;
  std::string key_;
  size_t pos_ = 0;
  bool started_ = false, done_ = false;
};

// The device of kind 3: its path is the procedure's class name.
class TksProcPrintDevice : public TksCustomPrint {
 public:
  TksProcPrintDevice(const ProcPrintRegistry& registry, IKSDocument* document, std::string path)
      : TksCustomPrint(document, std::move(path)), registry_(registry) {}

 protected:
  void DoPrint() override;
  void DoPreview() override;
  void DoDesign() override;

 private:
  const ProcPrintRegistry& registry_;
};

}  // namespace ks
