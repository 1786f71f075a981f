// Status: how an operation of the catalogue ended, an outcome code and the message to show.
// It lives here, at the bottom of the layers, because store, register, tools and cli all include
// platform and it needs nothing from any of them. An ok Status holds an empty string and no heap
// memory, so returning one on the common path costs next to nothing.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace velmor {

enum class StatusCode : uint8_t {
  Ok = 0,
  Cancelled,        // Stop, Ctrl+C or a Quit answer ended it
  InvalidArgument,  // the words given cannot be read (an unknown option, a query that won't parse)
  Refused,          // refused before anything changed: a name clash, a limit, a wrong kind of node
  NotFound,         // the node, entry or file named is not there
  Busy,             // another program held the volume or cabinet past the wait
  WriteFailed,      // the database could not be written (full disk, read-only folder)
  SourceUnavailable,  // the medium or location cannot be opened
  SourceFailed,       // the medium failed while it was read
  Differs,            // a compare, verify or check ran to its end and found a difference
  Failed,             // any other failure
};

class [[nodiscard]] Status {
public:
  Status() = default;  // ok
  explicit Status(StatusCode code, std::string message = std::string())
      : code_(code), message_(std::move(message)) {}

  static Status done() { return Status(); }
  static Status cancelled(std::string message = std::string()) {
    return Status(StatusCode::Cancelled, std::move(message));
  }
  static Status invalidArgument(std::string message = std::string()) {
    return Status(StatusCode::InvalidArgument, std::move(message));
  }
  static Status refused(std::string message = std::string()) {
    return Status(StatusCode::Refused, std::move(message));
  }
  static Status notFound(std::string message = std::string()) {
    return Status(StatusCode::NotFound, std::move(message));
  }
  static Status busy(std::string message = std::string()) {
    return Status(StatusCode::Busy, std::move(message));
  }
  static Status writeFailed(std::string message = std::string()) {
    return Status(StatusCode::WriteFailed, std::move(message));
  }
  static Status sourceUnavailable(std::string message = std::string()) {
    return Status(StatusCode::SourceUnavailable, std::move(message));
  }
  static Status sourceFailed(std::string message = std::string()) {
    return Status(StatusCode::SourceFailed, std::move(message));
  }
  static Status differs(std::string message = std::string()) {
    return Status(StatusCode::Differs, std::move(message));
  }
  static Status failed(std::string message = std::string()) {
    return Status(StatusCode::Failed, std::move(message));
  }

  bool ok() const { return code_ == StatusCode::Ok; }
  StatusCode code() const { return code_; }
  // The text to show the user, in the program's words; may be empty even when not ok.
  const std::string& message() const { return message_; }

  bool operator==(const Status& other) const = default;

private:
  StatusCode code_ = StatusCode::Ok;
  std::string message_;
};

}  // namespace velmor
