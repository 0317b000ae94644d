/*
 * Plays listing lines onto a scene and takes them in as a stream of bytes. PlayingSink gathers
 * bytes until a newline and hands each line with its number to Player, which looks up the keyword
 * in the catalogue, reads the fields that row describes into a Command and calls the handler bound
 * to it. Raw text bypasses the handler table, and a raw line too long to hold is played in pieces.
 * The canvas owner is set to the line number before anything is drawn. finish() has to follow the
 * last bytes, or a final line without a newline is not played.
 */
#include "vex/draw/player.hpp"

#include <algorithm>
#include <array>

#include "vex/catalogue.hpp"
#include "vex/meganum.hpp"
#include "vex/raw_text.hpp"

namespace vex::draw {

namespace {

using HandlerTable = std::array<Handler, kCatalogue.size()>;

const HandlerTable& handlers() {
  // Built on the first call and indexed by catalogue position. A row without a binding keeps a
  // null handler, which playLine checks for.
  static const HandlerTable table = [] {
    HandlerTable bound{};
    for (const auto& part : {graphicsBindings(), textBindings(), widgetBindings()}) {
      for (const Binding& binding : part) {
        if (const RipCommand* row = findKeyword(binding.keyword))
          bound[static_cast<std::size_t>(row - kCatalogue.data())] = binding.handler;
      }
    }
    return bound;
  }();
  return table;
}

// Reads the parameters of a listing line as vexlist writes them. A line cut
// short or otherwise malformed leaves the fields it lacks at 0.
class FieldReader {
 public:
  explicit FieldReader(std::string_view text) : text_(text) {}

  // Moves on only when the character matches, so a missing separator costs nothing and reading
  // goes on at the same place.
  bool take(char expected) {
    if (at_ < text_.size() && text_[at_] == expected) {
      ++at_;
      return true;
    }
    return false;
  }
  char character() { return at_ < text_.size() ? text_[at_++] : '0'; }
  int digit() { return megaDigitValue(static_cast<unsigned char>(character())); }
  int number() {
    const bool negative = take('-');
    int value = 0;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
      // The cap keeps the next multiplication within int (at most 10485769), while the surplus
      // digits are still consumed.
      value = std::min(value * 10 + (text_[at_] - '0'), 1 << 20);
      ++at_;
    }
    return negative ? -value : value;
  }
  // Stopping at the end of the text keeps substr in rest() from throwing.
  void skip(std::size_t count) { at_ = std::min(text_.size(), at_ + count); }
  std::string_view rest() const { return text_.substr(at_); }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// A text tail's escapes ("\|", "\\", ...) stand for the byte after the backslash.
void resolveEscapes(std::string_view text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash that ends the text has nothing to escape and is kept.
    if (text[i] == '\\' && i + 1 < text.size()) ++i;
    out += text[i];
  }
}

}  // namespace

