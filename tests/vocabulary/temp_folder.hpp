// A folder of its own for one test, removed with everything named in it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace vex::test {

class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/vex-test-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) ADD_FAILURE() << "cannot make a temporary folder";
    path_ = pattern;
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    for (const std::string& file : files_)
      ::unlink(file.c_str());
    ::rmdir(path_.c_str());
  }

  const std::string& path() const { return path_; }

  // The path of a file in the folder, removed with it.
  std::string file(const std::string& name) {
    files_.push_back(path_ + "/" + name);
    return files_.back();
  }

  // A file in the folder holding the given bytes.
  std::string fileWith(const std::string& name, const std::string& bytes) {
    const std::string where = file(name);
    std::ofstream(where, std::ios::binary) << bytes;
    return where;
  }

 private:
  std::string path_;
  std::vector<std::string> files_;
};

}  // namespace vex::test
