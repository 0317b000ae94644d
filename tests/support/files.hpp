// Files for tests: reading one whole, and a folder of its own for one test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace vex::test {

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vex-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a temporary folder";
    path_ = pattern;
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  const std::string& path() const { return path_; }

  // The path of a file in the folder.
  std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

  // A file in the folder holding the given bytes.
  std::string fileWith(std::string_view name, std::string_view bytes) const {
    const std::string where = file(name);
    std::ofstream(where, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return where;
  }

 private:
  std::string path_;
};

}  // namespace vex::test
