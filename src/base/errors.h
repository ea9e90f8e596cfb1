// The exception types every layer uses.
//
// A failure is an exception carrying the program's message (UTF-8, usually
// Russian); the GUI shows it in one place. EAbort cancels the operation
// without a message. The engine errors keep the table layer's English texts;
// ECBReadFile is the one that leads to the damage dialog.
#pragma once

#include <stdexcept>
#include <string>

namespace ks {

// A failure with a message for the user.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// Cancels the current operation silently ("Отмена", "No", a refused delete).
class EAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "Operation aborted"; }
};
[[noreturn]] inline void Abort() { throw EAbort(); }

// A text that does not convert (a bad number, date or format string).
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// A database error of the table layer ("Нарушение уникального индекса",
// "Field '%s' must have a value").
class EDatabaseError : public Exception {
 public:
  using Exception::Exception;
};

// A change refused because the dataset (or its table) is read-only.
class EReadOnly : public EDatabaseError {
 public:
  EReadOnly() : EDatabaseError("Cannot modify a read-only dataset") {}
};

// Engine errors with the engine's last error code.
class EcbException : public EDatabaseError {
 public:
  EcbException(const std::string& message, int code = 0) : EDatabaseError(message), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

class ECBOpenTable : public EcbException {
 public:
  using EcbException::EcbException;
};
class ECBOpenIndex : public EcbException {
 public:
  using EcbException::EcbException;
};
class ECBOpenFile : public EcbException {
 public:
  using EcbException::EcbException;
};
// A damaged or unreadable table file.
class ECBReadFile : public EcbException {
 public:
  using EcbException::EcbException;
};

}  // namespace ks
