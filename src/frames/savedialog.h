// The save question of a document frame ("Информация"): a message and up
// to four answers, in this order: rewrite the stored document, create a new
// one, do not save, cancel (also Escape and closing). The Qt program shows a
// dialog; tests and the command-line tool answer from a script.
#pragma once

#include <deque>
#include <string>
#include <vector>

namespace ks {

enum class SaveAnswer { RewriteExisting, CreateNew, DoNotSave, Cancel };

// The offered answers, one bit each in the order above.
using SaveButtons = unsigned;
inline constexpr SaveButtons kSaveRewrite = 1;
inline constexpr SaveButtons kSaveNew = 2;
inline constexpr SaveButtons kSaveSkip = 4;
inline constexpr SaveButtons kSaveCancel = 8;

inline constexpr const char* kSaveDialogCaption = "Информация";
// The captions of the answers, in the order of the bits.
inline constexpr const char* kSaveAnswerCaptions[] = {"Изменить существующий документ",
                                                      "Создать новый документ", "Не сохранять", "Отмена"};
// The messages the frame asks with.
inline constexpr const char* kDocumentExists = "Документ уже существует";
inline constexpr const char* kDocumentChanged = "Документ был изменен";

inline SaveButtons ButtonOf(SaveAnswer answer) { return 1u << static_cast<unsigned>(answer); }

class ISaveDialog {
 public:
  virtual ~ISaveDialog() = default;
  // One of the offered answers; Cancel when the dialog is closed.
  virtual SaveAnswer Ask(const std::string& message, SaveButtons buttons) = 0;
};

// Answers in order; when they run out (or an answer is not offered) it
// answers Cancel. Records every question.
class ScriptedSaveDialog : public ISaveDialog {
 public:
  struct Question {
    std::string message;
    SaveButtons buttons;
  };
  std::deque<SaveAnswer> answers;
  std::vector<Question> asked;

  SaveAnswer Ask(const std::string& message, SaveButtons buttons) override;
};

}  // namespace ks
