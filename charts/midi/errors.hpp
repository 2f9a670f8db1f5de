#pragma once
// The MIDI library's errors. Malformed data raises InvalidDataException; a file in a form the
// library does not handle raises NotSupportedException; a file built without tracks raises
// ArgumentException. A read returns a whole file or raises one of these.
#include <exception>
#include <stdexcept>
#include <string>

namespace MidiCS {

class InvalidDataException : public std::runtime_error {
 public:
  InvalidDataException() : std::runtime_error("Found invalid data while decoding.") {}
  explicit InvalidDataException(const std::string& message) : std::runtime_error(message) {}
  InvalidDataException(const std::string& message, std::exception_ptr inner)
      : std::runtime_error(message), inner_(std::move(inner)) {}
  const std::exception_ptr& inner() const { return inner_; }

 private:
  std::exception_ptr inner_;
};

class NotSupportedException : public std::runtime_error {
 public:
  explicit NotSupportedException(const std::string& message) : std::runtime_error(message) {}
};

class ArgumentException : public std::invalid_argument {
 public:
  explicit ArgumentException(const std::string& message) : std::invalid_argument(message) {}
};

// Raised by the setters that the model declares but does not allow (a meta event's type).
class NotImplementedException : public std::logic_error {
 public:
  explicit NotImplementedException(const std::string& message) : std::logic_error(message) {}
};

}  // namespace MidiCS
