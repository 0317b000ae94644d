/*
 * Tests the buffered text sinks and byte sources. A sink expands line feeds, collects the bytes
 * and passes them to drain() when its buffer is full or flush() is called; StringSink and
 * RecordingSink let the tests see the outcome. A source is read through a window between cursor()
 * and limit() that fill() renews, and seek() may move within that window or go back to the file.
 * The file tests work on real descriptors, which they open and close themselves.
 */
#include "vex/stream.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files.hpp"

namespace vex {
namespace {

// What a DOS text stream should make of some bytes.
std::string withCrLf(std::string_view text) {
  // A carriage return in the input gets no special treatment, so "\r\n" becomes "\r\r\n".
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Keeps every drained chunk apart, and can fail from a given drain on.
class RecordingSink final : public TextSink {
 public:
  // Drains count from 0: with 1, the first succeeds and every later one fails. A negative number
  // means that none fails.
  explicit RecordingSink(int failFromDrain = -1) : failFromDrain_(failFromDrain) {}
  std::vector<std::string> chunks;

 private:
  int drain(const char* data, std::size_t size) override {
    if (failFromDrain_ >= 0 && static_cast<int>(chunks.size()) >= failFromDrain_) {
      // The empty chunk records the failed call, so chunks.size() counts every drain, successful
      // or not. The test of dropped output relies on this.
      chunks.emplace_back();
      return ENOSPC;
    }
    chunks.emplace_back(data, size);
    return 0;
  }
  int failFromDrain_;
};

TEST(TextSink, EveryLineFeedGoesOutAsCrLf) {
  StringSink sink;
  sink.put('a');
  sink.put('\n');
  sink.newline();
  sink.write("b\nc\r\n\n");
  EXPECT_EQ(sink.text(), "a\r\n\r\nb\r\nc\r\r\n\r\n");
}

TEST(TextSink, LongWritesKeepEveryByteAcrossBufferBoundaries) {
  // Line feeds at every possible offset against the buffer's end.
  std::string text;
  for (int i = 0; text.size() < 300000; ++i)
    text += std::string(static_cast<std::size_t>(i % 13), 'x') + '\n';
  StringSink whole;
  whole.write(text);
  EXPECT_EQ(whole.text(), withCrLf(text));

  StringSink bytewise;
  for (char c : text)
    bytewise.put(c);
  EXPECT_EQ(bytewise.text(), withCrLf(text));
}

TEST(TextSink, HandsOnAFullBufferWithoutBeingAsked) {
  RecordingSink sink;
  const std::string text(200000, 'y');
  // Half of the text goes through write() and half through put(), so both ways have to cope with a
  // full buffer.
  sink.write(text.substr(0, 100000));
  for (std::size_t i = 100000; i < text.size(); ++i)
    sink.put(text[i]);
  EXPECT_GE(sink.chunks.size(), 2u) << "nothing was handed on before flush()";
  sink.flush();
  std::string joined;
  for (const std::string& chunk : sink.chunks) {
    // A chunk may hold at most 65536 bytes. Where the chunks are split is left open, so only the
    // joined text is compared.
    EXPECT_LE(chunk.size(), 1u << 16);
    joined += chunk;
  }
  EXPECT_EQ(joined, text);
  const std::size_t handedOver = sink.chunks.size();
  sink.flush();  // nothing buffered: no empty hand-over
  EXPECT_EQ(sink.chunks.size(), handedOver);
}

TEST(TextSink, ReservedRoomKeepsItsPlaceAmongOtherWrites) {
  RecordingSink sink;
  // The filler is 65526 bytes and the line feed becomes two, which makes 65528 of 65536.
  const std::string filler((1 << 16) - 10, 'x');
  sink.write(filler);
  sink.put('\n');
  // 8 bytes are left, so room for 100 must hand the buffer on first.
  char* room = sink.reserve(100);
  EXPECT_EQ(sink.chunks.size(), 1u);
  std::memcpy(room, "abc", 3);
  // Only the bytes up to the committed pointer count: 100 were reserved and 3 used, so the "d"
  // written next follows "abc" directly.
  sink.commit(room + 3);
  sink.write("d\n");
  sink.flush();
  ASSERT_EQ(sink.chunks.size(), 2u);
  EXPECT_EQ(sink.chunks[0], filler + "\r\n");
  EXPECT_EQ(sink.chunks[1], "abcd\r\n");
}

TEST(TextSink, AfterAFailedWriteTheRestIsDropped) {
  RecordingSink sink(/*failFromDrain=*/1);
  sink.write("first\n");
  sink.flush();
  EXPECT_FALSE(sink.failed());
  sink.write("second");
  // The second drain is the one that fails. Until this flush the text only sits in the buffer, so
  // the failure cannot show any earlier.
  sink.flush();
  EXPECT_TRUE(sink.failed());
  EXPECT_EQ(sink.error(), ENOSPC);
  sink.write(std::string(300000, 'z'));
  sink.flush();
  // The 300000 bytes would have filled the buffer several times over; still two chunks means that
  // drain() was not called again after the failure.
  EXPECT_EQ(sink.chunks.size(), 2u);
  EXPECT_EQ(sink.chunks[0], "first\r\n");
}

TEST(FileSink, ReportsAFullDevice) {
  // Linux lets this device be opened, but every write to it fails with ENOSPC.
  const int fd = ::open("/dev/full", O_WRONLY);
  if (fd < 0) GTEST_SKIP() << "/dev/full is not available";
  FileSink sink(fd);
  sink.write("RIP.HOME\n");
  EXPECT_FALSE(sink.failed());
  sink.flush();
  EXPECT_TRUE(sink.failed());
  EXPECT_EQ(sink.error(), ENOSPC);
  ::close(fd);
}

class FileSourceTest : public ::testing::Test {
 protected:
  // A file of the given bytes, opened for reading.
  int openWith(const std::string& bytes) {
    // The counter gives each file of a test its own name. The caller has to close the descriptor.
    return ::open(folder_.fileWith("input" + std::to_string(files_++), bytes).c_str(), O_RDONLY);
  }

  static std::string someBytes(std::size_t size) {
    std::string bytes(size, '\0');
    // A fixed seed makes the bytes the same on every run. The upper bits are taken because the low
    // bits of such a generator repeat after a short cycle.
    unsigned state = 12345;
    for (char& c : bytes) {
      state = state * 1103515245u + 12345u;
      c = static_cast<char>(state >> 16);
    }
    return bytes;
  }

  test::TempFolder folder_;
  int files_ = 0;
};

TEST_F(FileSourceTest, ReadsEveryByteThroughItsBuffer) {
  const std::string bytes = someBytes(300001);  // a little over two buffers
  const int fd = openWith(bytes);
  FileSource input(fd);
  EXPECT_TRUE(input.canSeek());
  std::string got;
  // Each pass takes half of the window directly and one more byte by peek() and get(). The byte is
  // added twice and then removed once, which keeps got.size() equal to position(). Even a window
  // of one byte moves the input on, so the loop ends.
  while (input.fill()) {
    EXPECT_EQ(input.position(), got.size());
    const auto span = static_cast<std::size_t>(input.limit() - input.cursor());
    got.append(reinterpret_cast<const char*>(input.cursor()), span / 2);
    input.skip(span / 2);
    got += static_cast<char>(input.peek());
    got += static_cast<char>(input.get());
    got.pop_back();
  }
  EXPECT_EQ(got, bytes);
  EXPECT_EQ(input.get(), ByteSource::kEnd);
  EXPECT_EQ(input.peek(), ByteSource::kEnd);
  EXPECT_EQ(input.position(), bytes.size());
  EXPECT_EQ(input.error(), 0);
  ::close(fd);
}

TEST_F(FileSourceTest, SeeksBackWithinAndBeyondTheBuffer) {
  const std::string bytes = someBytes(300000);
  const int fd = openWith(bytes);
  FileSource input(fd);
  auto byteAt = [&](std::size_t at) {
    // Through unsigned char, since get() returns bytes from 0x80 up as positive numbers.
    return static_cast<int>(static_cast<unsigned char>(bytes[at]));
  };

  for (int i = 0; i < 100; ++i)
    input.get();
  ASSERT_TRUE(input.seek(10));  // inside the buffered window
  EXPECT_EQ(input.position(), 10u);
  EXPECT_EQ(input.get(), byteAt(10));

  while (input.position() < 200000)
    input.get();
  ASSERT_TRUE(input.seek(5));  // long gone from the buffer
  EXPECT_EQ(input.get(), byteAt(5));
  ASSERT_TRUE(input.seek(250000));
  EXPECT_EQ(input.get(), byteAt(250000));

  while (input.get() != ByteSource::kEnd) {
  }
  ASSERT_TRUE(input.seek(bytes.size() - 1));  // the end of the input is not final
  EXPECT_EQ(input.get(), byteAt(bytes.size() - 1));
  EXPECT_EQ(input.get(), ByteSource::kEnd);
  ::close(fd);
}

TEST_F(FileSourceTest, AFileHandedOverPartReadStartsWhereItStands) {
  // Standard input redirected from a file that a shell has already read from.
  const std::string bytes = someBytes(300000);
  const int fd = openWith(bytes);
  const std::size_t start = 1000;
  ASSERT_EQ(::lseek(fd, static_cast<off_t>(start), SEEK_SET), static_cast<off_t>(start));
  FileSource input(fd);
  while (input.position() < 200000)
    input.get();
  ASSERT_TRUE(input.seek(5));  // long gone from the buffer
  // Positions count from where the descriptor stood when the source took it over, so seek(5) means
  // byte 1005 of the file.
  EXPECT_EQ(input.get(), static_cast<int>(static_cast<unsigned char>(bytes[start + 5])));
  ::close(fd);
}

TEST_F(FileSourceTest, APipeCannotSeekBeyondWhatItHolds) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  // Three bytes fit into the pipe without a reader. The write end must be closed before reading,
  // or the source would wait for more instead of seeing the end.
  ASSERT_EQ(::write(ends[1], "abc", 3), 3);
  ::close(ends[1]);
  FileSource input(ends[0]);
  EXPECT_FALSE(input.canSeek());
  EXPECT_EQ(input.get(), 'a');
  EXPECT_EQ(input.get(), 'b');
  EXPECT_EQ(input.get(), 'c');
  EXPECT_EQ(input.get(), ByteSource::kEnd);
  EXPECT_FALSE(input.seek(0));
  ::close(ends[0]);
}

TEST_F(FileSourceTest, AReadErrorEndsTheInputAndIsKept) {
  // A directory can be opened for reading, but read() on it fails with EISDIR, which gives a read
  // error on demand.
  const int fd = ::open(folder_.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  FileSource input(fd);
  EXPECT_EQ(input.get(), ByteSource::kEnd);
  EXPECT_EQ(input.error(), EISDIR);
  EXPECT_FALSE(input.fill());
  EXPECT_EQ(input.get(), ByteSource::kEnd);
  EXPECT_EQ(input.error(), EISDIR);
  ::close(fd);
}

TEST(MemorySource, ReadsAndSeeksWithinItsBytes) {
  // The length is given because a view made from the literal alone would stop at the zero byte.
  MemorySource input(std::string_view("ab\0c", 4));
  EXPECT_EQ(input.peek(), 'a');
  EXPECT_EQ(input.get(), 'a');
  EXPECT_EQ(input.get(), 'b');
  EXPECT_EQ(input.get(), 0);
  EXPECT_EQ(input.position(), 3u);
  ASSERT_TRUE(input.seek(1));
  EXPECT_EQ(input.get(), 'b');
  // Position 4, just past the last byte, is a valid target and reads as the end; 5 is refused.
  EXPECT_FALSE(input.seek(5));
  ASSERT_TRUE(input.seek(4));
  EXPECT_EQ(input.get(), ByteSource::kEnd);
  EXPECT_EQ(input.error(), 0);
}

}  // namespace
}  // namespace vex
