// Exceptions of the XML document model. The messages of the fixed cases are
// fixed texts that callers and users know.
#pragma once

#include <string>

#include "base/errors.h"

namespace ks {

class ElmxTagException : public Exception {
 public:
  using Exception::Exception;
};

class ElmxTagAttrException : public ElmxTagException {
 public:
  using ElmxTagException::ElmxTagException;
};

// An attribute asked for by index that the tag does not have.
class ElmxTagAttrNotFound : public ElmxTagAttrException {
 public:
  ElmxTagAttrNotFound() : ElmxTagAttrException("Attribute not found") {}
};

// A child asked for by index: "Child list empty" when the node never had
// children (or lost them all), else "Child index out of bounds".
class ElmxTagChildNotFound : public ElmxTagException {
 public:
  explicit ElmxTagChildNotFound(bool list_exists)
      : ElmxTagException(list_exists ? "Child index out of bounds" : "Child list empty") {}
};

// A text that is not a document of this model.
class ElmxTagParseException : public ElmxTagException {
 public:
  using ElmxTagException::ElmxTagException;
};

class ElmxUnknownTagType : public ElmxTagParseException {
 public:
  ElmxUnknownTagType() : ElmxTagParseException("Unknown tag type") {}
};

// A tree whose links contradict each other.
class ElmxTagStructueError : public ElmxTagException {
 public:
  using ElmxTagException::ElmxTagException;
};

class ElmxTagParentChildsAbsent : public ElmxTagStructueError {
 public:
  ElmxTagParentChildsAbsent() : ElmxTagStructueError("Parent of tag not contain childs") {}
};

class ElmxTagParentChildsOutOfBounds : public ElmxTagStructueError {
 public:
  ElmxTagParentChildsOutOfBounds() : ElmxTagStructueError("Parent of tag not contain this tag") {}
};

// A value the value-to-text conversion cannot write.
class ElmxUnsupportedValue : public ElmxTagException {
 public:
  ElmxUnsupportedValue() : ElmxTagException("Unsupported variant type") {}
};

}  // namespace ks
