// Writes a synthetic RIPscrip stream of at least the given size to a file.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "rip_generator.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: ripgen <megabytes> <output file>\n", stderr);
    return 2;
  }
  const std::size_t megabytes = std::strtoul(argv[1], nullptr, 10);
  std::FILE* file = std::fopen(argv[2], "wb");
  if (file == nullptr) {
    std::perror(argv[2]);
    return 1;
  }
  // Written a few megabytes at a time, so that the generator stays small too.
  vex::bench::RipGenerator generator;
  std::string chunk;
  std::size_t written = 0;
  while (written < megabytes << 20) {
    chunk.clear();
    generator.append(chunk, 4u << 20);
    if (std::fwrite(chunk.data(), 1, chunk.size(), file) != chunk.size()) {
      std::perror(argv[2]);
      return 1;
    }
    written += chunk.size();
  }
  if (std::fclose(file) != 0) {
    std::perror(argv[2]);
    return 1;
  }
  return 0;
}
