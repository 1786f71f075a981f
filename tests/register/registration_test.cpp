// Registrations of real trees in temporary folders, read back from the volume files they write.
#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "platform/fs.h"
#include "platform/text.h"
#include "register/entry_writer.h"
#include "register/messages.h"
#include "register/source_messages.h"
#include "register/register_fixture.h"
#include "store/volume_doc.h"
#include "store/volume_file.h"

namespace velmor::test {
namespace {

class RegistrationTest : public ::testing::Test, public RegistrationFixture {};

std::string hex(uint64_t v) {
  char text[24];
  std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(v));
  return text;
}

// The folder sections a walk must produce: each folder's runs, then its subfolders (the folder
// entries of its own lines, in line order), depth first.
void expectedRuns(const VolumeText& text, const std::string& folder,
                  std::vector<std::string>& out) {
  auto entries = text.entries(folder);
  for (size_t i = 0; i < entries.size(); i += 100)
    out.push_back("dir:\\" + folder + ":" + std::to_string(i + 1));
  for (const auto& kv : entries) {
    std::vector<std::string> f = VolumeText::fields(kv.second);
    if (std::stoul(f[5], nullptr, 16) & kAttrFolder)
      expectedRuns(text, folder.empty() ? f[0] : folder + "\\" + f[0], out);
  }
}

TEST_F(RegistrationTest, WritesHeaderRunsAndEntriesInWalkOrder) {
  writeFile(tree + "/a.txt", "abc");
  makeDirs(tree + "/one/deep/deeper");
  writeFile(tree + "/one/deep/deeper/x", "12345");
  makeDirs(tree + "/two");
  writeFile(tree + "/two/y", "");
  makeDirs(tree + "/big");
  for (int i = 0; i < 250; ++i) writeFile(tree + "/big/f" + std::to_string(i), "z");

  Outcome r = registerPath(tree + "/");
  ASSERT_EQ(r.status, 0) << r.message;
  EXPECT_TRUE(std::regex_match(r.name, std::regex(R"(\d{8}_\d{6}(_.+)?)"))) << r.name;

  const VolumeText& v = r.text;
  std::vector<std::string> heads;
  for (size_t i = 0; i < 4 && i < v.sections.size(); ++i) heads.push_back(v.sections[i].name);
  EXPECT_EQ(heads, (std::vector<std::string>{"VOLUME", "REGISTER", "ARCHIVE", "DESCRIPTION"}));
  EXPECT_EQ(v.value("REGISTER", "device"), tree);  // the trailing "/" is gone
  EXPECT_EQ(v.value("REGISTER", "device_type"), "local");
  EXPECT_EQ(v.value("REGISTER", "subDirectory_yes"), "00000001");
  EXPECT_EQ(v.value("REGISTER", "digest_type"), "00000000");
  EXPECT_EQ(v.value("REGISTER", "error_type"), "none");
  EXPECT_EQ(v.value("VOLUME", "file_system_type"), "ext4") << "the test folder's file system";
  EXPECT_EQ(v.value("VOLUME", "numberOf_files"), "000000fd");        // 253 files
  EXPECT_EQ(v.value("VOLUME", "numberOf_directories"), "00000005");  // one deep deeper two big
  EXPECT_EQ(v.value("REGISTER", "capacity_used_byte"), hex(3 + 5 + 250));
  EXPECT_NE(v.value("REGISTER", "date_time_finished"), "00000000");

  // A folder complete before its subfolders, subfolders in listing order.
  std::vector<std::string> expected;
  expectedRuns(v, "", expected);
  EXPECT_EQ(v.runs(), expected);
  EXPECT_EQ(v.runs().front(), "dir:\\:1");

  // 250 entries: three runs, keys 1 to 250 in order.
  std::vector<std::string> bigRuns;
  for (const std::string& run : v.runs())
    if (run.rfind("dir:\\big:", 0) == 0) bigRuns.push_back(run);
  EXPECT_EQ(bigRuns, (std::vector<std::string>{"dir:\\big:1", "dir:\\big:101", "dir:\\big:201"}));
  auto big = v.entries("big");
  ASSERT_EQ(big.size(), 250u);
  for (size_t i = 0; i < big.size(); ++i) EXPECT_EQ(big[i].first, std::to_string(i + 1));
  EXPECT_EQ(v.section("dir:\\big:101")->keys.front().first, "101");

  // name:size:write:create:access:attributes:digest:flags
  std::vector<std::string> a = v.entry("", "a.txt");
  ASSERT_EQ(a.size(), 8u);
  EXPECT_EQ(a[1], "3");
  EXPECT_EQ(a[5], "20");
  EXPECT_EQ(a[6], "0");
  EXPECT_EQ(a[7], "0");
  EXPECT_EQ(v.entry("one\\deep\\deeper", "x")[1], "5");
}

TEST_F(RegistrationTest, DigestsAreTheCrc32OfTheContents) {
  writeFile(tree + "/empty", "");
  writeFile(tree + "/hello", "hello");
  writeFile(tree + "/block", std::string(1000000, 'b'));  // exactly one read block
  ASSERT_EQ(runShell("head -c 2500000 /dev/urandom > '" + tree + "/random'"), 0);
  makeDirs(tree + "/sub");
  writeFile(tree + "/sub/inner", "inner bytes");

  RegistrationRequest request;
  request.digestChecked = true;
  Outcome r = registerPath(tree, request);
  ASSERT_EQ(r.status, 0) << r.message;
  EXPECT_EQ(r.text.value("REGISTER", "digest_type"), "00000001");

  std::string sums = captureShell(
      "cd '" + tree +
      "' && python3 -c 'import sys, zlib\n"
      "for p in sys.argv[1:]: print(p, format(zlib.crc32(open(p, \"rb\").read()), \"x\"))' "
      "empty hello block random sub/inner");
  std::map<std::string, std::string> expected;
  std::istringstream lines(sums);
  std::string path, crc;
  while (lines >> path >> crc) expected[path] = crc;
  ASSERT_EQ(expected.size(), 5u) << sums;
  for (const char* name : {"empty", "hello", "block", "random"})
    EXPECT_EQ(r.text.entry("", name).at(6), expected[name]) << name;
  EXPECT_EQ(r.text.entry("sub", "inner").at(6), expected["sub/inner"]);
  EXPECT_EQ(r.text.entry("", "sub").at(6), "0");  // a folder has no digest
}

TEST_F(RegistrationTest, WithoutSubfoldersOnlyTheRootAndItsArchives) {
  makeDirs(tree + "/sub/below");
  writeFile(tree + "/sub/f", "f");
  makeDirs(tree + "/pack/d");
  writeFile(tree + "/pack/top.txt", "top");
  writeFile(tree + "/pack/d/in.txt", "in");
  ASSERT_EQ(runShell("cd '" + tree + "/pack' && zip -qr ../a.zip top.txt d && cd .. && rm -r pack"),
            0);

  RegistrationRequest request;
  request.includeSubfolders = false;
  request.stepIntoArchives = true;
  Outcome r = registerPath(tree, request);
  ASSERT_EQ(r.status, 0) << r.message;
  EXPECT_EQ(r.text.value("REGISTER", "subDirectory_yes"), "00000000");
  EXPECT_EQ(r.text.runs(), (std::vector<std::string>{"dir:\\:1", "dir:\\a.zip:1"}));
  EXPECT_EQ(r.text.entry("", "sub").at(5), "10");
  EXPECT_EQ(r.text.entry("", "a.zip").at(7), "1");
  EXPECT_FALSE(r.text.entry("a.zip", "d").empty());  // listed, not descended into
}

TEST_F(RegistrationTest, ArchivesAndCompressedTarsAreSteppedIntoButNotNestedArchives) {
  const std::string work = temp / "work";
  makeDirs(work + "/d");
  writeFile(work + "/top.txt", "top");
  writeFile(work + "/d/in.txt", "inside");
  ASSERT_EQ(
      runShell("cd '" + work +
               "' && zip -q inner.zip top.txt && "
               "zip -qr '" +
               tree +
               "/a.zip' top.txt d inner.zip && "
               "tar -cf '" +
               tree +
               "/b.tar' top.txt d && "
               "tar -czf '" +
               tree + "/c.tar.gz' top.txt && cp '" + tree + "/c.tar.gz' '" + tree + "/e.tgz'"),
      0);
  writeFile(tree + "/bad.zip", "this is not a zip archive at all");

  RegistrationRequest request;
  request.stepIntoArchives = true;
  Outcome r = registerPath(tree, request);
  ASSERT_EQ(r.status, 0) << r.message;
  const VolumeText& v = r.text;
  EXPECT_EQ(v.entry("", "a.zip").at(7), "1");
  EXPECT_EQ(v.entry("", "b.tar").at(7), "1");
  // Compressed tars are the everyday archive here: stepped into, the folder named as the file.
  EXPECT_EQ(v.entry("", "c.tar.gz").at(7), "1");
  EXPECT_EQ(v.entry("", "e.tgz").at(7), "1");
  EXPECT_EQ(v.entry("c.tar.gz", "top.txt").at(1), "3");
  EXPECT_EQ(v.entry("e.tgz", "top.txt").at(1), "3");
  EXPECT_EQ(v.entry("a.zip", "top.txt").at(1), "3");
  EXPECT_EQ(v.entry("a.zip\\d", "in.txt").at(1), "6");
  EXPECT_EQ(v.entry("b.tar\\d", "in.txt").at(1), "6");
  // An archive inside an archive is a plain entry.
  EXPECT_EQ(v.entry("a.zip", "inner.zip").at(7), "0");
  EXPECT_EQ(v.section("dir:\\a.zip\\inner.zip:1"), nullptr);
  // A damaged archive is a plain file and the walk goes on.
  EXPECT_EQ(v.entry("", "bad.zip").at(7), "0");
  EXPECT_EQ(v.section("dir:\\bad.zip:1"), nullptr);
  // Members are never files on disk: no digest, and their sizes are not the volume's bytes.
  EXPECT_EQ(v.value("VOLUME", "numberOf_files"), v.value("REGISTER", "capacity_used_file"));

  // Without the option the same archives are plain entries.
  Outcome plain = registerPath(tree);
  EXPECT_EQ(plain.text.entry("", "a.zip").at(7), "0");
  EXPECT_EQ(plain.text.runs(), (std::vector<std::string>{"dir:\\:1"}));
}

TEST_F(RegistrationTest, AnArchiveFileIsAVolumeOfItsMembers) {
  const std::string work = temp / "work";
  makeDirs(work + "/d");
  writeFile(work + "/d/m.txt", "member");
  ASSERT_EQ(runShell("cd '" + work + "' && zip -qr '" + temp.path() + "/only.zip' d"), 0);

  RegistrationRequest request;
  request.digestChecked = true;
  Outcome r = registerPath(temp / "only.zip", request);
  ASSERT_EQ(r.status, 0) << r.message;
  EXPECT_EQ(r.text.value("REGISTER", "device_type"), "local_archive");
  EXPECT_EQ(r.text.entry("", "d").at(5), "10");
  EXPECT_EQ(r.text.entry("d", "m.txt").at(1), "6");
  EXPECT_EQ(r.text.entry("d", "m.txt").at(6), "0");  // members are not opened for digests

  // A single file that no archiver reads is a volume without entries.
  writeFile(temp / "plain.bin", "bytes");
  Outcome p = registerPath(temp / "plain.bin");
  EXPECT_EQ(p.status, 0);
  EXPECT_TRUE(p.text.runs().empty());
}

TEST_F(RegistrationTest, FifosLinksAndLoopsNeverBlockOrLoop) {
  makeDirs(tree + "/sub");
  writeFile(tree + "/sub/file", "data");
  ASSERT_EQ(runShell("cd '" + tree +
                     "' && mkfifo pipe && ln -s . self && ln -s sub/file link && "
                     "ln -s .. sub/up && ln -s missing dangling"),
            0);
  RegistrationRequest request;
  request.digestChecked = true;  // a fifo opened for its digest would block the run
  Outcome r = registerPath(tree, request);
  ASSERT_EQ(r.status, 0) << r.message;
  const VolumeText& v = r.text;
  ASSERT_FALSE(v.entry("", "pipe").empty());
  EXPECT_EQ(std::stoul(v.entry("", "pipe").at(5), nullptr, 16) & kAttrSystem, kAttrSystem);
  EXPECT_EQ(v.entry("", "pipe").at(6), "0");
  EXPECT_FALSE(v.entry("", "self").empty());
  EXPECT_EQ(v.entry("", "link").at(6), "0");  // a link is never followed, not even for a digest
  EXPECT_FALSE(v.entry("", "dangling").empty());
  EXPECT_EQ(v.runs(), (std::vector<std::string>{"dir:\\:1", "dir:\\sub:1"}));
}

TEST_F(RegistrationTest, NamesWithSeparatorsAndControlBytesReadBackUnchanged) {
  const std::vector<std::string> names = {"a:b", "back\\slash", "pipe|x", "line\nfeed", "tab\tx"};
  for (const std::string& n : names) writeFile(tree + "/" + n, n);
  makeDirs(tree + "/dir:x");
  writeFile(tree + "/dir:x/in\\side", "1");

  Outcome r = registerPath(tree);
  ASSERT_EQ(r.status, 0) << r.message;
  for (const std::string& n : names) {
    std::vector<std::string> e = r.text.entry("", toStoredName(n));
    ASSERT_EQ(e.size(), 8u) << n;  // one line, eight fields: nothing split the entry
    EXPECT_EQ(e[1], hex(n.size()));
  }
  EXPECT_NE(r.text.section("dir:\\dir|3ax:1"), nullptr);

  // Through the reader: the real names come back byte for byte.
  std::vector<std::string> read;
  enumerateFolder(toStoredName(r.file), "\\", [&](const EntryRecord& e, bool) {
    read.push_back(toRealName(e.name));
    return 0;
  });
  for (const std::string& n : names)
    EXPECT_NE(std::find(read.begin(), read.end(), n), read.end()) << n;
  std::vector<std::string> inner;
  enumerateFolder(toStoredName(r.file), "\\" + toStoredName("dir:x"),
                  [&](const EntryRecord& e, bool) {
                    inner.push_back(toRealName(e.name));
                    return 0;
                  });
  EXPECT_EQ(inner, (std::vector<std::string>{"in\\side"}));
}

TEST_F(RegistrationTest, VolumeNamesFollowTimeAndLabel) {
  const int64_t t = 1706715902;  // a fixed second; the stamp is in local time
  const std::string stamp = chooseVolumeName(doc, cabinet, t, "");
  ASSERT_TRUE(std::regex_match(stamp, std::regex(R"(\d{8}_\d{6})"))) << stamp;
  writeFile(cabinetFolder + "/" + stamp, "");
  EXPECT_EQ(chooseVolumeName(doc, cabinet, t, ""), stamp + "_2");
  writeFile(cabinetFolder + "/" + stamp + "_2", "");
  EXPECT_EQ(chooseVolumeName(doc, cabinet, t, ""), stamp + "_3");

  EXPECT_EQ(chooseVolumeName(doc, cabinet, t, "A:B/C*?|<>\\"), stamp + "_A_B_C______");
  writeFile(cabinetFolder + "/" + stamp + "_system", "");  // another case of the same name
  EXPECT_EQ(chooseVolumeName(doc, cabinet, t, "SYSTEM"), stamp + "_2_SYSTEM");
  EXPECT_EQ(chooseVolumeName(doc, cabinet, t, "new\nline"), stamp + "_new|0aline");
}

TEST_F(RegistrationTest, TwoRegistrationsInOneSecondGetDistinctNames) {
  writeFile(tree + "/f", "x");
  Outcome first = registerPath(tree);
  Outcome second = registerPath(tree);
  ASSERT_EQ(first.status, 0);
  ASSERT_EQ(second.status, 0);
  EXPECT_NE(first.name, second.name);
  // Within one second the second name is the first one's stamp with "_2" after it.
  if (first.name.substr(0, 15) == second.name.substr(0, 15)) {
    EXPECT_EQ(second.name.substr(0, 17), first.name.substr(0, 15) + "_2");
  }
}

// Answers Cancel once the path line has shown `after` entries (0: at the first poll).
class CancellingSink : public SilentProgressSink {
public:
  explicit CancellingSink(int after) : after_(after) {}
  void setPathLine(std::string_view text) override {
    if (!text.empty()) ++shown_;
  }

protected:
  bool takeCancel() override { return shown_ >= after_; }

private:
  int after_;
  int shown_ = 0;
};

TEST_F(RegistrationTest, CancelLeavesAVolumeNamedCancel) {
  for (int i = 0; i < 300; ++i) writeFile(tree + "/f" + std::to_string(i), "x");

  CancellingSink sink(150);
  Outcome r = registerPath(tree, RegistrationRequest(), &sink);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.message.empty());
  EXPECT_TRUE(r.name.ends_with("_cancel")) << r.name;
  ASSERT_TRUE(pathExists(r.file));
  EXPECT_EQ(r.text.value("REGISTER", "error_type"), "cancel");
  EXPECT_EQ(r.text.entries("").size(), 150u);  // what was written before the stop stays
  EXPECT_EQ(r.text.value("VOLUME", "numberOf_files"), "00000096");

