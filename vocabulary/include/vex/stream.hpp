// Byte input and DOS-style text output over files or memory. The converters
// run on these two interfaces only, so tests and fuzzers drive them in memory
// and the programs drive them over file descriptors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vex {

// Buffered, forward byte input with one byte of look-ahead. Hot loops may scan
// the buffered span [cursor(), limit()) directly and then skip() past what they used.
class ByteSource {
 public:
  static constexpr int kEnd = -1;

  ByteSource() = default;
  ByteSource(const ByteSource&) = delete;
  ByteSource& operator=(const ByteSource&) = delete;
  virtual ~ByteSource() = default;

  // Next byte, or kEnd when the input is used up or a read failed.
  int get() {
    if (cursor_ == limit_ && !refill()) return kEnd;
    return *cursor_++;
  }
  int peek() {
    if (cursor_ == limit_ && !refill()) return kEnd;
    return *cursor_;
  }
  // Makes at least one byte available; false at the end of the input.
  bool fill() { return cursor_ != limit_ || refill(); }

  const unsigned char* cursor() const { return cursor_; }
  const unsigned char* limit() const { return limit_; }
  void skip(std::size_t n) { cursor_ += n; }

  // Offset of the next byte from the start of the input.
  std::uint64_t position() const { return origin_ + static_cast<std::uint64_t>(cursor_ - window_); }
  // Returning to an earlier position; only inputs that can seek support it.
  virtual bool canSeek() const { return false; }
  bool seek(std::uint64_t offset);

  // errno of the read that failed, or 0.
  int error() const { return error_; }

 protected:
  // Loads the bytes at position() into the window; false at end or on error.
  virtual bool refill() = 0;
  virtual bool seekFar(std::uint64_t /*offset*/) { return false; }

  void setWindow(const unsigned char* begin, const unsigned char* end, std::uint64_t origin) {
    window_ = cursor_ = begin;
    limit_ = end;
    origin_ = origin;
  }

  const unsigned char* window_ = nullptr;  // first buffered byte, at offset origin_
  const unsigned char* cursor_ = nullptr;
  const unsigned char* limit_ = nullptr;
  std::uint64_t origin_ = 0;
  int error_ = 0;
};

// The whole input is already in memory.
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes);
  bool canSeek() const override { return true; }

 private:
  bool refill() override { return false; }
};

// Reads a file descriptor through a fixed buffer; the descriptor stays the caller's.
// The input starts where the descriptor stands (standard input may be part-read).
class FileSource final : public ByteSource {
 public:
  explicit FileSource(int fd);
  bool canSeek() const override { return seekable_; }

 private:
  bool refill() override;
  bool seekFar(std::uint64_t offset) override;

  static constexpr std::size_t kBufferSize = 1 << 17;
  int fd_;
  bool seekable_;
  std::uint64_t start_ = 0;  // the descriptor's offset when it was handed over
  bool ended_ = false;
  unsigned char buffer_[kBufferSize];
};

// Text output in the DOS manner: every line feed written goes out as CR LF.
// Buffered; nothing reaches the sink's destination before flush() or a full buffer.
class TextSink {
 public:
  TextSink() = default;
  TextSink(const TextSink&) = delete;
  TextSink& operator=(const TextSink&) = delete;
  virtual ~TextSink() = default;

  void put(char c) {
    if (used_ + 2 > kBufferSize) flush();
    if (c == '\n') buffer_[used_++] = '\r';
    buffer_[used_++] = c;
  }
  void write(std::string_view text);
  void newline() { put('\n'); }

  // Direct access for hot loops: room for `size` bytes (at most kReserveLimit)
  // at the returned pointer, taken as they are: a line end must be written as
  // CR LF by the caller. commit() hands in everything up to `end`.
  static constexpr std::size_t kReserveLimit = 1 << 12;
  char* reserve(std::size_t size) {
    if (used_ + size > kBufferSize) flush();
    return buffer_ + used_;
  }
  void commit(const char* end) { used_ = static_cast<std::size_t>(end - buffer_); }
  // Hands the buffered bytes on; after a failure the rest is dropped.
  void flush();

  bool failed() const { return error_ != 0; }
  int error() const { return error_; }
  // Bytes written so far, line ends counted as their two bytes.
  std::uint64_t written() const { return flushed_ + used_; }

 protected:
  // Takes the bytes; returns 0 or the errno of the failed write.
  virtual int drain(const char* data, std::size_t size) = 0;

 private:
  static constexpr std::size_t kBufferSize = 1 << 16;
  std::uint64_t flushed_ = 0;
  std::size_t used_ = 0;
  int error_ = 0;
  char buffer_[kBufferSize];
};

// Told where each listing entry of a conversion begins: the offset of its
// first input byte, and how many output bytes were written before it. Tracing
// both conversions ties each byte of a screen to the listing line it came from.
class EntryTrace {
 public:
  virtual ~EntryTrace() = default;
  // `recognised` is false for a listing word that vexpack copies as it stands.
  virtual void entry(std::uint64_t inputOffset, std::uint64_t outputOffset, bool recognised) = 0;
};

class StringSink final : public TextSink {
 public:
  // Everything written so far, flushed.
  const std::string& text() {
    flush();
    return text_;
  }

 private:
  int drain(const char* data, std::size_t size) override {
    text_.append(data, size);
    return 0;
  }
  std::string text_;
};

class FileSink final : public TextSink {
 public:
  explicit FileSink(int fd) : fd_(fd) {}

 private:
  int drain(const char* data, std::size_t size) override;
  int fd_;
};

}  // namespace vex
