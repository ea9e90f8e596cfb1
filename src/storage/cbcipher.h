// The encryption hook of the table layer.
//
// When a database's encryption is on, the stored bytes of the listed
// fields are enciphered with one cipher state per record (fields in file
// order, each over its full width) and every memo with a fresh state. The
// cipher itself (and its key) belongs to the users and passwords; this
// layer only calls it.
#pragma once

#include <cstddef>
#include <memory>

namespace ks {

class ICipherState {
 public:
  virtual ~ICipherState() = default;
  virtual void Encipher(char* data, size_t n) = 0;
  virtual void Decipher(char* data, size_t n) = 0;
};

class ICipher {
 public:
  virtual ~ICipher() = default;
  // A fresh state (a record, or one memo).
  virtual std::unique_ptr<ICipherState> NewState() const = 0;
};

}  // namespace ks