void Player::playLine(std::string_view text, std::uint32_t line) {
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  const std::size_t blank = text.find(' ');
  const std::string_view word = text.substr(0, blank);
  std::string_view rest = blank == std::string_view::npos ? std::string_view{} : text.substr(blank);
  scene_.canvas.owner = line;

  // Tested before ripCommandsOff, so raw text still plays while commands are off.
  if (word == kRawKeyword) {
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    playRawText(scene_, unescapeRaw(rest));
    return;
  }
  // While the host has turned RIPscrip off, a client draws no command.
  if (scene_.text.ripCommandsOff) return;
  const RipCommand* row = findKeyword(word);
  if (row == nullptr) return;  // RIP.UNKNOWN and anything else draws nothing
  Command command;
  command.row = static_cast<std::size_t>(row - kCatalogue.data());
  command.line = line;
  const Handler handler = handlers()[command.row];
  if (handler == nullptr) return;

  FieldReader fields(rest);
  fields.take(' ');
  if (row->parenthesized()) fields.take('(');
  for (std::size_t i = 0; i < row->fieldCount(); ++i) {
    if (i != 0) fields.take(',');
    switch (row->field(i).kind) {
      case FieldKind::m2:
        command.values[i] = fields.number();
        break;
      case FieldKind::m1c:
        command.values[i] = fields.digit();
        break;
      case FieldKind::c2: {
        const int high = fields.digit();
        fields.take(',');
        // Two base-36 digits with a comma between them: "1,5" gives 1 * 36 + 5 = 41.
        command.values[i] = high * 36 + fields.digit();
        break;
      }
      case FieldKind::t5:
        fields.skip(5);
        break;
      case FieldKind::points: {
        // The announced count is only an upper limit: "3,10,20,30,40" yields two points and a
        // value of 2. The span refers to points_, which later lines overwrite, so a handler may
        // not keep it.
        const int wanted = std::clamp(fields.number(), 0, static_cast<int>(points_.size()));
        int count = 0;
        while (count < wanted && fields.take(',')) {
          Point& point = points_[static_cast<std::size_t>(count++)];
          point.x = fields.number();
          fields.take(',');
          point.y = fields.number();
        }
        command.values[i] = count;
        command.points = std::span<const Point>(points_.data(), static_cast<std::size_t>(count));
        break;
      }
    }
  }
  if (row->parenthesized()) fields.take(')');
  // Whatever is not consumed by now becomes the start of the text tail.
  if (row->writesComma()) fields.take(',');
  if (row->textTail) {
    resolveEscapes(fields.rest(), text_);
    command.text = text_;
  }
  handler(scene_, command);
}

namespace {

constexpr std::string_view kRawLineStart = "RIP.RAW ";

// Where an escaped raw text may be cut near its end without splitting an escape.
std::size_t escapeBoundary(std::string_view escaped) {
  // Stops when fewer than four bytes are left, the length of the longest escape, so up to three
  // bytes stay behind: "abcd\x4" is cut after "abcd".
  std::size_t at = 0;
  while (at + 4 <= escaped.size())
    at += escaped[at] != '\\' ? 1u : escaped[at + 1] == 'x' ? 4u : 2u;
  return at;
}

}  // namespace

void Player::playRaw(std::string_view escaped, std::uint32_t line) {
  scene_.canvas.owner = line;
  playRawText(scene_, unescapeRaw(escaped));
}

int PlayingSink::drain(const char* data, std::size_t size) {
  std::string_view bytes(data, size);
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::string_view piece = bytes.substr(0, end);
    if (!dropping_) pending_.append(piece);
    // A line being dropped stays at exactly kLongestLine, so this does not fire for it again.
    if (pending_.size() > kLongestLine) overflow();
    if (end == std::string_view::npos) break;
    endLine();
    bytes.remove_prefix(end + 1);
  }
  return 0;
}

void PlayingSink::overflow() {
  // On the first overflow the keyword and its blanks go, leaving only text in pending_ for the
  // rest of the line.
  if (!rawStream_ && pending_.starts_with(kRawLineStart)) {
    const std::size_t text = pending_.find_first_not_of(' ', kRawLineStart.size());
    pending_.erase(0, std::min(text, pending_.size()));
    rawStream_ = true;
  }
  if (rawStream_) {
    const std::size_t cut = escapeBoundary(pending_);
    // endLine has not counted this line yet, hence the + 1: all its pieces get the same number.
    player_.playRaw(std::string_view(pending_).substr(0, cut), line_ + 1);
    pending_.erase(0, cut);
  } else {
    // Nothing but raw text can draw anything past this length.
    pending_.resize(kLongestLine);
    dropping_ = true;
  }
}

void PlayingSink::endLine() {
  ++line_;
  if (rawStream_) {
    player_.playRaw(pending_, line_);
  } else {
    player_.playLine(pending_, line_);
  }
  pending_.clear();
  rawStream_ = dropping_ = false;
}

void PlayingSink::finish() {
  flush();
  if (!pending_.empty()) endLine();
}

}  // namespace vex::draw
