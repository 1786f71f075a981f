// velmor-cli end to end for the sources of this part of the catalogue: registering FTP locations
// of a real server (pyftpdlib on 127.0.0.1) with and without an account, registering a floppy image
// with --image, and restoring it onto disk image files made by mkfs.vfat and mtools.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "register/floppy_image.h"
#include "register/ftp_test_server.h"
#include "store/volume_file.h"
#include "cli/cli_run.h"
#include "support/test_support.h"

namespace velmor::test {
namespace {

using Result = CliResult;

// Each test gets a temporary folder with a database DB, a cabinet Cab in it and a private
// configuration folder. Commands name their targets as \DB\Cab\name, while volumeFile gives the
// path of the same volume on disk, so a test can compare what the program prints with what it
// stored.
class CliSources : public ::testing::Test {
protected:
  void SetUp() override {
    home = tmp / "DB";
    makeDirs(home + "/Cab");
    makeDirs(tmp / "config");
  }

  // Puts --db before the command and always hands over an input, so without one the program reads
  // an empty file and meets its end at once. TZ=UTC keeps times independent of the machine.
  Result run(const std::vector<std::string>& args, const std::string& input = "") {
    std::vector<std::string> all = {"--db", home};
    all.insert(all.end(), args.begin(), args.end());
    return runCli(tmp, "TZ=UTC", all, &input);
  }

  // Makes a FAT image whose size counts in units of 1024 bytes: 1440 gives 1474560 bytes. A helper
  // that returns a value cannot use ASSERT_*, so a failed tool is recorded with EXPECT_EQ and the
  // test goes on.
  std::string image(const std::string& name, int kilobytes, bool withFiles) {
    const std::string path = tmp / name;
    EXPECT_EQ(runShell("mkfs.vfat -C -n FLOPPY " + shellQuote(path) + " " +
                       std::to_string(kilobytes) + " >/dev/null"),
              0);
    if (withFiles) {
      writeFile(tmp / "notes.txt", "kept on a floppy\n");
      EXPECT_EQ(
          runShell("mcopy -i " + shellQuote(path) + " " + shellQuote(tmp / "notes.txt") + " ::/"),
          0);
    }
    return path;
  }

  // A volume in the cabinet whose floppy image was archived by STEP 3.
  void archivedVolume(const std::string& name, const std::string& source) {
    // Builds the volume through the library, without the register command, so that restore can be
    // tested alone. The file and its header are written before archiveDiskImage works on them. A
    // failed ASSERT leaves only this helper, not the calling test.
    const std::string volume = home + "/Cab/" + name;
    VolumeHeader header;
    header.label = "FLOPPY";
    header.device = source;
    header.imageRequested = true;
    ASSERT_TRUE(createVolumeFile(volume) && writeHeader(volume, header).ok());
    SilentProgressSink sink;
    const Status archived = archiveDiskImage(volume, source, sink, false);
    ASSERT_TRUE(archived.ok()) << archived.message();
  }

  // The one volume of the cabinet (its name printed by register).
  std::string volumeFile(const std::string& name) { return home + "/Cab/" + name; }