  // Cancel during the counting walk: the header only, no folder sections.
  RegistrationRequest digests;
  digests.digestChecked = true;
  CancellingSink early(0);
  Outcome c = registerPath(tree, digests, &early);
  EXPECT_EQ(c.status, 1);
  EXPECT_NE(c.name.find("_cancel"), std::string::npos) << c.name;  // "_cancel_2" in the same second
  EXPECT_NE(c.text.section("REGISTER"), nullptr);
  EXPECT_TRUE(c.text.runs().empty());
  EXPECT_EQ(c.text.value("VOLUME", "numberOf_files"), "00000000");
}

TEST_F(RegistrationTest, ALocationThatCannotBeOpenedEndsAsDeviceError) {
  RegistrationRequest request;
  request.path = toStoredName(temp / "not-there");  // refused by the check; the run must cope too
  SilentProgressSink sink;
  std::string name;
  Status status = registerIntoCabinet(doc, cabinet, request, sink, RegistrationSetup(), name);
  EXPECT_EQ(status.code(), StatusCode::SourceUnavailable);
  EXPECT_EQ(registrationStatusOf(status), RegistrationStatus::NotOpenable);
  EXPECT_EQ(status.message(), kMsgDeviceFailed);
  ASSERT_TRUE(name.ends_with("_error")) << name;
  VolumeText v = VolumeText::read(cabinetFolder + "/" + name);
  EXPECT_EQ(v.value("REGISTER", "error_type"), "device");
  EXPECT_EQ(v.value("VOLUME", "numberOf_files"), "00000000");
  EXPECT_TRUE(v.runs().empty());

  // In the same second the new volume is named like the first again before it is marked: the
  // marked name is taken, so a free number follows the suffix.
  std::string again;
  status = registerIntoCabinet(doc, cabinet, request, sink, RegistrationSetup(), again);
  EXPECT_NE(again, name);
  EXPECT_TRUE(pathExists(cabinetFolder + "/" + again)) << again;
  if (again.substr(0, 15) == name.substr(0, 15) && again.size() == name.size() + 2) {
    EXPECT_EQ(again, name + "_2");
  }
}

