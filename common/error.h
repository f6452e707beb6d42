#pragma once

#include <QString>
#include <optional>
#include <stdexcept>

namespace keldoc {

// What kind of failure an error is, so that a caller can answer it (an exit status, an HTTP
// status) without reading its text.
enum class ErrorKind {
  NotDocument,  // the input is not a KelDoc document at all
  Malformed,    // the XML or a picture's bytes cannot be read
  BadValue,     // an attribute or element holds a value the format does not allow
  InputOutput,  // a file, pipe or device could not be read or written
  Limit,        // the input or output is larger than the suite handles
  Cancelled,    // the request was stopped before its output was complete
};

// A failure the user is told about: the message says what went wrong and where.
class Error : public std::runtime_error {
 public:
  explicit Error(const QString& message, ErrorKind kind = ErrorKind::InputOutput)
      : std::runtime_error(message.toStdString()), message_(message), kind_(kind) {}
  const QString& message() const noexcept { return message_; }
  ErrorKind kind() const noexcept { return kind_; }

 private:
  QString message_;
  ErrorKind kind_;
};

// The name reports, error bodies and metrics give a kind of error: "not-document",
// "malformed", "bad-value", "input-output", "limit", "cancelled".
QString errorKindName(ErrorKind kind);
// The kind a name gives, if it names one.
std::optional<ErrorKind> errorKindNamed(const QString& name);

// Text quoted in a message: at most 80 characters, and the length of what was
// left out, so that a huge bad value cannot make a huge message.
inline QString excerpt(const QString& text) {
  constexpr qsizetype kShown = 80;
  if (text.size() <= kShown) return text;
  return QStringLiteral("%1... (%2 characters)").arg(text.left(kShown)).arg(text.size());
}

}  // namespace keldoc
