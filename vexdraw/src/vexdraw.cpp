/*
 * Runs the command line that turns each input into a PNG, an owner map or the answer to --which.
 * runVexdraw checks the options, gathers them in a Run and makes the output folders before it
 * draws anything. It then hands each operand to drawOne, which draws into a reused Scene and
 * passes the results to standard output or to writeFile. The Run also remembers the files written
 * so far, so that a later input cannot replace them. Failures travel as text, empty for success,
 * and one failed input does not stop the others.
 */
#include "vex/draw/vexdraw.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "vex/command_line.hpp"
#include "vex/draw/draw_input.hpp"
#include "vex/draw/png.hpp"
#include "vex/program.hpp"

namespace vex::draw {

namespace {

// runVexdraw looks options up by these long names, so a name changed here must change there too.
constexpr OptionSpec kOptions[] = {
    {"output", 'o', "OUT", "write the picture to OUT; \"-\" standard output, DIR/ DIR/NAME.png"},
    {"scale", '\0', "N", "make every pixel N by N pixels (1 to 16)"},
    {"aspect", '\0', "", "stretch the picture to 640x480, the shape of the monitor"},
    {"fonts", '\0', "DIR", "draw stroke fonts 1-10 from the BGI .CHR files in DIR"},
    {"icons", '\0', "DIR", "read the icons of RIP.LOAD.ICON from DIR"},
    {"which", '\0', "X,Y", "print the listing line that last drew pixel X,Y instead"},
    {"owners", '\0', "OUT", "also write each pixel's line to OUT, a 16-bit grey PNG; DIR/ too"},
};
constexpr CommandLineSyntax kSyntax{
    "vexdraw", "FILE...",
    "Draws RIPscrip screens, or command listings, as PNG pictures of the 640x350 screen.\n"
    "Without -o the picture of FILE is FILE with its extension replaced by .png.\n"
    "FILE \"-\" is standard input.\n"
    "--which and --owners count the lines of a listing as it stands, and of RIPscrip\n"
    "as vexlist -k lists it; an owner map is 640x350, 0 where nothing drew, lines\n"
    "past 65535 as 65535, and in a folder DIR/ it is DIR/NAME.owners.png.",
    kOptions};

// The banner's last line: what this build writes.
constexpr std::string_view kBuildNote =
    "Built for POSIX systems; it draws the 640x350 screen as PNG pictures.";

constexpr std::string_view kStandardStream = "-";
// Stands in for a file name when the input is "-": drawn into DIR/, its picture is DIR/stdin.png.
constexpr std::string_view kStandardInputName = "stdin";

// A mistake in the command line: one line on standard error, status 1.
int refuse(std::string_view what) {
  writeAll(STDERR_FILENO, mistakeText(kSyntax, what));
  return 1;
}

// The whole text must be the number: "12x", "+5", " 7", an empty text and a value too large for
// int all give nothing. A minus sign is accepted, so callers check the range themselves.
std::optional<int> parseWhole(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Splits at the first comma. In "1,2,3" the rest, "2,3", fails as a whole number, so the point is
// refused.
std::optional<Point> parsePoint(std::string_view text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const auto x = parseWhole(text.substr(0, comma));
  const auto y = parseWhole(text.substr(comma + 1));
  if (!x || !y || !kWholeScreen.contains(*x, *y)) return std::nullopt;
  return Point{*x, *y};
}

std::string errorText(int error) {
  return std::strerror(error);
}

// Where each input's picture goes.
struct Destination {
  // besideInput is what remains when no destination is named.
  enum class Kind { besideInput, file, standardOutput, folder } kind = Kind::besideInput;
  // Left empty for besideInput and standardOutput.
  std::filesystem::path path;           // the file or folder
  // A view, so the text behind it must outlive the Destination; string literals do.
  std::string_view extension = ".png";  // of the files named after their input

  std::filesystem::path fileOf(std::string_view input) const {
    const std::filesystem::path name =
        input == kStandardStream ? std::filesystem::path(kStandardInputName) : input;
    switch (kind) {
      case Kind::folder:
        // Only the last part of the input's path is kept: a/x.rip goes to DIR/x.png. Inputs of the
        // same name in different folders therefore meet here, and writeFile sorts that out.
        return path / name.filename().replace_extension(extension);
      case Kind::file:
        return path;
      default:
        // The input's folder is kept, so a/x.rip gives a/x.png. Callers deal with standard output
        // before they ask for a file name.
        return std::filesystem::path(name).replace_extension(extension);
    }
  }
  bool toStandardOutput(std::string_view input) const {
    // Standard input has no file to put a picture beside, so without a named destination its
    // picture goes to standard output.
    return kind == Kind::standardOutput || (kind == Kind::besideInput && input == kStandardStream);
  }
};

// A descriptor that cannot be examined counts as no directory, which leaves the error to the later
// read.
bool isDirectory(int fd) {
  struct stat info {};
  return fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
}

// Writes all the bytes; returns 0 or the errno of the failed write.
int writeFully(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // write may take only part of the bytes, so the loop goes on with the rest. An interrupted
    // call is repeated, and a write of 0 bytes becomes EIO because repeating it could go on
    // forever.
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return errno;
    if (put == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return 0;
}

// Console lines, with the progress line cleared before and redrawn after them.
class Console {
 public:
  // Progress needs both the caller's wish and a terminal on standard error, so redirected output
  // gets no control codes.
  explicit Console(bool progress) : progress_(progress && ::isatty(STDERR_FILENO)) {}

  void say(std::string_view line) {
    clearProgress();
    std::string text(line);
    text += "\r\n";
    showOnConsole(text);
  }
  void progress(std::size_t done, std::size_t total, std::string_view name) {
    if (!progress_) return;
    std::string text = "\r[" + std::to_string(done) + "/" + std::to_string(total) + "] ";
    text += name;
    // Erases to the end of the line, so that a short name leaves nothing of a longer one before
    // it.
    text += "\x1b[K";
    writeAll(STDERR_FILENO, text);
    shown_ = true;
  }
  void clearProgress() {
    // shown_ keeps the erase code from being sent when no progress line is on the screen, which
    // also covers output that is not a terminal.
    if (!shown_) return;
    writeAll(STDERR_FILENO, "\r\x1b[K");
    shown_ = false;
  }

 private:
  bool progress_;
  bool shown_ = false;
};

struct FileCloser {
  // unique_ptr calls this for a non-null file only. Closing a file from tmpfile also deletes it.
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// A picture file written in this run, known by its identity rather than its
// path, which may be spelled in many ways.
struct WrittenPicture {
  // An inode number is unique only within its device, so both are compared.
  dev_t device;
  ino_t inode;
  std::string_view input;  // an argv string, which outlives the run
};

// A destination named on the command line: "-", a folder (DIR/ or one that
// exists), or else a file.
Destination destinationNamed(std::string_view value, std::string_view extension) {
  Destination destination;
  destination.extension = extension;
  std::error_code ignored;
  if (value == kStandardStream) {
    destination.kind = Destination::Kind::standardOutput;
  } else {
    // The trailing slash names a folder that need not exist yet. With the error code, is_directory
    // answers false for a missing path instead of throwing.
    destination.kind = value.ends_with('/') || std::filesystem::is_directory(value, ignored)
                           ? Destination::Kind::folder
                           : Destination::Kind::file;
    destination.path = value;
  }
  return destination;
}

// Makes a folder destination's folder; false where it cannot be made.
bool makeFolder(const Destination& destination) {
  if (destination.kind != Destination::Kind::folder) return true;
  std::error_code error;
  std::filesystem::create_directories(destination.path, error);
  // create_directories returns false for a folder that already exists, so the error code decides,
  // not the return value.
  return !error;
}

struct Run {
  PictureShape shape;
  // When set, no picture is written, only the answer for this pixel.
  std::optional<Point> which;
  Destination destination;
  std::optional<Destination> owners;  // where each owner map goes, if anywhere
  // More than one operand: it turns on progress and the closing summary, puts names before --which
  // answers and makes folder destinations necessary.
  bool several = false;
  // Grows in writeFile after each complete file and is searched by writtenFrom.
  std::vector<WrittenPicture> written;
};

// The input whose picture is the file at `target`, if this run wrote it.
std::optional<std::string_view> writtenFrom(const Run& run, const std::filesystem::path& target) {
  struct stat info {};
  // stat follows symbolic links, so a link to a file written earlier is recognised as that file. A
  // target that does not exist yet belongs to no input.
  if (::stat(target.c_str(), &info) != 0) return std::nullopt;
  for (const WrittenPicture& picture : run.written) {
    if (picture.device == info.st_dev && picture.inode == info.st_ino) return picture.input;
  }
  return std::nullopt;
}

// Answers --which for a drawn input: the listing line that last drew the pixel.
std::string answerWhich(const Run& run, std::string_view input, const Scene& scene, int listingFd,
                        TextSink& out) {
  // The caller makes sure that which is set.
  const Point at = *run.which;
  if (run.several) {
    out.write(input);
    out.write(": ");
  }
  const std::uint32_t owner = scene.canvas.ownerOf(at.x, at.y);
  // Owner 0 means that nothing drew the pixel; listing lines count from 1.
  if (owner == 0) {
    out.write("(");
    out.write(std::to_string(at.x));
    out.put(',');
    out.write(std::to_string(at.y));
    out.write("): nothing drew this pixel\n");
    return {};
  }
  // Drawing was given this same descriptor for the listing, so its position must return to the
  // start before reading.
  if (::lseek(listingFd, 0, SEEK_SET) != 0)
    return "cannot read the listing back: " + errorText(errno);
  const auto listing = std::make_unique<FileSource>(listingFd);
  out.write("line ");
  out.write(std::to_string(owner));
  out.write(": ");
  copyListingLine(*listing, owner, out);
  out.newline();
  return {};
}

// Writes a whole file, neither over the input nor over a file this run wrote
// already; returns why it failed, or an empty string.
std::string writeFile(Run& run, const std::filesystem::path& target, std::string_view input,
                      std::string_view bytes, std::string_view what) {
  std::error_code same;
  // With the error code, a target that does not exist yet compares as different instead of
  // throwing. Standard input has no path to compare.
  if (input != kStandardStream && std::filesystem::equivalent(target, input, same))
    return "its " + std::string(what) + " would overwrite it";
  // Two inputs of one name, a/x.rip and b/x.rip drawn into DIR/, must not
  // lose the first one's file: the second is refused.
  if (const auto earlier = writtenFrom(run, target))
    return "its " + std::string(what) + " would overwrite " + target.string() + ", drawn from " +
           std::string(*earlier);
  // O_TRUNC empties an existing file at once, so both overwrite checks have to come before this
  // call.
  const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (out < 0) return "cannot write " + target.string() + ": " + errorText(errno);
  struct stat written {};
  // The identity is taken from the open descriptor, so it belongs to the very file written, even
  // if the path is changed meanwhile.
  const bool known = ::fstat(out, &written) == 0;
  int error = writeFully(out, bytes);
  // close can report a write error that was held back, so it counts as a failure, but it does not
  // hide an earlier one.
  if (::close(out) != 0 && error == 0) error = errno;
  if (error != 0) {
    ::unlink(target.c_str());
    // The error was saved in a variable because unlink may change errno.
    return "cannot write " + target.string() + ": " + errorText(error);
  }
  // Only complete files are recorded; a failed one has been removed and its name may be used
  // again.
  if (known) run.written.push_back({written.st_dev, written.st_ino, input});
  return {};
}

std::string writeOwners(Run& run, std::string_view input, const Scene& scene,
                        TextSink& standardOutput) {
  const std::string map = encodeOwnersPng(scene.canvas);
  if (run.owners->kind == Destination::Kind::standardOutput) {
    // The bytes below go straight to the descriptor, past the sink, so text still held in the sink
    // must go out first to keep its place.
    standardOutput.flush();
    if (const int error = writeFully(STDOUT_FILENO, map))
      return "cannot write standard output: " + errorText(error);
    return {};
  }
  const std::filesystem::path target = run.owners->fileOf(input);
  std::error_code ignored;
  // Applies only when a picture file will be written as well. weakly_canonical compares paths
  // whose files need not exist yet, so the clash is found before the map is written rather than
  // when the picture follows it.
  if (!run.which && !run.destination.toStandardOutput(input) &&
      std::filesystem::weakly_canonical(target, ignored) ==
          std::filesystem::weakly_canonical(run.destination.fileOf(input), ignored))
    return "its owner map and its picture would be the same file";
  return writeFile(run, target, input, map, "owner map");
}

// Draws one input and writes its picture or --which answer, and its owner
// map; returns why it failed, or an empty string.
std::string drawOne(Run& run, std::string_view input, std::optional<Scene>& sceneRoom,
                    const Resources& resources, TextSink& standardOutput) {
  int fd = STDIN_FILENO;
  if (input != kStandardStream) {
    // Operands are whole argv strings, so the view ends at a NUL.
    fd = ::open(input.data(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "cannot open it: " + errorText(errno);
  }
  // Closes the input on each way out, exceptions included, but leaves standard input open.
  struct Closer {
    int fd;
    ~Closer() {
      if (fd != STDIN_FILENO) ::close(fd);
    }
  } closer{fd};
  // Opening a directory for reading succeeds on POSIX, so it has to be turned away here.
  if (isDirectory(fd)) return "cannot open it: " + errorText(EISDIR);

  // A fresh scene in the same memory for every file: no allocation, no page faults.
  Scene* const scene = &sceneRoom.emplace(resources);
  const auto source = std::make_unique<FileSource>(fd);
  // --which and --owners count the lines of the input's own listing, kept here.
  std::unique_ptr<std::FILE, FileCloser> lines;
  // The temporary file must stay open until answerWhich has read the line back from it.
  if (run.which || run.owners) {
    lines.reset(std::tmpfile());
    if (!lines) return "cannot make a temporary file: " + errorText(errno);
    if (std::string problem = drawInputNumbered(*source, *scene, ::fileno(lines.get()));
        !problem.empty())
      return problem;
  } else if (std::string problem = drawInput(*source, *scene); !problem.empty()) {
    return problem;
  }

  // The map comes before the --which return, so that one run can give both.
  if (run.owners) {
    if (std::string problem = writeOwners(run, input, *scene, standardOutput); !problem.empty())
      return problem;
  }
  // Returns before the encoding, since --which replaces the picture.
  if (run.which) return answerWhich(run, input, *scene, ::fileno(lines.get()), standardOutput);

  const std::string png = encodePng(scene->canvas, run.shape);
  if (run.destination.toStandardOutput(input)) {
    // Only a picture that would reach the terminal by default is refused; an explicit "-o -" is
    // obeyed.
    if (run.destination.kind == Destination::Kind::besideInput && ::isatty(STDOUT_FILENO))
      return "not writing a picture to a terminal; name one with -o";
    standardOutput.flush();
    if (const int error = writeFully(STDOUT_FILENO, png))
      return "cannot write standard output: " + errorText(error);
    return {};
  }
  return writeFile(run, run.destination.fileOf(input), input, png, "picture");
}

}  // namespace

int runVexdraw(int argc, char** argv) {
  const ParsedCommandLine line = parseCommandLine(kSyntax, argc, argv);
  // A status here means that the command line has been dealt with already and nothing is to be
  // drawn.
  if (const std::optional<int> status = answerStandardOptions(kSyntax, line)) return *status;

  Run run;
  if (line.operands.empty()) return refuse("no input file");
  run.several = line.operands.size() > 1;
  if (const auto scale = line.value("scale")) {
    const auto value = parseWhole(*scale);
    // encodeIndexedPng would quietly clamp a value outside this range, so the user is told here
    // instead.
    if (!value || *value < 1 || *value > kLargestScale)
      return refuse("--scale takes a whole number from 1 to 16");
    run.shape.scale = *value;
  }
  run.shape.aspect = line.has("aspect");
  if (const auto which = line.value("which")) {
    run.which = parsePoint(*which);
    if (!run.which) return refuse("--which takes X,Y inside the screen (0-639,0-349)");
  }
  if (const auto output = line.value("output")) {
    run.destination = destinationNamed(*output, ".png");
    // With --which no picture is written, so several inputs then need no folder.
    if (run.several && !run.which && run.destination.kind != Destination::Kind::folder)
      return refuse("several files need a folder: -o DIR/");
  }
  if (const auto owners = line.value("owners")) {
    if (owners->empty()) return refuse("--owners needs a file, a folder or \"-\"");
    run.owners = destinationNamed(*owners, ".owners.png");
    // Looking at the first operand is enough, because several inputs are refused below unless the
    // maps go to a folder. An example of the clash is input "-" without -o, whose picture already
    // goes to standard output.
    if (run.owners->kind == Destination::Kind::standardOutput &&
        (run.which || run.destination.toStandardOutput(line.operands.front())))
      return refuse("--owners - needs standard output to itself");
    if (run.several && run.owners->kind != Destination::Kind::folder)
      return refuse("several files need a folder: --owners DIR/");
  }
  // Folders are made after the option checks, so that a command refused by those leaves no folder
  // behind.
  if (!run.which && !makeFolder(run.destination))
    return refuse("cannot make the folder " + run.destination.path.string());
  if (run.owners && !makeFolder(*run.owners))
    return refuse("cannot make the folder " + run.owners->path.string());

  showOnConsole(banner("VEXDRAW.EXE", kBuildNote));
  Console console(run.several);
  // The icon warning below captures this by reference and puts the name of the input being drawn
  // before its text, so the loop must set it before drawing.
  std::string_view current;
  Resources resources{
      Fonts::load(std::string(line.value("fonts").value_or("")),
                  [&](std::string_view warning) { console.say(std::string(warning)); }),
      std::string(line.value("icons").value_or("")), [&](std::string_view warning) {
        console.say(std::string(current) + ": " + std::string(warning));
      }};

  // All text answers share this sink across the inputs; the PNG writers flush it before they write
  // to the same descriptor.
  FileSink standardOutput(STDOUT_FILENO);
  // One allocation holds the scene for the whole run; drawOne replaces its contents for each
  // input.
  const auto sceneRoom = std::make_unique<std::optional<Scene>>();
  std::size_t failed = 0;
  for (std::size_t i = 0; i < line.operands.size(); ++i) {
    current = line.operands[i];
    console.progress(i + 1, line.operands.size(), current);
    std::string problem;
    // Exceptions, such as those the PNG encoder throws, become the problem of this one input, and
    // the loop goes on. bad_alloc is caught first because it is itself a std::exception.
    try {
      problem = drawOne(run, current, *sceneRoom, resources, standardOutput);
    } catch (const std::bad_alloc&) {
      problem = "out of memory";
    } catch (const std::exception& error) {
      problem = error.what();
    }
    if (!problem.empty()) {
      ++failed;
      console.say(std::string(current) + ": " + problem + ".");
    }
  }
  console.clearProgress();
  standardOutput.flush();
  // Answers may still have been waiting in the sink, so a failure can show up only after the last
  // input. It ends the run with status 1 even if every input was drawn.
  if (standardOutput.failed()) {
    console.say("Could not write standard output: " + errorText(standardOutput.error()) + ".");
    return 1;
  }
  if (run.several) {
    const std::size_t drawn = line.operands.size() - failed;
    console.say(std::to_string(drawn) + (drawn == 1 ? " file" : " files") + " drawn, " +
                std::to_string(failed) + " failed.");
  }
  // One failed input is enough for status 1, and the closing message is then left out.
  if (failed != 0) return 1;
  showOnConsole(kDoneMessage);
  return 0;
}

}  // namespace vex::draw
