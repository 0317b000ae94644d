// vex-agreement: draws every corpus screen and prints how many of its pixels
// equal the reference picture, worst first, with the median; can write our
// picture of one screen and a picture of where it differs.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "vex/command_line.hpp"
#include "vex/draw/agreement.hpp"
#include "vex/draw/png.hpp"

namespace {

constexpr vex::OptionSpec kOptions[] = {
    {"screens", '\0', "DIR", "the RIPscrip screens (default: the corpus of the build)"},
    {"reference", '\0', "DIR", "their reference pictures NAME.png (default: DIR/../reference)"},
    {"fonts", '\0', "DIR", "BGI stroke fonts (.CHR) to draw with"},
    {"icons", '\0', "DIR", "icons for RIP.LOAD.ICON"},
    {"show", '\0', "NAME", "also write NAME.png (ours) and NAME.diff.png (red: differs)"},
    {"out", '\0', "DIR", "where --show writes (default: the current folder)"},
    {"blame", '\0', "",
     "also list, for each screen that differs, the lines that drew its differing pixels"},
};
constexpr vex::CommandLineSyntax kSyntax{
    "vex-agreement", "",
    "Draws every screen and prints the share of its pixels equal to the reference\n"
    "picture, worst first, then the median and the lowest share.",
    kOptions};

// An open that fails leaves the stream in a failed state, so a bad path also comes out as false
// without a check of its own.
bool writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Compares the name without its extension, so "A" finds A.RIP as well as A.rip. If several files
// share the stem, the first one the iterator happens to deliver is taken. No match gives an empty
// path.
std::filesystem::path screenFile(const std::string& screens, const std::string& name) {
  for (const auto& entry : std::filesystem::directory_iterator(screens)) {
    if (entry.path().stem() == name) return entry.path();
  }
  return {};
}

vex::draw::RgbaPicture readReference(const std::string& referenceDir, const std::string& name) {
  std::ifstream in(std::filesystem::path(referenceDir) / (name + ".png"), std::ios::binary);
  // The braces matter: with parentheses this line would declare a function. A picture that cannot
  // be opened reads as an empty string, which is passed to decodePng like any other.
  const std::string png{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string error;
  return vex::draw::decodePng(png, error);
}

// The lines owning most of a screen's differing pixels, most first.
void blame(const std::string& name, const std::string& screens, const std::string& referenceDir,
           const vex::draw::Resources& resources) {
  constexpr std::size_t kShown = 12;
  constexpr std::size_t kWidth = 90;
  const auto lines = vex::draw::differingLines(screenFile(screens, name).string(),
                                               readReference(referenceDir, name), resources);
  // Summed over all lines, not just those printed, so the total can exceed the sum of the list
  // below it.
  std::size_t total = 0;
  for (const auto& line : lines)
    total += line.pixels;
  std::cout << "  " << name << ": " << total << " pixels differ\n";
  // Nothing is sorted here; the lines keep the order in which differingLines returns them, and the
  // list stops after kShown.
  for (std::size_t i = 0; i < lines.size() && i < kShown; ++i) {
    char count[32];
    std::snprintf(count, sizeof count, "%8zu  %5u  ", lines[i].pixels, lines[i].line);
    std::cout << count << lines[i].text.substr(0, kWidth) << "\n";
  }
}

int show(const std::string& name, const std::string& screens, const std::string& referenceDir,
         const std::string& outDir, const vex::draw::Resources& resources) {
  const std::filesystem::path screen = screenFile(screens, name);
  const auto scene = std::make_unique<vex::draw::Scene>(resources);
  // The empty path is tested first, so drawRipFile is not called without a file. A missing screen
  // and one that cannot be drawn get the same message.
  if (screen.empty() || !vex::draw::drawRipFile(screen.string(), *scene)) {
    std::cerr << "vex-agreement: no screen " << name << " in " << screens << "\n";
    return 1;
  }
  const vex::draw::RgbaPicture reference = readReference(referenceDir, name);
  const auto ours = std::filesystem::path(outDir) / (name + ".png");
  const auto diff = std::filesystem::path(outDir) / (name + ".diff.png");
  // If our own picture cannot be written, the second one is not tried. If only the second fails,
  // the first stays on disk.
  if (!writeFile(ours, vex::draw::encodePng(scene->canvas)) ||
      !writeFile(diff, vex::draw::differencePng(scene->canvas, reference))) {
    std::cerr << "vex-agreement: cannot write into " << outDir << "\n";
    return 1;
  }
  std::cout << "wrote " << ours.string() << " and " << diff.string() << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const vex::ParsedCommandLine line = vex::parseCommandLine(kSyntax, argc, argv);
  // A value here means that the command line has been dealt with, and it becomes the exit status;
  // otherwise the program goes on.
  if (const auto status = vex::answerStandardOptions(kSyntax, line)) return *status;

  const std::string screens(line.value("screens").value_or(VEX_CORPUS_DIR));
  // Has to follow screens, from which the default is built: "a/rip" gives "a/rip/../reference".
  // The default is a temporary string, copied into referenceDir before the statement ends.
  const std::string referenceDir(
      line.value("reference")
          .value_or((std::filesystem::path(screens) / ".." / "reference").string()));
  // Checked before anything lists the folder, because the directory_iterator in screenFile throws
  // if it cannot open it.
  if (!std::filesystem::is_directory(screens)) {
    std::cerr << "vex-agreement: no folder of screens at " << screens << "\n";
    return 1;
  }
  // Font warnings go to stderr and so stay out of the table on stdout. The last callback ignores
  // the text it is given.
  vex::draw::Resources resources{
      vex::draw::Fonts::load(std::string(line.value("fonts").value_or("")),
                             [](std::string_view warning) { std::cerr << warning << "\n"; }),
      std::string(line.value("icons").value_or("")), [](std::string_view) {}};

  // With --show only the one screen is handled: no table is printed and --blame has no effect.
  if (const auto name = line.value("show")) {
    return show(std::string(*name), screens, referenceDir,
                std::string(line.value("out").value_or(".")), resources);
  }

  const auto table = vex::draw::corpusAgreement(screens, referenceDir, resources);
  int below95 = 0;
  int identical = 0;
  for (const auto& screen : table) {
    char share[16];
    std::snprintf(share, sizeof share, "%7.3f %%", screen.share * 100);
    std::cout << share << "  " << screen.name;
    if (!screen.problem.empty()) std::cout << "  (" << screen.problem << ")";
    std::cout << "\n";
    // The comparisons add 0 or 1. A screen with a problem can count as below 95 % but not as
    // identical. The share is tested unrounded: 0.999996 prints as 100.000 % and is still not
    // identical.
    below95 += screen.share < 0.95;
    identical += screen.problem.empty() && screen.share == 1;
  }
  // Must come before the summary, which calls table.front() and would have no element to read.
  // That call also takes the first entry as the lowest, so the table has to arrive worst first.
  if (table.empty()) {
    std::cout << "no screens in " << screens << "\n";
    return 1;
  }
  char summary[128];
  std::snprintf(
      summary, sizeof summary,
      "median %.3f %%, lowest %.3f %% (%s), %d of %zu screens below 95 %%, %d identical\n",
      vex::draw::medianShare(table) * 100, table.front().share * 100, table.front().name.c_str(),
      below95, table.size(), identical);
  std::cout << summary;
  if (line.has("blame")) {
    for (const auto& screen : table) {
      // Screens with a problem are left out, and identical ones have no differing pixels to list.
      if (screen.problem.empty() && screen.share < 1)
        blame(screen.name, screens, referenceDir, resources);
    }
  }
  // Low agreement is not an error: the status is 0 however much the screens differ.
  return 0;
}
