/*
 * Reads bytes through a movable window and writes text through a fixed buffer that turns LF into
 * CR LF. A source refills its window at the current position; a sink drains when nearly full or
 * flushed. Both keep a failure as an errno value.
 */
#include "vex/stream.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vex {

bool ByteSource::seek(std::uint64_t offset) {
  const std::uint64_t bufferedEnd = origin_ + static_cast<std::uint64_t>(limit_ - window_);
  // The end counts as inside: with origin 100 and 50 bytes buffered, 150 only moves the cursor,
  // while 151 goes to seekFar.
  if (offset >= origin_ && offset <= bufferedEnd) {
    cursor_ = window_ + (offset - origin_);
    return true;
  }
  return seekFar(offset);
}

MemorySource::MemorySource(std::string_view bytes) {
  const auto* begin = reinterpret_cast<const unsigned char*>(bytes.data());
  setWindow(begin, begin + bytes.size(), 0);
}

FileSource::FileSource(int fd) : fd_(fd) {
  struct stat info {};
  seekable_ = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  const off_t here = seekable_ ? ::lseek(fd, 0, SEEK_CUR) : 0;
  seekable_ = seekable_ && here >= 0;
  if (seekable_) start_ = static_cast<std::uint64_t>(here);
  setWindow(buffer_, buffer_, 0);
}

bool FileSource::refill() {
  if (ended_) return false;
  const std::uint64_t next = position();
  for (;;) {
    const ssize_t got = ::read(fd_, buffer_, kBufferSize);
    if (got > 0) {
      setWindow(buffer_, buffer_ + got, next);
      return true;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error_ = errno;
    ended_ = true;
    setWindow(buffer_, buffer_, next);
    return false;
  }
}

bool FileSource::seekFar(std::uint64_t offset) {
  if (!seekable_ || error_ != 0) return false;
  // Offsets count from where the descriptor stood at construction, not from the file's start. The
  // emptied window makes the next read refill.
  if (::lseek(fd_, static_cast<off_t>(start_ + offset), SEEK_SET) < 0) return false;
  ended_ = false;
  setWindow(buffer_, buffer_, offset);
  return true;
}

void TextSink::write(std::string_view text) {
  while (!text.empty()) {
    // Keeps two bytes free, so a line feed always fits as CR LF. With exactly two left, room is 1
    // and the pair fills the buffer.
    if (used_ + 2 > kBufferSize) flush();
    // Copy up to the next line feed in one go.
    const std::size_t room = kBufferSize - used_ - 1;
    const std::size_t span = std::min(room, text.size());
    const void* lf = std::memchr(text.data(), '\n', span);
    const std::size_t plain =
        lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - text.data()) : span;
    std::memcpy(buffer_ + used_, text.data(), plain);
    used_ += plain;
    text.remove_prefix(plain);
    if (lf) {
      buffer_[used_++] = '\r';
      buffer_[used_++] = '\n';
      text.remove_prefix(1);
    }
  }
}

void TextSink::flush() {
  // After the first error nothing more is drained, but the bytes are still counted and dropped, so
  // writing can go on.
  if (used_ != 0 && error_ == 0) error_ = drain(buffer_, used_);
  flushed_ += used_;
  used_ = 0;
}

int FileSink::drain(const char* data, std::size_t size) {
  while (size != 0) {
    const ssize_t put = ::write(fd_, data, size);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return errno;
    if (put == 0) return EIO;
    data += put;
    size -= static_cast<std::size_t>(put);
  }
  return 0;
}

}  // namespace vex
