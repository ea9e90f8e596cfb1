// Command-line commands over documents: every behaviour of a document
// frame without a window (new, change and save, open and hold, show, list,
// number, delete, text templates) and the firm lookups' copy.
//
// KIND is a kind's settings key or type code; NAME a bound name of the
// kind; dates are dd.MM.yyyy, Booleans T or F, lookups a UID that must
// exist. A save question the options do not answer fails with its own
// text, nothing written; bad input is refused before the first write.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "frames/docframe.h"
#include "shell/cli.h"
#include "shell/cli_storage.h"

namespace ks {

// The save dialog of the command line: the answer the options give when
// the question offers it; any other question fails with its message.
class CliSaveDialog : public ISaveDialog {
 public:
  explicit CliSaveDialog(std::optional<SaveAnswer> answer = std::nullopt) : answer_(answer) {}
  SaveAnswer Ask(const std::string& message, SaveButtons buttons) override;

 private:
  std::optional<SaveAnswer> answer_;
};

// The frames of one command over an opened database: the program's kinds
// and frame registries, the settings image and the command's user interface.
class CliFrames {
 public:
  explicit CliFrames(OpenedDatabase& db, std::optional<SaveAnswer> answer = std::nullopt);
  FrameContext Context();
  // The frame of a kind; fails naming the kind when it has none yet.
  std::unique_ptr<TfmeDoc> Create(int type);
  // The kind of a stored document ("Документ не найден" when there is none).
  int TypeOfDocument(int64_t uid);

 private:
  OpenedDatabase& db_;
  CliSaveDialog dialog_;
};

// A kind named by its settings key or type code; fails for neither.
const DocKind& CliKind(const std::string& text);
// A positive UID argument (a usage error otherwise).
int64_t CliUid(const std::string& text, const char* what);

void RegisterDocumentCommands(CliRegistry& registry);
// "firm copy UID": prints the copy's UID.
int FirmCopyCommand(CliContext& ctx, const std::string& uid_text);

}  // namespace ks
