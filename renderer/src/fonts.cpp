#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "vex/draw/fonts.hpp"

namespace vex::draw {

namespace {

// The printable ASCII characters, 32 to 126, as drawn for this program: a
// plain 5x7 face in columns 1-5 of an 8x8 cell, one byte a row with the top
// row in the most significant byte. Used when no console font can be read.
constexpr std::array<std::uint64_t, 95> kOwnFace{
    0x0000000000000000ULL, 0x1010101010001000ULL, 0x2828000000000000ULL, 0x28287C287C282800ULL,
    0x103C503814781000ULL, 0x60640810204C0C00ULL, 0x3048502054483400ULL, 0x1010200000000000ULL,
    0x0810202020100800ULL, 0x2010080808102000ULL, 0x0010543854100000ULL, 0x0010107C10100000ULL,
    0x0000000000101020ULL, 0x0000007C00000000ULL, 0x0000000000303000ULL, 0x0004081020400000ULL,
    0x38444C5464443800ULL, 0x1030101010103800ULL, 0x3844040810207C00ULL, 0x7C08100804443800ULL,
    0x081828487C080800ULL, 0x7C40780404443800ULL, 0x1820407844443800ULL, 0x7C04081020202000ULL,
    0x3844443844443800ULL, 0x3844443C04083000ULL, 0x0030300030300000ULL, 0x0030300030102000ULL,
    0x0810204020100800ULL, 0x00007C007C000000ULL, 0x2010080408102000ULL, 0x3844040810001000ULL,
    0x3844043454543800ULL, 0x3844447C44444400ULL, 0x7844447844447800ULL, 0x3844404040443800ULL,
    0x7048444444487000ULL, 0x7C40407840407C00ULL, 0x7C40407840404000ULL, 0x3844405C44443C00ULL,
    0x4444447C44444400ULL, 0x3810101010103800ULL, 0x1C08080808483000ULL, 0x4448506050484400ULL,
    0x4040404040407C00ULL, 0x446C545444444400ULL, 0x444464544C444400ULL, 0x3844444444443800ULL,
    0x7844447840404000ULL, 0x3844444454483400ULL, 0x7844447850484400ULL, 0x3C40403804047800ULL,
    0x7C10101010101000ULL, 0x4444444444443800ULL, 0x4444444444281000ULL, 0x4444445454542800ULL,
    0x4444281028444400ULL, 0x4444442810101000ULL, 0x7C04081020407C00ULL, 0x3820202020203800ULL,
    0x0040201008040000ULL, 0x3808080808083800ULL, 0x1028440000000000ULL, 0x000000000000007CULL,
    0x2010080000000000ULL, 0x000038043C443C00ULL, 0x4040586444447800ULL, 0x0000384040443800ULL,
    0x0404344C44443C00ULL, 0x000038447C403800ULL, 0x1824207020202000ULL, 0x00003C44443C0438ULL,
    0x4040586444444400ULL, 0x1000301010103800ULL, 0x0800180808084830ULL, 0x4040485060504800ULL,
    0x3010101010103800ULL, 0x0000685454444400ULL, 0x0000586444444400ULL, 0x0000384444443800ULL,
    0x0000784444784040ULL, 0x00003C44443C0404ULL, 0x0000586440404000ULL, 0x00003C4038047800ULL,
    0x2020702020241800ULL, 0x00004444444C3400ULL, 0x0000444444281000ULL, 0x0000444454542800ULL,
    0x0000442810284400ULL, 0x00004444443C0438ULL, 0x00007C0810207C00ULL, 0x0810102010100800ULL,
    0x1010101010101000ULL, 0x2010100810102000ULL, 0x0000205408000000ULL,
};

// The Unicode character of each code of the PC's code page 437, by which a
// console font's glyphs are found.
constexpr std::array<std::uint16_t, 256> kCodePage437{
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Characters that some fonts carry under a look-alike code point instead.
struct LookAlike {
  std::uint8_t code;
  std::uint16_t unicode;
};
constexpr std::array<LookAlike, 6> kLookAlikes{{
    {0xE1, 0x03B2},  // sharp s as beta
    {0xE6, 0x03BC},  // micro sign as mu
    {0xEE, 0x2208},  // epsilon as element-of
    {0xF9, 0x00B7},  // bullet operator as middle dot
    {0xFA, 0x2219},  // middle dot as bullet operator
    {0xFE, 0x25AA},  // black square as small black square
}};

// The glyphs of console-data's "alt" faces, which carry no Unicode table:
// the Russian alternative code page, code page 437 but for the Cyrillic
// letters at 0x80-0xAF and 0xE0-0xF1 and the numero sign at 0xFC.
constexpr std::array<std::uint16_t, 256> altCodePage() {
  std::array<std::uint16_t, 256> page = kCodePage437;
  for (std::uint16_t i = 0; i < 0x30; ++i)
    page[0x80 + i] = static_cast<std::uint16_t>(0x0410 + i);  // A to pe
  for (std::uint16_t i = 0; i < 0x10; ++i)
    page[0xE0 + i] = static_cast<std::uint16_t>(0x0440 + i);  // er to ya
  page[0xF0] = 0x0401;                                        // capital io
  page[0xF1] = 0x0451;                                        // small io
  page[0xFC] = 0x2116;                                        // numero sign
  return page;
}
constexpr std::array<std::uint16_t, 256> kAltCodePage = altCodePage();

// Where a bitmap face comes from. The first console face of `fallbacks`
// that reads is the base: console-setup-linux's PC-like VGA faces, whose
// Unicode tables cover the most of code page 437. `pcFace`, where given and
// installed, is read over it for every character it has: the PC's own face of
// that height, from console-data, whose glyphs lie as `pcLayout` says.
struct FaceFiles {
  std::array<std::string_view, 3> fallbacks;
  std::string_view pcFace;
  std::span<const std::uint16_t> pcLayout;
};

// console-data's ruscii face draws the Latin letters as the PC's EGA-era
// 8-line face did, where the VGA face differs in many small details; its
// Unicode table says where each glyph lies.
const FaceFiles kFace8Files{
    {"Uni2-VGA8.psf.gz", "Lat15-VGA8.psf.gz", "Uni1-VGA8.psf.gz"}, "ruscii_8x8.psf.gz", {}};
// The 14-line face of the PC's EGA: its capitals are 9 lines high, where
// the VGA face, cut down from 16 lines, has them 10.
const FaceFiles kFace14Files{{"Uni2-VGA14.psf.gz", "Lat15-VGA14.psf.gz", "Uni1-VGA14.psf.gz"},
                             "alt-8x14.psf.gz",
                             kAltCodePage};

// A whole file, gunzipped when it is gzip data; empty when unreadable. Font
// files are small, so a cap keeps a hostile file from taking much memory.
constexpr std::size_t kLargestFontFile = 1 << 22;

std::vector<std::uint8_t> readFontFile(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  gzFile file = gzopen(path.c_str(), "rb");  // reads plain files unchanged too
  if (file == nullptr) return bytes;
  std::array<std::uint8_t, 1 << 14> buffer{};
  while (bytes.size() <= kLargestFontFile) {
    const int got = gzread(file, buffer.data(), static_cast<unsigned>(buffer.size()));
    if (got <= 0) break;
    bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + got);
  }
  gzclose(file);
  if (bytes.size() > kLargestFontFile) bytes.clear();
  return bytes;
}

bool fileExists(const std::string& path) {
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    std::fclose(file);
    return true;
  }
  return false;
}

std::string joinPath(std::string_view dir, std::string_view name) {
  std::string path(dir);
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  return path;
}

void loadFace(BitmapFace& face, const FaceFiles& files, const FontSources& sources,
              const std::function<void(std::string_view)>& warn) {
  std::string refused;
  bool based = false;
  for (std::string_view name : files.fallbacks) {
    const std::string path = joinPath(sources.consoleFontsDir, name);
    const std::vector<std::uint8_t> bytes = readFontFile(path);
    if (bytes.empty()) continue;
    BitmapFace read = face;
    std::string error;
    if (readPsf(bytes, read, error)) {
      face = read;
      based = true;
      break;
    }
    refused += "; " + path + ": " + error;
  }
  if (!based) {
    warn("no console font with " + std::to_string(face.height) + "-line glyphs in " +
         sources.consoleFontsDir + refused +
         " (package console-setup-linux); using the built-in face");
  }
  if (files.pcFace.empty()) return;
  // Without console-data the base face is all there is.
  const std::string path = joinPath(sources.consoleFontsDir, files.pcFace);
  const std::vector<std::uint8_t> bytes = readFontFile(path);
  if (bytes.empty()) return;
  BitmapFace read = face;
  std::string error;
  if (readPsf(bytes, read, error, files.pcLayout)) {
    face = read;
    return;
  }
  warn("refused console font " + path + ": " + error);
}

// BGI's stroke fonts and what each stand-in is made of when its .CHR file is
// not there: a Hershey font under a header with the sizes BGI's font declares
// (font units, one a pixel at character size 4), its glyphs sized and placed
// to cover what BGI's own glyphs cover on the reference screens.
struct StrokeFontFile {
  std::string_view chrName;
  std::string_view hersheyName;
  ChrShape shape;
  float weight{};  // the pen's width, where a thin face stands for heavy letters
};

constexpr std::array<StrokeFontFile, Fonts::kStrokeFontCount> kStrokeFonts{{
    {"TRIP.CHR",
     "rowmant.jhf",
     {.top = 24, .bottom = -7, .capital = 21, .widthRatio = 0.9F, .shift = -1}},
    {"LITT.CHR",
     "futural.jhf",
     {.top = 7, .bottom = -2, .capital = 6, .widthRatio = 1.2F, .shift = -1}},
    {"SANS.CHR", "futural.jhf", {.top = 25, .bottom = -7, .capital = 19, .shift = -1}},
    {"GOTH.CHR", "gothiceng.jhf", {.top = 25, .bottom = -7, .capital = 21, .widthRatio = 0.87F}},
    {"SCRI.CHR", "scripts.jhf", {.top = 25, .bottom = -12, .capital = 21}},
    {"SIMP.CHR", "rowmans.jhf", {.top = 28, .bottom = -7, .capital = 21}},
    {"TSCR.CHR",
     "timesi.jhf",
     {.top = 24, .bottom = -7, .capital = 21, .widthRatio = 0.95F, .shift = -1}},
    {"LCOM.CHR", "timesr.jhf", {.top = 28, .bottom = -7, .capital = 21, .shift = -1}},
    {"EURO.CHR", "futuram.jhf", {.top = 45, .bottom = -10, .capital = 42, .widthRatio = 0.6F}},
    // BOLD's letters are heavy condensed outlines that screens fill: a thin
    // sans drawn with a pen as broad as their stems, raised by half of it.
    {"BOLD.CHR", "futural.jhf", {.top = 53, .bottom = -7, .capital = 33, .rise = 3.5F}, 7},
}};

// A case-insensitive look for NAME in a directory listing is not worth a
// directory walk: users keep these files upper or lower case.
std::string findChr(const std::string& dir, std::string_view name) {
  std::string upper = joinPath(dir, name);
  if (fileExists(upper)) return upper;
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  lower = joinPath(dir, lower);
  return fileExists(lower) ? lower : std::string();
}

void loadStrokeFont(StrokeFont& font, const StrokeFontFile& file, const std::string& strokeFontsDir,
                    const FontSources& sources, const std::function<void(std::string_view)>& warn) {
  if (!strokeFontsDir.empty()) {
    const std::string path = findChr(strokeFontsDir, file.chrName);
    if (!path.empty()) {
      std::string error;
      StrokeFont read;
      if (readChr(readFontFile(path), read, error)) {
        font = std::move(read);
        font.source = path;
        return;
      }
      warn("refused stroke font " + path + ": " + error + "; drawing its text with " +
           std::string(file.hersheyName));
    }
  }
  const std::string path = joinPath(sources.hersheyFontsDir, file.hersheyName);
  const std::vector<std::uint8_t> bytes = readFontFile(path);
  std::string error = bytes.empty() ? "cannot read it" : "";
  StrokeFont read;
  if (!bytes.empty() &&
      readJhf(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), read,
              error)) {
    shapeAsChr(read, file.shape);
    read.weight = file.weight;
    font = std::move(read);
    font.source = path;
    font.standIn = true;
    return;
  }
  warn("no stroke font " + std::string(file.chrName) + ": " + path + ": " + error +
       " (package hershey-fonts-data); drawing its text with the bitmap face");
}

