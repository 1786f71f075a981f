// Registrations into a cabinet that cannot take the volume file: a read-only file system, and one
// that fills up during the walk. Both need a small tmpfs mounted on the cabinet, which only root
// can do; elsewhere the tests skip.
#include <gtest/gtest.h>

#include "register/messages.h"
#include "register/source_messages.h"
#include "register/register_fixture.h"

namespace velmor::test {
namespace {

class MountedCabinetTest : public ::testing::Test, public RegistrationFixture {
protected:
  // Mounts a tmpfs with the options on the (empty) cabinet folder; false when that is refused.
  bool mountCabinet(const std::string& options) {
    mounted_ = runShell("mount -t tmpfs -o " + options + " velmor-test '" + cabinetFolder +
                        "' 2>/dev/null") == 0;
    return mounted_;
  }
  void TearDown() override {
    if (mounted_) runShell("umount '" + cabinetFolder + "'");
  }

private:
  bool mounted_ = false;
};

TEST_F(MountedCabinetTest, ACabinetThatCannotBeWrittenEndsWithStatusFour) {
  if (!mountCabinet("ro,size=64k")) GTEST_SKIP() << "cannot mount a tmpfs here";
  writeFile(tree + "/f", "x");
  Outcome r = registerPath(tree);
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(r.message,
            std::string(kMsgDatabaseWrite) + "\n(Read-only file system)");  // the system's reason
  EXPECT_TRUE(r.name.ends_with("_error")) << r.name;
  EXPECT_EQ(captureShell("ls -A '" + cabinetFolder + "'"), "");  // nothing could be left there
}

TEST_F(MountedCabinetTest, AFullDiskDuringTheWalkIsNeverReportedComplete) {
  if (!mountCabinet("size=64k")) GTEST_SKIP() << "cannot mount a tmpfs here";
  // About 200 KB of entry lines: far more than the cabinet holds.
  for (int i = 0; i < 1500; ++i)
    writeFile(tree + "/" + std::string(100, 'n') + std::to_string(i), "");
  Outcome r = registerPath(tree);
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(r.message, std::string(kMsgDatabaseWrite) + "\n(No space left on device)");
  ASSERT_TRUE(r.name.ends_with("_error")) << r.name;
  EXPECT_TRUE(pathExists(r.file));
  EXPECT_NE(r.text.value("REGISTER", "error_type"), "none");
}

}  // namespace
}  // namespace velmor::test