  // a.txt holds six bytes, the size that the ls check looks for; secret is the folder that one
  // test has the server refuse.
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

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

TEST_F(CliSources, RegisterAnFtpLocationAnonymouslyAndWithAnAccount) {
  ftpTree();
  {
    FtpTestServer server(tmp / "ftp");
    Result r = run({"register", "\\DB\\Cab", server.url("/pub")});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string name = firstLine(r.out);
    EXPECT_NE(name.find("_127.0.0.1_" + std::to_string(server.port())), std::string::npos) << name;
    Result ls = run({"ls", "\\DB\\Cab\\" + name});
    EXPECT_NE(ls.out.find("a.txt\t6\t"), std::string::npos) << ls.out;
    EXPECT_NE(run({"ls", "\\DB\\Cab\\" + name + "\\docs"}).out.find("inner.txt"),
              std::string::npos);
    Result info = run({"info", "\\DB\\Cab\\" + name});
    EXPECT_NE(info.out.find("device: " + server.url("/pub") + "\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("device_type: ftp"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("file_system: FTP"), std::string::npos) << info.out;
  }

  const std::string secret = "s3cr3t-Kq7v";
  FtpTestServer server(tmp / "ftp", "--user alice --password " + secret);
  Result r =
      run({"register", "\\DB\\Cab", server.url("/pub"), "--user", "alice", "--password-stdin"},
          secret + "\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string good = firstLine(r.out);
  // The wrong password contains the right one, so the searches below for the secret would find
  // either of them.
  Result wrong =
      run({"register", "\\DB\\Cab", server.url("/pub"), "--user", "alice", "--password-stdin"},
          "not-" + secret + "\n");
  EXPECT_EQ(wrong.status, 2);
  EXPECT_NE(wrong.err.find("Failed to access the FTP server."), std::string::npos) << wrong.err;
  // The message names the failed step and, on the next line, the server's reply code.
  EXPECT_NE(wrong.err.find(" : connect\n530"), std::string::npos) << wrong.err;
  const std::string failed = firstLine(wrong.out);
  EXPECT_EQ(failed.substr(failed.size() - 6), "_error");
  // The password is in no volume file, no message and no setting.
  for (const std::string& file : {volumeFile(good), volumeFile(failed)})
    EXPECT_EQ(readFile(file).find(secret), std::string::npos) << file;
  EXPECT_EQ(r.err.find(secret), std::string::npos);
  EXPECT_EQ(wrong.err.find(secret), std::string::npos);
  // Only the configuration and the database are searched: run leaves the password in tmp/stdin, so
  // a search of all of tmp would hit that file.
  EXPECT_EQ(captureShell("grep -r -l -e " + shellQuote(secret) + " " + shellQuote(tmp / "config") +
                         " " + shellQuote(home)),
            "");
}

TEST_F(CliSources, FtpFailuresEndTheRunWithStatusTwoKeepingTheEntries) {
  ftpTree();
  // Keeps the first server's port past its block. Once that server is gone nothing should answer
  // there, which gives the connection failure tested last.
  int freePort = 0;
  {
    FtpTestServer server(tmp / "ftp", "--deny pub/secret");
    freePort = server.port();
    Result r = run({"register", "\\DB\\Cab", server.url("/pub")});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("An error occured accessing the FTP server."), std::string::npos) << r.err;
    // The path in the message counts from the registered folder: with /pub as the start,
    // pub/secret appears as /secret.
    EXPECT_NE(r.err.find(" : change directory\n550\n\n/secret"), std::string::npos) << r.err;
    const std::string name = firstLine(r.out);
    EXPECT_EQ(name.substr(name.size() - 6), "_error");
    // One refused folder does not discard the rest: the volume keeps the entries that were read,
    // and both its name and its error_type record the failure.
    EXPECT_NE(run({"ls", "\\DB\\Cab\\" + name}).out.find("a.txt"), std::string::npos);
    EXPECT_NE(readFile(volumeFile(name)).find("error_type=device"), std::string::npos);
  }
  Result down =
      run({"register", "\\DB\\Cab", "ftp://127.0.0.1:" + std::to_string(freePort) + "/pub"});
  EXPECT_EQ(down.status, 2);
  // No server replied, so the code is 0, and the address that was tried stands where the refused
  // folder stood above.
  EXPECT_NE(down.err.find(" : connect\n0\n\n127.0.0.1:" + std::to_string(freePort)),
            std::string::npos)
      << down.err;
}

TEST_F(CliSources, RestoreWritesTheImageAndVerifiesIt) {
  const std::string source = image("source.img", 1440, true);
  archivedVolume("Disk", source);
  const std::string target = image("target.img", 1440, false);

  // The relative name works because runCli changes to tmp first. The target was formatted without
  // notes.txt, so the equal bytes below have to come from the restore.
  Result r = run({"restore", "\\DB\\Cab\\Disk", "target.img"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "Volume restoration finished successfly.\n");
  EXPECT_EQ(readFile(target), readFile(source));
}

TEST_F(CliSources, RegisterWithImageThenRestoreFromTheShell) {
  const std::string source = image("source.img", 1440, true);
  Result reg = run({"register", "\\DB\\Cab", source, "--image"});
  ASSERT_EQ(reg.status, 0) << reg.err;
  const std::string name = firstLine(reg.out);
  const std::string volume = volumeFile(name);
  const std::string target = image("target.img", 1440, false);
  Result restored = run({"restore", "\\DB\\Cab\\" + name, "target.img"});
  EXPECT_EQ(restored.status, 0) << restored.err;
  EXPECT_EQ(readFile(target), readFile(source));

  // A volume file cut by one byte is refused before the destination is touched.
  const std::string cut = image("cut.img", 1440, false);
  // This copy is taken after formatting and before the restore, so comparing with it shows that
  // the refused run wrote nothing.
  const std::string blank = readFile(cut);
  std::string text = readFile(volume);
  text.pop_back();
  writeFile(volume, text);
  Result refused = run({"restore", "\\DB\\Cab\\" + name, "cut.img"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_FALSE(refused.err.empty());
  EXPECT_EQ(readFile(cut), blank);
}

TEST_F(CliSources, RestoreRefusals) {
  const std::string source = image("source.img", 1440, true);
  archivedVolume("Disk", source);
  const std::string small = image("small.img", 720, false);
  const std::string before = readFile(small);
  // The header stays at its initial values and no image is archived: the volume exists but holds
  // nothing to restore.
  VolumeHeader plain;
  ASSERT_TRUE(createVolumeFile(home + "/Cab/Plain") &&
              writeHeader(home + "/Cab/Plain", plain).ok());
  makeDirs(tmp / "folder");

  // An empty err means that the text is not compared, as in the case without a destination, where
  // only status 64 counts.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"restore", "\\DB\\Cab\\Disk", "small.img"},
       1,
       "Media type disagree to original one. Mount a media equally formatted to original one.\n"},
      {{"restore", "\\DB\\Cab\\Disk", tmp / "folder"},
       1,
       "Enter a path for removable meda, local device and root.\n"},
      {{"restore", "\\DB\\Cab\\Plain", "small.img"},
       1,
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
  // Three of the cases name small.img as the destination; one comparison after the loop covers
  // them all.
  EXPECT_EQ(readFile(small), before);
}

}  // namespace
}  // namespace velmor::test