std::shared_ptr<const Fonts::Data> builtInData() {
  static const auto data = [] {
    auto built = std::make_shared<Fonts::Data>();
    built->face8 = builtInFace(8);
    built->face14 = builtInFace(14);
    return std::shared_ptr<const Fonts::Data>(std::move(built));
  }();
  return data;
}

}  // namespace

BitmapFace builtInFace(int height) {
  BitmapFace face;
  face.height = std::clamp(height, 8, BitmapFace::kMaxHeight);
  const int top = (face.height - 8) / 2;  // taller cells centre the 8 rows
  for (std::size_t i = 0; i < kOwnFace.size(); ++i) {
    for (int y = 0; y < 8; ++y)
      face.row(static_cast<unsigned char>(32 + i), top + y) =
          static_cast<std::uint8_t>(kOwnFace[i] >> (8 * (7 - y)));
  }
  return face;
}

std::uint16_t codePage437Unicode(unsigned char code) {
  return kCodePage437[code];
}

std::uint16_t codePage437LookAlike(unsigned char code) {
  for (const LookAlike& lookAlike : kLookAlikes) {
    if (lookAlike.code == code) return lookAlike.unicode;
  }
  return 0;
}

namespace {

std::uint32_t littleEndian32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// Reads one UTF-8 character at `at`, moving past it; 0xFFFFFFFF when malformed.
std::uint32_t readUtf8(std::span<const std::uint8_t> bytes, std::size_t& at) {
  const std::uint8_t lead = bytes[at++];
  const int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFFFFFF;
  std::uint32_t value = extra == 0 ? lead : lead & (0x3Fu >> extra);
  for (int i = 0; i < extra; ++i) {
    if (at >= bytes.size() || (bytes[at] & 0xC0) != 0x80) return 0xFFFFFFFF;
    value = value << 6 | (bytes[at++] & 0x3Fu);
  }
  return value;
}

}  // namespace

