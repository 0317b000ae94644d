#include "vex/draw/draw_input.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "vex/catalogue.hpp"
#include "vex/draw/player.hpp"
#include "vex/encoder.hpp"

namespace vex::draw {

namespace {

// Blank lines longer than this before the first word are not looked through:
// the input is then taken for RIPscrip.
constexpr std::size_t kLookLimit = 1 << 12;

bool isBlank(int byte) {
  return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n';
}
bool isKeywordByte(int byte) {
  return (byte >= 'A' && byte <= 'Z') || byte == '.';
}

bool isListingKeyword(std::string_view word) {
  return findKeyword(word) != nullptr || word == kTranslateKeyword || word == kTransoffKeyword ||
         word == kRawKeyword || word == kUnknownKeyword;
}

// Reads the input's first bytes, as far as inputKind() needs them.
std::string readHead(ByteSource& input) {
  std::string head;
  int byte = input.get();
  while (byte != ByteSource::kEnd && isBlank(byte) && head.size() < kLookLimit) {
    head += static_cast<char>(byte);
    byte = input.get();
  }
  for (std::size_t word = 0; byte != ByteSource::kEnd; byte = input.get()) {
    head += static_cast<char>(byte);
    if (!isKeywordByte(byte) || ++word > kLongestKeyword) break;
  }
  return head;
}

// The bytes already read, then the rest of an input that cannot seek back.
class ReplaySource final : public ByteSource {
 public:
  ReplaySource(std::string head, ByteSource& rest) : head_(std::move(head)), rest_(rest) {}

 private:
  bool refill() override {
    const std::uint64_t at = position();
    if (!headGiven_) {
      headGiven_ = true;
      if (!head_.empty()) {
        const auto* begin = reinterpret_cast<const unsigned char*>(head_.data());
        setWindow(begin, begin + head_.size(), at);
        return true;
      }
    }
    if (!rest_.fill()) {
      error_ = rest_.error();
      setWindow(limit_, limit_, at);
      return false;
    }
    // The rest's buffer stays valid until it is refilled, which only this does.
    const unsigned char* begin = rest_.cursor();
    const unsigned char* end = rest_.limit();
    rest_.skip(static_cast<std::size_t>(end - begin));
    setWindow(begin, end, at);
    return true;
  }

