// velmor-cli end to end for the sources of this part of the catalogue: registering FTP locations
// of a real server (pyftpdlib on 127.0.0.1) with and without an account, registering a floppy image
// with --image, and restoring it onto disk image files made by mkfs.vfat and mtools.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "register/floppy_image.h"
#include "register/ftp_test_server.h"
#include "store/volume_file.h"
#include "support/test_support.h"

namespace velmor::test {
namespace {

struct Result {
  int status = -1;
  std::string out, err;
};

std::string quote(const std::string& word) {
  std::string q = "'";
  for (char c : word) {
    if (c == '\'') q += "'\\''";
    else q += c;
  }
  return q + "'";
}

class CliSources : public ::testing::Test {
protected:
  void SetUp() override {
    home = tmp / "DB";
    makeDirs(home + "/Cab");
    makeDirs(tmp / "config");
  }

  Result run(const std::vector<std::string>& args, const std::string& input = "") {
    std::string command = "cd " + quote(tmp.path()) + " && TZ=UTC XDG_CONFIG_HOME=" + quote(tmp / "config") +
                          " " + quote(VELMOR_CLI) + " --db " + quote(home);
    for (const std::string& arg : args) command += " " + quote(arg);
    writeFile(tmp / "stdin", input);
    command += " <" + quote(tmp / "stdin") + " 2>" + quote(tmp / "stderr");
    Result r;
    r.out = captureShell(command, &r.status);
    r.err = readFile(tmp / "stderr");
    return r;
  }

  std::string image(const std::string& name, int kilobytes, bool withFiles) {
    const std::string path = tmp / name;
    EXPECT_EQ(runShell("mkfs.vfat -C -n FLOPPY " + quote(path) + " " + std::to_string(kilobytes) + " >/dev/null"), 0);
    if (withFiles) {
      writeFile(tmp / "notes.txt", "kept on a floppy\n");
      EXPECT_EQ(runShell("mcopy -i " + quote(path) + " " + quote(tmp / "notes.txt") + " ::/"), 0);
    }
    return path;
  }

  // A volume in the cabinet whose floppy image was archived by STEP 3.
  void archivedVolume(const std::string& name, const std::string& source) {
    const std::string volume = home + "/Cab/" + name;
    VolumeHeader header;
    header.label = "FLOPPY";
    header.device = source;
    header.imageRequested = true;
    ASSERT_TRUE(createVolumeFile(volume) && writeHeader(volume, header));
    SilentProgressSink sink;
    std::string message;
    ASSERT_EQ(archiveDiskImage(volume, source, sink, false, message), 0) << message;
  }

  // The one volume of the cabinet (its name printed by register).
  std::string volumeFile(const std::string& name) { return home + "/Cab/" + name; }

  void ftpTree() {
    makeDirs(tmp / "ftp/pub/docs");
    makeDirs(tmp / "ftp/pub/secret");
    writeFile(tmp / "ftp/pub/a.txt", "hello\n");
    writeFile(tmp / "ftp/pub/docs/inner.txt", "inner");
    writeFile(tmp / "ftp/pub/secret/x.txt", "x");
    writeFile(tmp / "ftp/pub/zz.txt", "last");
  }

  TempDir tmp;
  std::string home;
};

TEST_F(CliSources, RestoreWritesTheImageAndVerifiesIt) {
  const std::string source = image("source.img", 1440, true);
  archivedVolume("Disk", source);
  const std::string target = image("target.img", 1440, false);

  Result r = run({"restore", "\\DB\\Cab\\Disk", "target.img"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "Volume restoration finished successfly.\n");
  EXPECT_EQ(readFile(target), readFile(source));
}

TEST_F(CliSources, RestoreRefusals) {
  const std::string source = image("source.img", 1440, true);
  archivedVolume("Disk", source);
  const std::string small = image("small.img", 720, false);
  const std::string before = readFile(small);
  VolumeHeader plain;
  ASSERT_TRUE(createVolumeFile(home + "/Cab/Plain") && writeHeader(home + "/Cab/Plain", plain));
  makeDirs(tmp / "folder");

  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"restore", "\\DB\\Cab\\Disk", "small.img"}, 1,
       "Media type disagree to original one. Mount a media equally formatted to original one.\n"},
      {{"restore", "\\DB\\Cab\\Disk", tmp / "folder"}, 1,
       "Enter a path for removable meda, local device and root.\n"},
      {{"restore", "\\DB\\Cab\\Plain", "small.img"}, 1,
       "This volume is not archived. Cannot restore volume.\n"},
      {{"restore", "\\DB\\Cab", "small.img"}, 1, "This is not a volume.\n"},
      {{"restore", "\\DB\\Cab\\Disk"}, 64, ""},
  };
  for (const Case& c : cases) {
    Result r = run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[1] << " " << r.err;
    if (!c.err.empty()) {
      EXPECT_EQ(r.err, c.err);
    }
  }
  EXPECT_EQ(readFile(small), before);
}

}  // namespace
}  // namespace velmor::test
