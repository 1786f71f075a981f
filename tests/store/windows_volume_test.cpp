// Volume files written on Windows in CP932, made by Python's cp932 codec: converted to the UTF-8
// file the fixture script expects byte for byte, imported as that copy, and files of other
// encodings imported as they are.
#include "store/windows_volume.h"

#include <gtest/gtest.h>

#include "platform/code_page.h"
#include "store/import.h"
#include "store/main_doc.h"
#include "store/volume_doc.h"
#include "store/volume_file.h"
#include "store/volume_fixture.h"
#include "support/test_support.h"

namespace velmor {
namespace {

using test::makeDirs;
using test::readFile;
using test::runShell;
using test::TempDir;
using test::writeFile;

std::string fixtureScript() {
  return std::string("python3 ") + VELMOR_TEST_DATA + "/fixtures/make_cp932_volume.py";
}

std::string decoded(std::string_view cp932, bool storedForm, uint64_t* unmappable = nullptr) {
  std::string out;
  uint64_t n = appendCp932AsUtf8(cp932, storedForm, out);
  if (unmappable) *unmappable = n;
  return out;
}

TEST(Cp932, CharactersOfEveryRowAndWhatCannotBeMapped) {
  ASSERT_NE(cp932DoubleByteTable(), nullptr) << "the C library has a CP932 converter";
  struct Case {
    const char* cp932;
    const char* utf8;
    uint64_t unmappable;
  } cases[] = {
      {"\x95\x5c\x8e\xa6", "\xe8\xa1\xa8\xe7\xa4\xba", 0},          // 表示: 0x5C second byte
      {"\xb1\xb2\xdf", "\xef\xbd\xb1\xef\xbd\xb2\xef\xbe\x9f", 0},  // ｱｲﾟ half-width
      {"\x87\x40\x87\x54\x87\x8a", "\xe2\x91\xa0\xe2\x85\xa0\xe3\x88\xb1", 0},  // ①Ⅰ㈱ NEC row 13
      {"\xed\x40", "\xe7\xba\x8a", 0},  // 纊 NEC-selected IBM
      {"\xfb\xfc", "\xe9\xab\x99", 0},  // 髙 IBM extension
      {"\x81\x60", "\xef\xbd\x9e", 0},  // ～ as Windows maps it
      {"a\x85\x40z", "a|85|40z", 1},    // unmapped pair: both bytes
      {"\x85\x5c", "|85|5c", 1},        // its 0x5C stays in the pair
      {"\x81", "|81", 1},               // a first byte at the end
      {"\x81\x20", "|81 ", 1},          // no second byte
      {"\xff\x80\xa0", "|ff|80|a0", 3},
  };
  for (const Case& c : cases) {
    uint64_t n = 0;
    EXPECT_EQ(decoded(c.cp932, false, &n), c.utf8) << c.cp932;
    EXPECT_EQ(n, c.unmappable) << c.cp932;
  }
  // In stored form the bytes a name cannot hold are escaped; a 0x5C second byte is no backslash.
  EXPECT_EQ(decoded("a:b|c\\\x95\x5c", true), "a|3ab|7cc|5c\xe8\xa1\xa8");
  EXPECT_EQ(decoded("D:\\\x95\x5c", false), "D:\\\xe8\xa1\xa8");
}

TEST(Cp932, TellsUtf8Cp932AndNeither) {
  EXPECT_EQ(classifyVolumeText("plain ascii"), VolumeTextKind::Utf8);
  EXPECT_EQ(classifyVolumeText("\xe8\xa1\xa8\xe7\xa4\xba"), VolumeTextKind::Utf8);
  EXPECT_EQ(classifyVolumeText("label=\x95\x5c\x8e\xa6\r\n"), VolumeTextKind::Cp932);
  // Latin-1: first bytes followed by no second byte.
  EXPECT_EQ(classifyVolumeText("label=caf\xe9: na\xefve \xe0 la\r\n"), VolumeTextKind::Unknown);
  EXPECT_EQ(classifyVolumeText(std::string(64, '\xff')), VolumeTextKind::Unknown);
  // Overlong and surrogate forms are no UTF-8.
  EXPECT_FALSE(isUtf8Text("\xc0\xaf"));
  EXPECT_FALSE(isUtf8Text("\xed\xa0\x80"));
  EXPECT_TRUE(isUtf8Text("0123456789abcdef\xf0\x9f\x98\x80"));
}

TEST(Cp932, AWindowsVolumeFileBecomesTheExpectedUtf8File) {
  TempDir tmp;
  ASSERT_EQ(runShell(fixtureScript() + " '" + tmp / "win" + "' '" + tmp / "expected" + "'"), 0);
  const std::string win = readFile(tmp / "win");
  std::string out;
  WindowsVolumeConversion result = convertWindowsVolume(win, out);
  EXPECT_EQ(result.kind, VolumeTextKind::Cp932);
  EXPECT_EQ(result.unmappable, 1u);
  EXPECT_EQ(out, readFile(tmp / "expected"));

  // Read back: texts as written on Windows, the image tail found and whole.
  writeFile(tmp / "converted", out);
  VolumeDoc v;
  v.readHeader(tmp / "converted");
  EXPECT_EQ(v.label, "\xe8\xa1\xa8\xe7\xa4\xba\xe3\x83\xa9\xe3\x83\x99\xe3\x83\xab");  // 表示ラベル
  EXPECT_EQ(v.device, "D:\\\xe5\x86\x99\xe7\x9c\x9f\\\xe8\xa1\xa8\xe7\xa4\xba");  // D:\写真\表示
  EXPECT_EQ(v.archiveSize, 16u);
  EXPECT_EQ(v.archiveOffset + 22 + 16 + 4, out.size());
  // The 0x5C second bytes stayed inside their characters: ソフト\表示 is two folders deep.
  std::vector<std::string> names;
  EXPECT_EQ(enumerateFolder(tmp / "converted",
                            "\\\xe3\x82\xbd\xe3\x83\x95\xe3\x83\x88\\\xe8\xa1\xa8\xe7\xa4\xba",
                            [&](const EntryRecord& e, bool) {
                              names.push_back(e.name);
                              return 0;
                            }),
            0);
  EXPECT_EQ(names,
            std::vector<std::string>{"\xe4\xba\x88\xe5\xae\x9a\xe8\xa1\xa8.xls"});  // 予定表.xls

  // A UTF-8 file is left to be copied as it is.
  std::string again;
  EXPECT_EQ(convertWindowsVolume(out, again).kind, VolumeTextKind::Utf8);
  EXPECT_TRUE(again.empty());
}

class CollectingReporter : public ImportReporter {
public:
  void showError(const std::string& text) override { errors.push_back(text); }
  void showWarning(const std::string& text) override { warnings.push_back(text); }
  void imported(const std::string&, const std::string& name) override { names.push_back(name); }
  void converted(const std::string&, const std::string& name, uint64_t unmappable) override {
    convertedNames.push_back(name);
    unmappableTotal += unmappable;
  }
  std::vector<std::string> errors, warnings, names, convertedNames;
  uint64_t unmappableTotal = 0;
};

TEST(Cp932, ImportWritesTheConvertedCopyAndKeepsOtherFilesAsTheyAre) {
  TempDir tmp;
  makeDirs(tmp / "DB/Cab");
  makeDirs(tmp / "in");
  ASSERT_EQ(runShell(fixtureScript() + " '" + tmp / "in/win.vol" + "' '" + tmp / "expected" + "'"),
            0);
  // Latin-1 texts: neither UTF-8 nor CP932.
  test::VolumeFixture()
      .label("caf\xe9 na\xefve \xe0 la")
      .file("", "r\xe9sum\xe9.txt", 1)
      .file("", "d\xe9j\xe0 vu.txt", 2)
      .write(tmp / "in/latin.vol");
  const std::string latin = readFile(tmp / "in/latin.vol");
  writeFile(tmp / "in/utf8.vol", readFile(tmp / "expected"));
  MainDoc doc;
  doc.open(tmp / "DB");
  CollectingReporter reporter;
  importVolumeFiles(doc, "\\DB\\Cab",
                    {tmp / "in/win.vol", tmp / "in/latin.vol", tmp / "in/utf8.vol"}, reporter);
  EXPECT_EQ(reporter.names, (std::vector<std::string>{"win.vol", "latin.vol", "utf8.vol"}));
  EXPECT_EQ(reporter.convertedNames, (std::vector<std::string>{"win.vol"}));
  EXPECT_EQ(reporter.unmappableTotal, 1u);
  ASSERT_EQ(reporter.warnings.size(), 1u);
  EXPECT_EQ(reporter.warnings[0].find(kTextUnknownEncoding), 0u);
  EXPECT_NE(reporter.warnings[0].find("latin.vol"), std::string::npos);
  EXPECT_EQ(readFile(tmp / "DB/Cab/win.vol"), readFile(tmp / "expected"));
  EXPECT_EQ(readFile(tmp / "DB/Cab/latin.vol"), latin);
  EXPECT_EQ(readFile(tmp / "DB/Cab/utf8.vol"), readFile(tmp / "expected"));
  EXPECT_EQ(readFile(tmp / "in/win.vol").substr(0, 10), "#v1.1.0...") << "the source stays";
}

// A file larger than the conversion's block (about 3.8 MB converted): the copy is still the
// expected file, its image offset set after the rest was written.
TEST(Cp932, ImportOfAFileOfManyBlocksIsTheExpectedFile) {
  TempDir tmp;
  makeDirs(tmp / "DB/Cab");
  ASSERT_EQ(
      runShell(fixtureScript() + " '" + tmp / "big.vol" + "' '" + tmp / "expected" + "' 50000"), 0);
  ASSERT_GT(readFile(tmp / "expected").size(), 3u << 20);  // three blocks and more
  MainDoc doc;
  doc.open(tmp / "DB");
  CollectingReporter reporter;
  importVolumeFiles(doc, "\\DB\\Cab", {tmp / "big.vol"}, reporter);
  EXPECT_EQ(reporter.convertedNames, std::vector<std::string>{"big.vol"});
  EXPECT_EQ(readFile(tmp / "DB/Cab/big.vol"), readFile(tmp / "expected"));
}

}  // namespace
}  // namespace velmor
