#pragma once

#include <QString>
#include <stdexcept>

namespace keldoc {

// A failure the user is told about: the message says what went wrong and where.
class Error : public std::runtime_error {
 public:
  explicit Error(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& message() const noexcept { return message_; }

 private:
  QString message_;
};

}  // namespace keldoc
