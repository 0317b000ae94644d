// The shipped samples are what the README, the man pages and the reference
// show: each .rip must be what vexpack makes of its listing today, and the
// listings without translations must be what vexlist makes of the .rip.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "conversion.hpp"
#include "files.hpp"

namespace vex {
namespace {

using test::decode;
using test::encode;
using test::readFile;

class Sample : public ::testing::TestWithParam<const char*> {
 protected:
  std::filesystem::path path(const char* extension) const {
    return std::filesystem::path(VEX_SAMPLES_DIR) / (std::string(GetParam()) + extension);
  }
};

TEST_P(Sample, RipIsWhatVexpackMakesOfTheListing) {
  const std::string listing = readFile(path(".lst"));
  ASSERT_FALSE(listing.empty()) << path(".lst");
  EXPECT_EQ(encode(listing), readFile(path(".rip")))
      << "remake it with: vexpack " << path(".lst") << " > " << path(".rip");
}

TEST_P(Sample, RipRoundTripsThroughItsListing) {
  const std::string rip = readFile(path(".rip"));
  ASSERT_FALSE(rip.empty()) << path(".rip");
  const std::string listing = decode(rip);
  EXPECT_EQ(encode(listing), rip);
  // A listing that places its drawing with RIP.TRANSLATE comes back with the
  // coordinates already moved; every other one comes back as written.
  const std::string written = readFile(path(".lst"));
  if (written.find("RIP.TRANSLATE") == std::string::npos) {
    EXPECT_EQ(listing, written);
  }
}

INSTANTIATE_TEST_SUITE_P(Samples, Sample, ::testing::Values("logo", "buttons", "menu"),
                         [](const ::testing::TestParamInfo<const char*>& sample) {
                           return std::string(sample.param);
                         });

}  // namespace
}  // namespace vex
