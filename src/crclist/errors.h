// The exceptions of the CRC list library, each with its fixed message text.
#pragma once

#include <stdexcept>
#include <string>

namespace crclist {

// A list index out of bounds; the message names the operation ("Get:Out of bounds").
class EListError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file that cannot be opened; the message is the file name.
class EFOpenError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file that cannot be created; the message is the file name.
class EFCreateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An operation a kind of list does not have ("Not Implemented.").
class ENotImplemented : public std::runtime_error {
 public:
  ENotImplemented() : std::runtime_error("Not Implemented.") {}
};

}  // namespace crclist