TEST_F(RegistrationTest, AVanishedFileGetsDigestZero) {
  const std::string file = temp / "v";
  ASSERT_TRUE(createVolumeFile(file));
  VolumeWriter writer;
  ASSERT_TRUE(writer.open(file, false));
  SilentProgressSink sink;
  const std::string root = tree;
  EntryWriter entries(writer, sink, root, true);
  EntryRecord gone;
  gone.name = "gone";
  gone.size = 10;
  gone.attributes = kAttrArchive;
  EntryKind kind;
  kind.regular = true;
  gone.digest = 0x1234;
  EXPECT_TRUE(entries.onEntry(gone, kind, "", 1).ok());
  ASSERT_TRUE(writer.close());
  VolumeText v = VolumeText::read(file);
  EXPECT_EQ(v.entry("", "gone").at(6), "0");
}

TEST_F(RegistrationTest, NoCapacityMeansNegatedUsedBytes) {
  // sysfs reports no capacity, like a network mount; its files list with sizes.
  const std::string sys = "/sys/kernel/mm/transparent_hugepage";
  if (!pathExists(sys)) GTEST_SKIP() << "no " << sys;
  Outcome r = registerPath(sys);
  ASSERT_EQ(r.status, 0) << r.message;
  EXPECT_EQ(r.text.value("VOLUME", "capacity_total"), "0");
  uint64_t used = std::stoull(r.text.value("REGISTER", "capacity_used_byte"), nullptr, 16);
  ASSERT_GT(used, 0u);
  EXPECT_EQ(r.text.value("VOLUME", "capacity_free"), hex(~used + 1));
}

}  // namespace
}  // namespace velmor::test
