// The module's own stand-in for zlib's gz reading. The page embeds the
// console faces already unpacked (see web/CMakeLists.txt), and zlib's gzopen
// reads a plain file unchanged, so plain stdio does what the drawing asks of
// zlib here, and the module carries no compression library.
#pragma once

#include <cstdio>

using gzFile = std::FILE*;

inline gzFile gzopen(const char* path, const char* mode) {
  return std::fopen(path, mode);
}
inline int gzread(gzFile file, void* buffer, unsigned size) {
  return static_cast<int>(std::fread(buffer, 1, size, file));
}
inline int gzclose(gzFile file) {
  return std::fclose(file);
}
