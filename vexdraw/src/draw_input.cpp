#include "vex/draw/draw_input.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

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

// Copies the rest of an input into an unnamed temporary file and rewinds it.
std::string spool(ByteSource& input, const TemporaryFile& file) {
  const int fd = ::fileno(file.get());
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
  if (std::string problem = spool(listing, kept); !problem.empty()) return problem;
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
  const std::uint64_t start = input.position();
  std::string head = readHead(input);
  const InputKind kind = inputKind(head);
  if (input.canSeek() && input.seek(start)) {
    return kind == InputKind::listing ? drawListing(input, scene, listingCopy)
                                      : drawRipscrip(input, scene, listingCopy);
  }
  ReplaySource replay(std::move(head), input);
  return kind == InputKind::listing ? drawPipedListing(replay, scene, listingCopy)
                                    : drawRipscrip(replay, scene, listingCopy);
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
