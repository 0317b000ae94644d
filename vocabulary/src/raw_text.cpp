/*
 * Runs bytes through a streaming escaper or unescaper and gathers the pieces in a string, with one
 * add for the whole input and then finish, which gets the same appender.
 */
#include "vex/raw_text.hpp"

namespace vex {

namespace {

struct StringAppender {
  // A reference, so the target string must outlive the appender.
  std::string& text;
  void write(std::string_view bytes) { text.append(bytes); }
  void operator()(std::string_view bytes) { text.append(bytes); }
};

}  // namespace

void appendEscapedRaw(std::string& out, std::string_view bytes) {
  StringAppender appender{out};
  RawEscaper escaper;
  escaper.add(bytes, appender);
  escaper.finish(appender);
}

std::string escapeRaw(std::string_view bytes) {
  std::string text;
  appendEscapedRaw(text, bytes);
  return text;
}

std::string unescapeRaw(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  StringAppender appender{bytes};
  RawUnescaper unescaper;
  unescaper.add(text, appender);
  unescaper.finish(appender);
  return bytes;
}

}  // namespace vex
