// The further archive and disc image formats, made by their real tools (7z, xorriso, zstd, lz4,
// cpio, ar, bsdtar, tar with xz, bzip2 and zstd, rpmbuild): listed as trees, stepped into by a
// registration, a damaged one a plain file, an ISO image as a volume of its own with the disc's
// label.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "register/archive_listing.h"
#include "register/registration.h"
#include "register_fixture.h"
#include "support/test_support.h"
#include "tools/compare_sources.h"

namespace velmor {
namespace {

using test::runShell;
using test::TempDir;
using test::writeFile;

// For paths and words without a single quote in them; one inside would end the quoting.
std::string q(const std::string& s) { return "'" + s + "'"; }

// Every entry of the archive, "path" or "path/" for folders, with sizes of files.
std::map<std::string, uint64_t> listAll(ArchiveListing& listing, const std::string& folder = "") {
  // Subfolders are collected first and walked after the loop, because the recursion calls
  // beginFolder on the same listing and would take the current folder away from a loop still
  // running. The keys are full paths, so merging the results of the subfolders cannot collide.
  std::map<std::string, uint64_t> all;
  std::vector<std::string> subfolders;
  EXPECT_TRUE(listing.beginFolder(folder).ok());
  EntryRecord r;
  while (listing.nextEntry(r)) {
    std::string path = folder.empty() ? r.name : folder + "/" + r.name;
    all[path + (r.isFolder() ? "/" : "")] = r.size;
    if (r.isFolder()) subfolders.push_back(path);
  }
  for (const std::string& sub : subfolders) all.merge(listAll(listing, sub));
  return all;
}

std::map<std::string, uint64_t> listArchive(const std::string& path) {
  ArchiveListing listing;
  // EXPECT rather than ASSERT, as gtest's ASSERT macros work only in functions returning void.
  // damaged() is asked after the walk: open() can succeed on a broken file, and the damage shows
  // once the members are read.
  EXPECT_TRUE(listing.open(path).ok()) << path << ": " << listing.errorText();
  auto all = listAll(listing);
  EXPECT_FALSE(listing.damaged()) << path;
  return all;
}

// Dir/sub/deep.txt (5 bytes), Dir/Other.txt (5), top.txt (8), and a Japanese name, 日本語.txt (3).
void makeSource(const std::string& root) {
  test::makeDirs(root + "/Dir/sub");
  writeFile(root + "/Dir/sub/deep.txt", "deep!");
  writeFile(root + "/Dir/Other.txt", "other");
  writeFile(root + "/top.txt", "top text");
  // The name is spelled as its UTF-8 bytes. The last hex escape ends at the dot because a dot is
  // no hex digit; a letter from a to f there would be taken into it.
  writeFile(root + "/\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.txt", "jp!");
}

const std::map<std::string, uint64_t> kTree = {
    {"Dir/", 0},     {"Dir/Other.txt", 5},
    {"Dir/sub/", 0}, {"Dir/sub/deep.txt", 5},
    {"top.txt", 8},  {"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.txt", 3}};

TEST(ArchiveFormats, EveryFormatMadeByItsToolListsTheTree) {
  TempDir dir;
  const std::string src = dir / "src";
  makeSource(src);
  struct Case {
    const char* file;
    const char* command;  // run in src, writing ../file
  } cases[] = {
      {"t.7z", "7z a -bd -bso0 ../t.7z ."},
      {"t.tar.xz", "tar -cJf ../t.tar.xz Dir *.txt"},
      {"t.txz", "tar -cJf ../t.txz Dir *.txt"},
      {"t.tar.bz2", "tar -cjf ../t.tar.bz2 Dir *.txt"},
      {"t.tbz2", "tar -cjf ../t.tbz2 Dir *.txt"},
      {"t.tar.zst", "tar -cf - Dir *.txt | zstd -q -o ../t.tar.zst"},
      {"t.tzst", "tar --zstd -cf ../t.tzst Dir *.txt"},
      {"t.tar.lz4", "tar -cf - Dir *.txt | lz4 -q > ../t.tar.lz4"},
      {"t.tar.lzma", "tar -cf - Dir *.txt | xz --format=lzma > ../t.tar.lzma"},
      {"t.tar.lz", "bsdtar --lzip -cf ../t.tar.lz Dir *.txt"},
      {"t.tar.gz", "tar -czf ../t.tar.gz Dir *.txt"},
      {"t.cpio", "find Dir *.txt | cpio -o -H newc --quiet > ../t.cpio"},
      {"t.xar", "bsdtar --format xar -cf ../t.xar Dir *.txt"},
      {"t.iso", "xorriso -as mkisofs -quiet -R -J -V DISC -o ../t.iso ."},
  };
  // The archives are written one level above src, so that a command packing "." does not pack its
  // own output. With "Dir *.txt" the glob brings in top.txt and the Japanese name, so both ways
  // give the six entries of kTree.
  for (const Case& c : cases) {
    ASSERT_EQ(runShell("cd " + q(src) + " && " + c.command), 0) << c.file;
    EXPECT_EQ(listArchive(dir / c.file), kTree) << c.file;
  }
  // Formats without folders: ar (and .deb, an ar of three members), web archives.
  ASSERT_EQ(runShell("cd " + q(src) +
                     " && ar rc ../t.ar top.txt Dir/Other.txt && "
                     "printf '2.0\\n' > debian-binary && tar -cJf control.tar.xz top.txt && "
                     "tar -cJf data.tar.xz Dir && ar rc ../t.deb debian-binary control.tar.xz "
                     "data.tar.xz && bsdtar --format warc -cf ../t.warc top.txt Dir/Other.txt"),
            0);
  // ar stores bare file names, so Dir/Other.txt comes back as Other.txt with no folder.
  EXPECT_EQ(listArchive(dir / "t.ar"),
            (std::map<std::string, uint64_t>{{"top.txt", 8}, {"Other.txt", 5}}));
  // The listing stops at the outer ar: the two tars inside the package are plain members and are
  // not opened, hence three entries.
  auto deb = listArchive(dir / "t.deb");
  EXPECT_EQ(deb.size(), 3u);
  EXPECT_EQ(deb.count("data.tar.xz"), 1u);
  // The tool was given two files and no folder; Dir/ is in the list because a member's path
  // implies it.
  EXPECT_EQ(listArchive(dir / "t.warc"),
            (std::map<std::string, uint64_t>{{"top.txt", 8}, {"Dir/", 0}, {"Dir/Other.txt", 5}}));
  // A lone compressed file lists one member named after it, with its real size.
  ASSERT_EQ(runShell("cd " + q(src) +
                     " && zstd -q top.txt -o ../top.txt.zst && lz4 -q top.txt ../t.lz4 && "
                     "xz -k -c top.txt > ../top.txt.xz && bzip2 -c top.txt > ../top.txt.bz2"),
            0);
  // The name loses its last extension: top.txt.zst gives top.txt, and t.lz4 gives just t. The size
  // is that of the unpacked text, 8 bytes, not of the compressed file.
  EXPECT_EQ(listArchive(dir / "top.txt.zst"), (std::map<std::string, uint64_t>{{"top.txt", 8}}));
  EXPECT_EQ(listArchive(dir / "t.lz4"), (std::map<std::string, uint64_t>{{"t", 8}}));
  EXPECT_EQ(listArchive(dir / "top.txt.xz"), (std::map<std::string, uint64_t>{{"top.txt", 8}}));
  EXPECT_EQ(listArchive(dir / "top.txt.bz2"), (std::map<std::string, uint64_t>{{"top.txt", 8}}));
}

// Builds with rpmbuild a package holding src's Dir and top.txt under /opt/pkg, its payload
// compressed by `payload` (an rpm "_binary_payload" value); returns the package's path.
std::string makeRpm(const std::string& work, const std::string& src, const std::string& payload) {
  // A build folder per payload keeps the packages apart, since all of them get the same file name.
  const std::string top = work + "/rpm-" + payload;
  writeFile(work + "/pkg.rpmbuild",
            "Name: pkg\nVersion: 1.0\nRelease: 1\nSummary: test\nLicense: none\nBuildArch: noarch\n"
            "%description\ntest\n%install\nmkdir -p %{buildroot}/opt/pkg\n"
            "cp -R " +
                q(src) + "/Dir " + q(src) + "/top.txt %{buildroot}/opt/pkg/\n%files\n/opt/pkg\n");
  EXPECT_EQ(runShell("rpmbuild -bb --quiet --define " + q("_topdir " + top) + " --define " +
                     q("_binary_payload " + payload) + " " + q(work + "/pkg.rpmbuild") +
                     " >/dev/null 2>&1"),
            0)
      << payload;
  // The path is put together from the name, version, release and architecture written above, so a
  // change to any of them has to be made here as well.
  return top + "/RPMS/noarch/pkg-1.0-1.noarch.rpm";
}

// An RPM package is its header and a cpio payload compressed by gzip, xz or zstd: the cpio's tree
// lists with the folders it names and those only implied (opt), whatever the compression.
TEST(ArchiveFormats, RpmPackagesMadeByRpmbuildListTheirPayload) {
  TempDir dir;
  makeSource(dir / "src");
  // The Japanese file of makeSource is missing here because the package copies Dir and top.txt
  // alone.
  const std::map<std::string, uint64_t> expected = {{"opt/", 0},
                                                    {"opt/pkg/", 0},
                                                    {"opt/pkg/Dir/", 0},
                                                    {"opt/pkg/Dir/Other.txt", 5},
                                                    {"opt/pkg/Dir/sub/", 0},
                                                    {"opt/pkg/Dir/sub/deep.txt", 5},
                                                    {"opt/pkg/top.txt", 8}};
  for (const char* payload : {"w9.gzdio", "w2.xzdio", "w3.zstdio"}) {
    const std::string rpm = makeRpm(dir.path(), dir / "src", payload);
    EXPECT_EQ(listArchive(rpm), expected) << payload;
  }
}

TEST(ArchiveFormats, RowsOfTwoPartExtensionsAndTheirLastPart) {
  // selectRow gives an index into archiverRows() or a negative number for no match, which must be
  // caught before the cast to size_t turns it into a huge index.
  auto extensionOfRow = [](const char* path) {
    int row = ArchiverLibrary::selectRow(path);
    return row < 0 ? std::string("none")
                   : std::string(archiverRows()[static_cast<size_t>(row)].extension);
  };
  EXPECT_EQ(extensionOfRow("/a/b.tar.xz"), ".tar.xz");
  EXPECT_EQ(extensionOfRow("B.TAR.ZST"), ".tar.zst");
  EXPECT_EQ(extensionOfRow("b.x.xz"), ".xz");
  // No row is named .tar.gz, so the last part decides and the .gz row is taken, unlike .tar.xz
  // above, which has a row of its own and wins over .xz.
  EXPECT_EQ(extensionOfRow("b.tar.gz"), ".gz");
  EXPECT_EQ(extensionOfRow("disc.ISO"), ".iso");
  // Nothing stands before "tar", so there is no dot to start a two-part extension. In the next
  // case ".tar" belongs to the folder, and only the file name counts.
  EXPECT_EQ(extensionOfRow("tar.xz"), ".xz");
  EXPECT_EQ(extensionOfRow("/x.tar/b.xz"), ".xz");
  EXPECT_EQ(extensionOfRow("b.txt"), "none");
  // The last row is left out: it is the ftp one, which no file name selects. Writing i + 1 < size
  // instead of i < size - 1 avoids the unsigned wrap for an empty table.
  for (size_t i = 0; i + 1 < archiverRows().size(); ++i)
    EXPECT_TRUE(describeArchiverRow(i).available) << archiverRows()[i].extension;
}

TEST(ArchiveFormats, EncryptedMembersAreListedByNameAndCounted) {
  TempDir dir;
  makeSource(dir / "src");
  // Both tools encrypt the contents but leave the member names readable unless told otherwise, so
  // the listing needs no password.
  ASSERT_EQ(runShell("cd " + q(dir / "src") +
                     " && 7z a -bd -bso0 -psecret ../e.7z Dir top.txt && "
                     "zip -q -P secret -r ../e.zip top.txt Dir/Other.txt"),
            0);
  for (const char* name : {"e.7z", "e.zip"}) {
    ArchiveListing listing;
    ASSERT_TRUE(listing.open(dir / name).ok());
    auto all = listAll(listing);
    EXPECT_EQ(all.count("top.txt"), 1u) << name;
    EXPECT_EQ(all.count("Dir/Other.txt"), 1u) << name;
    // The 7z holds three encrypted files, deep.txt among them, and the zip two, so 2 is the bound
    // that fits both.
    EXPECT_GE(listing.encryptedMembers(), 2u) << name;
  }
}

// gtest's Test gives the test its life cycle, and the fixture brings the temp folder, the tree to
// be registered and registerPath.
class ArchiveFormatRegistration : public ::testing::Test, public test::RegistrationFixture {};

TEST_F(ArchiveFormatRegistration, CompressedTarsAndNewFormatsAreSteppedIntoDamagedOnesArePlain) {
  const std::string src = temp / "src";
  makeSource(src);
  ASSERT_EQ(runShell("cd " + q(src) + " && tar --zstd -cf " + q(tree + "/a.tar.zst") +
                     " Dir top.txt && "
                     "7z a -bd -bso0 " +
                     q(tree + "/b.7z") +
                     " top.txt && "
                     "xorriso -as mkisofs -quiet -R -J -V DISC -o " +
                     q(tree + "/c.iso") +
                     " Dir && "
                     "tar -czf " +
                     q(tree + "/d.tgz") +
                     " top.txt && "
                     "7z a -bd -bso0 -psecret " +
                     q(tree + "/e.7z") +
                     " Dir && "
                     "cp " +
                     q(makeRpm(temp.path(), src, "w2.xzdio")) + " " + q(tree + "/f.rpm")),
            0);
  // Damaged: a cut 7z, a gzip that is only its first bytes, noise under an ISO name.
  std::string whole = test::readFile(tree + "/b.7z");
  // A 7z keeps its member table at the end of the file, so the first half has a valid start but no
  // list of members.
  writeFile(tree + "/cut.7z", whole.substr(0, whole.size() / 2));
  // The length 4 is given because the fourth byte is zero and would end a plain C string. The
  // bytes look like the start of a gzip header, so the file fails later than at its signature.
  writeFile(tree + "/bad.tar.gz", std::string("\x1f\x8b\x08\x00", 4) + "not really gzip data");
  // An ISO image has its volume descriptors from sector 16 on, at 16 * 2048 = 32768. With 40000
  // bytes the file is long enough to be read there, and what is found is noise.
  writeFile(tree + "/noise.iso", std::string(40000, 'x'));

  RegistrationRequest request;
  request.stepIntoArchives = true;
  Outcome r = registerPath(tree, request);
  ASSERT_EQ(r.status, 0) << r.message;
  const test::VolumeText& v = r.text;
  for (const char* name : {"a.tar.zst", "b.7z", "c.iso", "d.tgz", "e.7z", "f.rpm"})
    EXPECT_EQ(v.entry("", name).at(7), "1") << name;
  EXPECT_EQ(v.entry("a.tar.zst\\Dir\\sub", "deep.txt").at(1), "5");
  EXPECT_EQ(v.entry("b.7z", "top.txt").at(1), "8");
  // The image was made from Dir itself, so the content of Dir is its root and sub lies at the top,
  // without a Dir in front.
  EXPECT_EQ(v.entry("c.iso\\sub", "deep.txt").at(1), "5");
  EXPECT_EQ(v.entry("d.tgz", "top.txt").at(1), "8");
  EXPECT_EQ(v.entry("e.7z\\Dir", "Other.txt").at(1), "5");
  EXPECT_EQ(v.entry("f.rpm\\opt\\pkg\\Dir\\sub", "deep.txt").at(1), "5");
  EXPECT_EQ(r.encryptedMembers, 2u);  // e.7z: Dir/Other.txt and Dir/sub/deep.txt
  for (const char* name : {"cut.7z", "bad.tar.gz", "noise.iso"}) {
    EXPECT_EQ(v.entry("", name).at(7), "0") << name;
    // A damaged archive must leave no folder section behind, not even an empty one, or it would
    // look like an opened archive in the volume text.
    EXPECT_EQ(v.section(std::string("dir:\\") + name + ":1"), nullptr) << name;
  }
}

TEST_F(ArchiveFormatRegistration, AnIsoImageIsAVolumeWithTheDiscsLabelAndSize) {
  const std::string src = temp / "src";
  makeSource(src);
  const std::string iso = temp / "disc.iso";
  ASSERT_EQ(
      runShell("xorriso -as mkisofs -quiet -R -J -V 'PHOTOS_2024' -o " + q(iso) + " " + q(src)), 0);
  // The image itself is the path registered, without a request to step into archives: it becomes
  // the volume, and its folders start at the volume's root.
  Outcome r = registerPath(iso);
  ASSERT_EQ(r.status, 0) << r.message;
  EXPECT_EQ(r.text.value("VOLUME", "label"), "PHOTOS_2024");
  char size[32];
  // The volume text holds the capacity in hex without a prefix. A 64 bit value takes at most 16
  // hex digits and the closing zero, so 32 bytes are enough.
  std::snprintf(size, sizeof size, "%llx",
                static_cast<unsigned long long>(test::readFile(iso).size()));
  EXPECT_EQ(r.text.value("VOLUME", "capacity_total"), size);
  EXPECT_EQ(r.text.value("VOLUME", "file_system_type"), "iso9660");
  EXPECT_NE(r.name.find("PHOTOS_2024"), std::string::npos) << r.name;
  // Rock Ridge keeps the names' case and length, and the Japanese name.
  EXPECT_EQ(r.text.entry("Dir\\sub", "deep.txt").at(1), "5");
  EXPECT_EQ(r.text.entry("", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.txt").at(1), "3");
}

TEST(ArchiveFormats, CompareOpensTheNewFormatsAsASide) {
  TempDir dir;
  makeSource(dir / "src");
  ASSERT_EQ(runShell("cd " + q(dir / "src") +
                     " && 7z a -bd -bso0 ../t.7z . && tar --zstd -cf ../t.tar.zst ."),
            0);
  for (const char* name : {"t.7z", "t.tar.zst"}) {
    CompareSide side;
    side.path = dir / name;
    // A null result means that the side could not be opened.
    EXPECT_NE(openCompareSource(side, nullptr), nullptr) << name;
  }
}

}  // namespace
}  // namespace velmor