  std::string head_;
  ByteSource& rest_;
  bool headGiven_ = false;
};

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

std::string drawRipscrip(ByteSource& rip, Scene& scene, TextSink* listingCopy) {
  drawRip(rip, scene, listingCopy);
  if (rip.error() != 0) return std::string("cannot read it: ") + std::strerror(rip.error());
  return {};
}

using TemporaryFile = std::unique_ptr<std::FILE, FileCloser>;

// Copies the rest of an input into a file, a temporary one, and rewinds it.
std::string spool(ByteSource& input, int fd) {
  while (input.fill()) {
    const std::size_t size = static_cast<std::size_t>(input.limit() - input.cursor());
    for (std::size_t done = 0; done < size;) {
      const ssize_t put = ::write(fd, input.cursor() + done, size - done);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return std::string("cannot keep it: ") + std::strerror(put < 0 ? errno : EIO);
      done += static_cast<std::size_t>(put);
    }
    input.skip(size);
  }
  if (input.error() != 0) return std::string("cannot read it: ") + std::strerror(input.error());
  if (::lseek(fd, 0, SEEK_SET) != 0) return std::string("cannot keep it: ") + std::strerror(errno);
  return {};
}

std::string drawListing(ByteSource& listing, Scene& scene, TextSink* listingCopy);

// A listing from a pipe is kept in a temporary file first: the packing reads
// a long text twice, which it can do in a file without holding the text.
std::string drawPipedListing(ByteSource& listing, Scene& scene, TextSink* listingCopy) {
  const TemporaryFile kept(std::tmpfile());
  if (!kept) return std::string("cannot make a temporary file: ") + std::strerror(errno);
  if (std::string problem = spool(listing, ::fileno(kept.get())); !problem.empty()) return problem;
  const auto source = std::make_unique<FileSource>(::fileno(kept.get()));
  return drawListing(*source, scene, listingCopy);
}

std::string drawListing(ByteSource& listing, Scene& scene, TextSink* listingCopy) {
  const TemporaryFile packed(std::tmpfile());
  if (!packed) return std::string("cannot make a temporary file: ") + std::strerror(errno);
  const int fd = ::fileno(packed.get());
  {
    FileSink rip(fd);
    encodeListing(listing, rip);
    rip.flush();
    if (listing.error() != 0)
      return std::string("cannot read it: ") + std::strerror(listing.error());
    if (rip.failed()) return std::string("cannot pack it: ") + std::strerror(rip.error());
  }
  if (::lseek(fd, 0, SEEK_SET) != 0) return std::string("cannot pack it: ") + std::strerror(errno);
  const auto rip = std::make_unique<FileSource>(fd);
  return drawRipscrip(*rip, scene, listingCopy);
}

// Runs `draw(input, kind, seekable)` on the input from where it stands, told
// whether it is a listing: seeking back after the look where it can, replaying
// the bytes looked at where it cannot.
template <class Draw>
std::string drawFromStart(ByteSource& input, Draw&& draw) {
  const std::uint64_t start = input.position();
  std::string head = readHead(input);
  const InputKind kind = inputKind(head);
  if (input.canSeek() && input.seek(start)) return draw(input, kind, true);
  ReplaySource replay(std::move(head), input);
  return draw(replay, kind, false);
}

TemporaryFile temporaryFile(std::string& problem) {
  TemporaryFile file(std::tmpfile());
  if (!file) problem = std::string("cannot make a temporary file: ") + std::strerror(errno);
  return file;
}

int rewound(const TemporaryFile& file) {
  const int fd = ::fileno(file.get());
  return ::lseek(fd, 0, SEEK_SET) == 0 ? fd : -1;
}

// A trace kept in a file, so that memory stays flat: one record an entry,
// and of entries with the same output offset only the last, the one that
// counts for what follows it.
class TraceFile final : public EntryTrace {
 public:
  explicit TraceFile(int fd) : sink_(std::make_unique<FileSink>(fd)) {}

  void entry(std::uint64_t inputOffset, std::uint64_t outputOffset, bool /*recognised*/) override {
    if (held_ && last_.output != outputOffset) write();
    last_ = {inputOffset, outputOffset};
    held_ = true;
  }
  // Writes what is held; false when the file could not take it all.
  bool finish() {
    if (held_) write();
    held_ = false;
    sink_->flush();
    return !sink_->failed();
  }

  struct Record {
    std::uint64_t input;
    std::uint64_t output;
  };

 private:
  void write() {
    char* at = sink_->reserve(sizeof last_);
    std::memcpy(at, &last_, sizeof last_);
    sink_->commit(at + sizeof last_);
  }

  std::unique_ptr<FileSink> sink_;
  Record last_{};
  bool held_ = false;
};

// A TraceFile read back from its start, asked with output offsets that do not decrease.
class TraceReader {
 public:
  explicit TraceReader(int fd) : source_(std::make_unique<FileSource>(fd)) {}

  // The input offset of the last entry at or before output offset `at`; 0 before the first.
  std::uint64_t inputBehind(std::uint64_t at) {
    while (ahead_ || readNext()) {
      if (next_.output > at) break;
      behind_ = next_.input;
      ahead_ = false;
    }
    return behind_;
  }
  int error() const { return source_->error(); }

 private:
  bool readNext() {
    char bytes[sizeof(TraceFile::Record)];
    for (char& byte : bytes) {
      const int got = source_->get();
      if (got == ByteSource::kEnd) return false;
      byte = static_cast<char>(got);
    }
    std::memcpy(&next_, bytes, sizeof next_);
    ahead_ = true;
    return true;
  }

  std::unique_ptr<FileSource> source_;
  TraceFile::Record next_{};
  bool ahead_ = false;
  std::uint64_t behind_ = 0;
};

// The lines of a text read from its start, asked about in an order that never goes back.
class LineWalker {
 public:
  explicit LineWalker(int fd) : source_(std::make_unique<FileSource>(fd)) {}

