#pragma once

#include <QIODevice>
#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace keldoc {

// Writes JSON as it goes, laid out as QJsonDocument's indented form (four
// spaces a level) or its compact one, so that a large description never exists whole. Members
// are written in the order given: callers give them in key order, as
// QJsonObject would.
class JsonWriter {
 public:
  enum class Layout { Indented, Compact };
  explicit JsonWriter(QIODevice& out, Layout layout = Layout::Indented)
      : out_(out), compact_(layout == Layout::Compact) {}
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

  // A value in an array, or after key() in an object.
  void beginObject() { open('{'); }
  void endObject() { close('}'); }
  void beginArray() { open('['); }
  void endArray() { close(']'); }
  // name is a plain ASCII word.
  void key(const char* name);
  void value(const QString& text);
  void value(std::string_view utf8);
  void value(const char* utf8) { value(std::string_view(utf8)); }
  void value(const std::string& utf8) { value(std::string_view(utf8)); }
  void value(double number);
  void value(int number) { value(double(number)); }
  void value(bool on);

  // A member of an object: its key, then its value.
  template <typename T>
  void member(const char* name, const T& v) {
    key(name);
    value(v);
  }

  // Hands what is buffered to the device; called at the end, before the device is committed.
  void flush();

 private:
  void open(char bracket);
  void close(char bracket);
  void beforeValue();
  void write(const char* text, std::size_t length) { buffer_.append(text, length); }
  void indent();

  QIODevice& out_;
  const bool compact_;
  std::string buffer_;
  // For each open object or array, whether it holds a value yet.
  std::vector<bool> filled_;
  bool afterKey_ = false;
};

}  // namespace keldoc