bool readPsf(std::span<const std::uint8_t> bytes, BitmapFace& face, std::string& error,
             std::span<const std::uint16_t> layout) {
  std::size_t glyphCount = 0;
  std::size_t glyphBytes = 0;
  std::size_t glyphsAt = 0;
  int height = 0;
  int width = 8;
  bool hasTable = false;
  bool utf8Table = false;
  if (bytes.size() >= 4 && bytes[0] == 0x36 && bytes[1] == 0x04) {
    glyphCount = (bytes[2] & 1) != 0 ? 512 : 256;
    hasTable = (bytes[2] & 6) != 0;
    height = bytes[3];
    glyphBytes = bytes[3];
    glyphsAt = 4;
  } else if (bytes.size() >= 32 && littleEndian32(bytes, 0) == 0x864AB572u) {
    glyphsAt = littleEndian32(bytes, 8);
    hasTable = (littleEndian32(bytes, 12) & 1) != 0;
    utf8Table = true;
    glyphCount = littleEndian32(bytes, 16);
    glyphBytes = littleEndian32(bytes, 20);
    height = static_cast<int>(std::min<std::uint32_t>(littleEndian32(bytes, 24), 1024));
    width = static_cast<int>(std::min<std::uint32_t>(littleEndian32(bytes, 28), 1024));
  } else {
    error = "not a PSF font";
    return false;
  }
  const std::size_t rowBytes = static_cast<std::size_t>(width + 7) / 8;
  if (height != face.height || width < 1 || width > 8) {
    error = "glyphs are " + std::to_string(width) + "x" + std::to_string(height) + ", not 8x" +
            std::to_string(face.height);
    return false;
  }
  if (glyphBytes < rowBytes * static_cast<std::size_t>(height) || glyphCount > 65536 ||
      glyphsAt > bytes.size() || (bytes.size() - glyphsAt) / glyphBytes < glyphCount) {
    error = "truncated";
    return false;
  }

  // Which glyph shows each Unicode character of the basic plane.
  std::vector<std::int32_t> glyphOf(65536, -1);
  if (hasTable) {
    std::size_t at = glyphsAt + glyphCount * glyphBytes;
    for (std::size_t glyph = 0; glyph < glyphCount && at < bytes.size(); ++glyph) {
      bool inSequence = false;
      while (at < bytes.size()) {
        std::uint32_t unicode = 0;
        if (utf8Table) {
          if (bytes[at] == 0xFF) {
            ++at;
            break;
          }
          if (bytes[at] == 0xFE) {
            ++at;
            inSequence = true;
            continue;
          }
          unicode = readUtf8(bytes, at);
        } else {
          if (at + 1 >= bytes.size()) {
            at = bytes.size();
            break;
          }
          unicode = static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8);
          at += 2;
          if (unicode == 0xFFFF) break;
          if (unicode == 0xFFFE) {
            inSequence = true;
            continue;
          }
        }
        if (!inSequence && unicode < glyphOf.size() && glyphOf[unicode] < 0)
          glyphOf[unicode] = static_cast<std::int32_t>(glyph);
      }
    }
  } else if (glyphCount >= 256) {
    for (std::size_t glyph = 0; glyph < 256; ++glyph) {
      const std::uint16_t unicode = glyph < layout.size()
                                        ? layout[glyph]
                                        : codePage437Unicode(static_cast<unsigned char>(glyph));
      glyphOf[unicode] = static_cast<std::int32_t>(glyph);
    }
  }

  for (int code = 0; code < 256; ++code) {
    const auto character = static_cast<unsigned char>(code);
    std::int32_t glyph = glyphOf[codePage437Unicode(character)];
    if (glyph < 0 && codePage437LookAlike(character) != 0)
      glyph = glyphOf[codePage437LookAlike(character)];
    if (glyph < 0 || (code == 0 && hasTable)) continue;  // keeps the face's own glyph
    const std::size_t from = glyphsAt + static_cast<std::size_t>(glyph) * glyphBytes;
    for (int y = 0; y < height; ++y)
      face.row(character, y) = bytes[from + static_cast<std::size_t>(y) * rowBytes];
  }
  return true;
}

Fonts::Fonts() : data_(builtInData()) {}

Fonts Fonts::load(const std::string& strokeFontsDir,
                  const std::function<void(std::string_view)>& warn) {
  return load(strokeFontsDir, warn, FontSources{});
}

Fonts Fonts::load(const std::string& strokeFontsDir,
                  const std::function<void(std::string_view)>& warn, const FontSources& sources) {
  auto data = std::make_shared<Data>(*builtInData());
  loadFace(data->face8, kFace8Files, sources, warn);
  loadFace(data->face14, kFace14Files, sources, warn);
  for (std::size_t i = 0; i < kStrokeFonts.size(); ++i)
    loadStrokeFont(data->stroke[i], kStrokeFonts[i], strokeFontsDir, sources, warn);
  return Fonts(std::move(data));
}

}  // namespace vex::draw