  // Where line `number` (from 1) begins.
  std::uint64_t startOf(std::uint32_t number) {
    while (line_ < number && passLineEnd()) {
      ++line_;
      pendingStart_ = false;
      start_ = source_->position();
    }
    return start_;
  }
  // The line that holds byte `offset`; a line end at the very end begins no line.
  std::uint32_t lineAt(std::uint64_t offset) {
    while (passLineEnd() || pendingStart_) {
      if (source_->position() > offset || !source_->fill()) break;
      ++line_;
      pendingStart_ = false;
    }
    return line_;
  }
  int error() const { return source_->error(); }

 private:
  // Moves past the next line feed, unless it is already passed and its line not yet counted.
  bool passLineEnd() {
    if (pendingStart_) return false;
    while (source_->fill()) {
      const unsigned char* begin = source_->cursor();
      const auto size = static_cast<std::size_t>(source_->limit() - begin);
      const void* found = std::memchr(begin, '\n', size);
      if (found == nullptr) {
        source_->skip(size);
        continue;
      }
      source_->skip(static_cast<std::size_t>(static_cast<const unsigned char*>(found) - begin) + 1);
      pendingStart_ = true;
      return true;
    }
    return false;
  }

  std::unique_ptr<FileSource> source_;
  std::uint32_t line_ = 1;
  std::uint64_t start_ = 0;
  bool pendingStart_ = false;
};

// Numbers every owner of `canvas`, a line of the listing that was played,
// as the line of the packed listing it came from: the played line's first
// RIPscrip byte, and that byte's listing word, give it. Only the owners left
// on the screen are looked up, so memory stays within the screen's size.
std::string numberAsListingLines(Canvas& canvas, int playedFd, int playTraceFd, int packTraceFd,
                                 int listingFd) {
  const std::span<std::uint32_t> owners = canvas.owners();
  std::vector<std::uint32_t> played(owners.begin(), owners.end());
  std::sort(played.begin(), played.end());
  played.erase(std::unique(played.begin(), played.end()), played.end());
  if (!played.empty() && played.front() == 0) played.erase(played.begin());
  std::vector<std::uint32_t> source(played.size());

  LineWalker playedLines(playedFd);
  LineWalker listingLines(listingFd);
  TraceReader playing(playTraceFd);
  TraceReader packing(packTraceFd);
  for (std::size_t i = 0; i < played.size(); ++i) {
    const std::uint64_t ripByte = playing.inputBehind(playedLines.startOf(played[i]));
    source[i] = listingLines.lineAt(packing.inputBehind(ripByte));
  }
  for (const int error :
       {playedLines.error(), listingLines.error(), playing.error(), packing.error()}) {
    if (error != 0)
      return std::string("cannot read back how it was drawn: ") + std::strerror(error);
  }
  for (std::uint32_t& owner : owners) {
    if (owner == 0) continue;
    owner = source[static_cast<std::size_t>(std::lower_bound(played.begin(), played.end(), owner) -
                                            played.begin())];
  }
  return {};
}

// Draws a listing held in file `listingFd` (read from its start), tracing the
// packing and the playing to temporary files, and numbers the owners as its lines.
std::string drawListingNumbered(Scene& scene, int listingFd) {
  std::string problem;
  const TemporaryFile packed = temporaryFile(problem);
  const TemporaryFile packTrace = temporaryFile(problem);
  const TemporaryFile played = temporaryFile(problem);
  const TemporaryFile playTrace = temporaryFile(problem);
  if (!problem.empty()) return problem;
  {
    const auto listing = std::make_unique<FileSource>(listingFd);
    const auto rip = std::make_unique<FileSink>(::fileno(packed.get()));
    TraceFile trace(::fileno(packTrace.get()));
    encodeListingTraced(*listing, *rip, trace);
    rip->flush();
    if (listing->error() != 0)
      return std::string("cannot read it: ") + std::strerror(listing->error());
    if (rip->failed() || !trace.finish())
      return std::string("cannot pack it: ") + std::strerror(rip->failed() ? rip->error() : EIO);
  }
  const int ripFd = rewound(packed);
  if (ripFd < 0) return std::string("cannot pack it: ") + std::strerror(errno);
  {
    const auto rip = std::make_unique<FileSource>(ripFd);
    const auto copy = std::make_unique<FileSink>(::fileno(played.get()));
    TraceFile trace(::fileno(playTrace.get()));
    drawRip(*rip, scene, copy.get(), &trace);
    copy->flush();
    if (rip->error() != 0)
      return std::string("cannot read it back: ") + std::strerror(rip->error());
    if (copy->failed() || !trace.finish())
      return std::string("cannot keep its listing: ") +
             std::strerror(copy->failed() ? copy->error() : EIO);
  }
  const int fds[] = {rewound(played), rewound(playTrace), rewound(packTrace),
                     ::lseek(listingFd, 0, SEEK_SET) == 0 ? listingFd : -1};
  if (std::find(std::begin(fds), std::end(fds), -1) != std::end(fds))
    return std::string("cannot read back how it was drawn: ") + std::strerror(errno);
  return numberAsListingLines(scene.canvas, fds[0], fds[1], fds[2], fds[3]);
}

}  // namespace

InputKind inputKind(std::string_view head) {
  const std::size_t start = head.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) return InputKind::ripscrip;
  std::size_t end = start;
  while (end < head.size() && isKeywordByte(static_cast<unsigned char>(head[end])))
    ++end;
  return isListingKeyword(head.substr(start, end - start)) ? InputKind::listing
                                                           : InputKind::ripscrip;
}

