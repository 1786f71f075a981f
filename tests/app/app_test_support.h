// A per-test profile: XDG_CONFIG_HOME points at a fresh temporary folder while the test runs.
#pragma once

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace velmor::test {

class ProfileTest : public ::testing::Test {
protected:
  void SetUp() override { setenv("XDG_CONFIG_HOME", home_.path().c_str(), 1); }
  void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }

  std::string profileFile() const { return home_ / "lanterfel/Velmor.ini"; }
  std::string profileBytes() const { return readFile(profileFile()); }
  void setProfileBytes(const std::string& bytes) {
    makeDirs(home_ / "lanterfel");
    writeFile(profileFile(), bytes);
  }

  TempDir home_;
};

}  // namespace velmor::test
