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

// Text quoted in a message: at most 80 characters, and the length of what was
// left out, so that a huge bad value cannot make a huge message.
inline QString excerpt(const QString& text) {
  constexpr qsizetype kShown = 80;
  if (text.size() <= kShown) return text;
  return QStringLiteral("%1... (%2 characters)").arg(text.left(kShown)).arg(text.size());
}

}  // namespace keldoc