InputKind inputKindOfWhole(std::string_view input) {
  MemorySource source(input);
  return inputKind(readHead(source));
}

std::string drawInput(ByteSource& input, Scene& scene, TextSink* listingCopy) {
  return drawFromStart(input, [&](ByteSource& from, InputKind kind, bool seekable) {
    if (kind == InputKind::ripscrip) return drawRipscrip(from, scene, listingCopy);
    return seekable ? drawListing(from, scene, listingCopy)
                    : drawPipedListing(from, scene, listingCopy);
  });
}

std::string drawInputNumbered(ByteSource& input, Scene& scene, int linesFd) {
  return drawFromStart(input, [&](ByteSource& from, InputKind kind, bool) {
    if (kind == InputKind::ripscrip) {
      const auto lines = std::make_unique<FileSink>(linesFd);
      std::string problem = drawRipscrip(from, scene, lines.get());
      lines->flush();
      if (problem.empty() && lines->failed())
        problem = std::string("cannot keep its listing: ") + std::strerror(lines->error());
      return problem;
    }
    // The listing is read three times: packed, then for its lines twice over.
    if (std::string problem = spool(from, linesFd); !problem.empty()) return problem;
    return drawListingNumbered(scene, linesFd);
  });
}

bool copyListingLine(ByteSource& listing, std::uint32_t number, TextSink& out) {
  std::uint32_t line = 1;
  while (line < number) {
    if (!listing.fill()) return false;
    const auto* begin = listing.cursor();
    const auto* found = static_cast<const unsigned char*>(
        std::memchr(begin, '\n', static_cast<std::size_t>(listing.limit() - begin)));
    if (found == nullptr) {
      listing.skip(static_cast<std::size_t>(listing.limit() - begin));
    } else {
      listing.skip(static_cast<std::size_t>(found - begin) + 1);
      ++line;
    }
  }
  if (!listing.fill()) return false;
  // The line's bytes up to its CR LF, a window at a time.
  bool pendingCr = false;
  while (listing.fill()) {
    const auto* begin = listing.cursor();
    const std::size_t size = static_cast<std::size_t>(listing.limit() - begin);
    const auto* found = static_cast<const unsigned char*>(std::memchr(begin, '\n', size));
    std::size_t take = found == nullptr ? size : static_cast<std::size_t>(found - begin);
    if (pendingCr && take != 0) out.put('\r');
    pendingCr = false;
    std::string_view piece(reinterpret_cast<const char*>(begin), take);
    if (!piece.empty() && piece.back() == '\r') {
      piece.remove_suffix(1);
      pendingCr = true;  // a line end only if the LF follows
    }
    out.write(piece);
    listing.skip(take);
    if (found != nullptr) return true;
  }
  if (pendingCr) out.put('\r');
  return true;
}

}  // namespace vex::draw
