// Archive listings of archives made by the real tools (zip, tar, gzip, compress, gcab, Python's
// zipfile for names the tools refuse) and by the stored-method lzh/rar fixture writer.
#include "register/archive_listing.h"

#include <gtest/gtest.h>

#include <archive.h>

#include <ctime>
#include <map>
#include <set>

#include "platform/text.h"
#include "support/test_support.h"

namespace velmor {
namespace {

using test::runShell;
using test::TempDir;
using test::writeFile;

constexpr uint32_t kTime = 1706715902;  // 2024-01-31 14:25:02 UTC, even for DOS times

// Used for shell words and, in writeZip, for Python string literals; a single quote inside would
// end either.
std::string q(const std::string& s) { return "'" + s + "'"; }

// Every entry below folder, keyed by its path inside the archive ("Dir/sub/deep.txt").
using Tree = std::map<std::string, EntryRecord>;

std::vector<std::string> listFolder(ArchiveListing& listing, const std::string& folder,
                                    Tree* tree = nullptr) {
  // Returns the names directly in the folder, in the order the listing gives them. With a tree it
  // also walks the subfolders and files every record there under its full path; the names found
  // deeper are not part of the result.
  std::vector<std::string> names;
  std::vector<std::string> subfolders;
  EXPECT_TRUE(listing.beginFolder(folder).ok()) << folder;
  EntryRecord r;
  // A mark that nextEntry has to leave alone. The same record is reused for all entries, so an
  // overwritten value would be seen at the next check.
  r.flags = 0x55;
  while (listing.nextEntry(r)) {
    EXPECT_EQ(r.flags, 0x55u) << "flags are the caller's";
    EXPECT_EQ(r.digest, 0u);
    names.push_back(r.name);
    std::string path = folder.empty() ? r.name : folder + "/" + r.name;
    if (tree) (*tree)[path] = r;
    if (r.isFolder()) subfolders.push_back(path);
  }
  // The folder is closed before the recursion, which opens its subfolders on the same listing
  // object; that is why their paths were gathered in the loop.
  listing.endFolder();
  if (tree)
    for (const std::string& sub : subfolders) listFolder(listing, sub, tree);
  return names;
}

Tree listTree(const std::string& archive) {
  // Damage is not checked here, so a test that expects it needs a listing of its own to ask.
  ArchiveListing listing;
  EXPECT_TRUE(listing.open(archive).ok()) << archive << ": " << listing.errorText();
  Tree tree;
  listFolder(listing, "", &tree);
  return tree;
}

// The slash keeps a folder and a file of the same name apart, and the set makes the comparison
// independent of the order of the members.
std::set<std::string> pathsOf(const Tree& tree) {
  std::set<std::string> paths;
  for (const auto& [path, r] : tree) paths.insert(path + (r.isFolder() ? "/" : ""));
  return paths;
}

// A small tree on disk with fixed times: Dir/sub/deep.txt, Dir/Other.txt, top.txt (read-only),
// .hidden.
void makeSourceTree(const std::string& root) {
  test::makeDirs(root + "/Dir/sub");
  writeFile(root + "/Dir/sub/deep.txt", "deep!");
  writeFile(root + "/Dir/Other.txt", "other");
  writeFile(root + "/top.txt", "top text");
  writeFile(root + "/.hidden", "h");
  // The times are set last, since creating files changes the time of the folder around them. An
  // owner can still set the time of a read-only file. The ASSERT leaves only this helper, not the
  // test that called it.
  ASSERT_EQ(runShell("cd " + q(root) + " && chmod 444 top.txt && find . -exec touch -h -d @" +
                     std::to_string(kTime) + " {} +"),
            0);
}

const std::set<std::string> kSourcePaths = {".hidden",       "top.txt",  "Dir/",
                                            "Dir/Other.txt", "Dir/sub/", "Dir/sub/deep.txt"};

TEST(ArchiveListing, ZipTreeWithAttributesTimesAndSizes) {
  TempDir dir;
  makeSourceTree(dir / "src");
  ASSERT_EQ(runShell("cd " + q(dir / "src") + " && zip -qr ../t.zip ."), 0);
  Tree tree = listTree(dir / "t.zip");
  EXPECT_EQ(pathsOf(tree), kSourcePaths);
  EXPECT_EQ(tree["top.txt"].attributes, kAttrArchive | kAttrReadOnly);
  EXPECT_EQ(tree["top.txt"].size, 8u);
  EXPECT_EQ(tree["top.txt"].timeWrite, kTime);
  // The file is like the others but for the dot its name starts with, and that alone makes it
  // hidden.
  EXPECT_EQ(tree[".hidden"].attributes, kAttrArchive | kAttrHidden);
  EXPECT_EQ(tree["Dir"].attributes, kAttrFolder);
  EXPECT_EQ(tree["Dir"].size, 0u);
  EXPECT_EQ(tree["Dir/sub/deep.txt"].size, 5u);
  EXPECT_EQ(tree["Dir/sub/deep.txt"].timeWrite, kTime);
  EXPECT_EQ(tree["Dir/sub/deep.txt"].timeCreate, kNoTime) << "a zip keeps no creation time";
}

TEST(ArchiveListing, FolderPathsIgnoreCaseAndLeadingSeparators) {
  TempDir dir;
  makeSourceTree(dir / "src");
  ASSERT_EQ(runShell("cd " + q(dir / "src") + " && zip -qr ../t.zip ."), 0);
  ArchiveListing listing;
  ASSERT_TRUE(listing.open(dir / "t.zip").ok());
  EXPECT_EQ(listFolder(listing, "/dir\\SUB"), std::vector<std::string>{"deep.txt"});
  EXPECT_EQ(listFolder(listing, "\\DIR/sub/"), std::vector<std::string>{"deep.txt"});
  // An unknown folder and a file named as a folder are no errors: beginFolder succeeds, as
  // listFolder expects, and there is simply nothing to read.
  EXPECT_TRUE(listFolder(listing, "nowhere").empty());
  EXPECT_TRUE(listFolder(listing, "top.txt").empty());
  // A closed listing reports error 1 and refuses to begin a folder until an archive is opened
  // again.
  listing.close();
  EXPECT_EQ(listing.errorCode(), 1);
  EXPECT_FALSE(listing.beginFolder("").ok());
}

TEST(ArchiveListing, FoldersOnlyImpliedByMembers) {
  TempDir dir;
  test::makeDirs(dir / "src/a/b");
  writeFile(dir / "src/a/b/c.txt", "abc");
  // -D leaves out the folder entries, so the zip holds one member and the folders a and a/b follow
  // from its path alone.
  ASSERT_EQ(runShell("cd " + q(dir / "src") + " && zip -qD ../t.zip a/b/c.txt"), 0);
  Tree tree = listTree(dir / "t.zip");
  EXPECT_EQ(pathsOf(tree), (std::set<std::string>{"a/", "a/b/", "a/b/c.txt"}));
  for (const char* folder : {"a", "a/b"}) {
    // operator[] would quietly add a blank record for a missing path; the comparison of the paths
    // above has already shown that both folders are there.
    const EntryRecord& r = tree[folder];
    EXPECT_EQ(r.attributes, kAttrFolder) << folder;
    EXPECT_EQ(r.timeWrite, kNoTime) << folder;
    EXPECT_EQ(r.timeCreate, kNoTime) << folder;
    EXPECT_EQ(r.timeAccess, kNoTime) << folder;
    EXPECT_EQ(r.size, 0u) << folder;
  }
  EXPECT_EQ(tree["a/b/c.txt"].attributes, kAttrArchive);
}

// Writes a zip with exactly the member names given (Python's zipfile keeps them as they are).
void writeZip(const std::string& path,
              const std::vector<std::pair<std::string, std::string>>& members) {
  // The names land in Python string literals, where a backslash starts an escape. A name meant to
  // hold one backslash needs two in the script, and so four in the C++ source.
  std::string script = "import zipfile\nz = zipfile.ZipFile(" + q(path) + ", 'w')\n";
  for (const auto& [name, data] : members)
    script += "z.writestr(" + q(name) + ", " + q(data) + ")\n";
  script += "z.close()\n";
  writeFile(path + ".py", script);
  ASSERT_EQ(runShell("python3 " + q(path + ".py") + " 2>/dev/null"), 0);
}

TEST(ArchiveListing, MembersNeverLeaveTheArchive) {
  TempDir dir;
  writeZip(dir / "evil.zip", {{"../evil", "1"},
                              {"/abs", "2"},
                              {"..", "3"},
                              {"../../", "4"},
                              {"./x/./y.txt", "5"},
                              {"a/../../up.txt", "6"},
                              {"..\\\\..\\\\win.txt", "7"},
                              {"p:q|r.txt", "8"}});
  Tree tree = listTree(dir / "evil.zip");
  // Parts of "." and ".." are dropped, not resolved: a/../../up.txt keeps its a and becomes
  // a/up.txt, while the members ".." and "../../" have nothing left and vanish. Backslashes split
  // a path like slashes. In p:q|r.txt the colon and the bar are stored as |3a and |7c.
  EXPECT_EQ(pathsOf(tree), (std::set<std::string>{"evil", "abs", "x/", "x/y.txt", "a/", "a/up.txt",
                                                  "win.txt", "p|3aq|7cr.txt"}));
  EXPECT_EQ(tree["evil"].size, 1u);
}

TEST(ArchiveListing, NamesDifferingInCaseAreOneNodeInFirstOrder) {
  TempDir dir;
  writeZip(dir / "t.zip", {{"z.txt", "first"},
                           {"a.txt", "a"},
                           {"Dir/one.txt", "1"},
                           {"m/k.txt", "k"},
                           {"DIR/two.txt", "2"},
                           {"Z.TXT", "second, longer"}});
  ArchiveListing listing;
  ASSERT_TRUE(listing.open(dir / "t.zip").ok());
  // Order of first appearance; the later member of a name keeps its spelling and values.
  EXPECT_EQ(listFolder(listing, ""), (std::vector<std::string>{"Z.TXT", "a.txt", "Dir", "m"}));
  // A folder known from its members' paths keeps the spelling seen first, Dir, and takes in the
  // files written under DIR too.
  EXPECT_EQ(listFolder(listing, "dir"), (std::vector<std::string>{"one.txt", "two.txt"}));
  Tree tree;
  listFolder(listing, "", &tree);
  // "second, longer" has 14 bytes: the record belongs to the later member, although its place in
  // the list is that of z.txt.
  EXPECT_EQ(tree["Z.TXT"].size, 14u);
}

TEST(ArchiveListing, LongAndForeignNamesStayWhole) {
  TempDir dir;
  std::string longName;
  for (int i = 0; i < 150; ++i) longName += "\xc3\xa9";  // 300 bytes of "é"
  // A Shift-JIS name whose second byte is 0x5C (a backslash in ASCII); no UTF-8 flag.
  writeZip(dir / "t.zip", {{longName, "l"}, {"SJIS__.t", "s"}});
  // The placeholder and its replacement are both six bytes long before the extension, so the
  // lengths and offsets stored in the zip stay right. The name stands in the member's own header
  // and again in the central directory, and both have to change.
  ASSERT_EQ(runShell("sed -i 's/SJIS__.t/\\x83\\x5c\\x83\\x74\\x83\\x67.t/g' " + q(dir / "t.zip")),
            0);
  Tree tree = listTree(dir / "t.zip");
  ASSERT_EQ(tree.size(), 2u);
  // Two bytes per letter: a cut after 259 would split the 130th, so 258 bytes, 129 whole letters,
  // remain.
  std::string cut = longName.substr(0, 258);
  EXPECT_TRUE(tree.count(cut)) << "cut to 259 bytes at a character boundary";
  EXPECT_TRUE(tree.count(toStoredName("\x83\x5c\x83\x74\x83\x67.t"))) << "not split at 0x5C";
}

TEST(ArchiveListing, TarFamily) {
  TempDir dir;
  makeSourceTree(dir / "src");
  const std::string src = q(dir / "src");
  // The members are packed as "./Dir/..." with an entry for "." itself; the listing must drop the
  // prefix and show no entry for the root. compress replaces c.tar by c.tar.Z, the name listed
  // below.
  ASSERT_EQ(runShell("cd " + q(dir.path()) +
                     " && tar cf t.tar -C src . && tar czf t.tgz -C src . && "
                     "cp t.tgz t.tar.gz && cp t.tar c.tar && compress c.tar"),
            0);
  for (const char* name : {"t.tar", "t.tgz", "t.tar.gz", "c.tar.Z"}) {
    Tree tree = listTree(dir / name);
    EXPECT_EQ(pathsOf(tree), kSourcePaths) << name;
    EXPECT_EQ(tree["top.txt"].attributes, kAttrArchive | kAttrReadOnly) << name;
    EXPECT_EQ(tree["Dir/sub/deep.txt"].timeWrite, kTime) << name;
    EXPECT_EQ(tree["Dir/sub/deep.txt"].size, 5u) << name;
  }
}

TEST(ArchiveListing, LoneCompressedFileListsOneMember) {
  TempDir dir;
  std::string text(100000, 'x');
  writeFile(dir / "notes.txt", text);
  // The third file has a .tgz name but no tar inside, just the gzipped text.
  ASSERT_EQ(runShell("cd " + q(dir.path()) +
                     " && gzip -c notes.txt > notes.txt.gz && compress -c notes.txt > notes.txt.Z"
                     " && gzip -c notes.txt > notes.tgz"),
            0);
  struct Case {
    const char* archive;
    const char* member;
  } cases[] = {
      {"notes.txt.gz", "notes.txt"}, {"notes.txt.Z", "notes.txt"}, {"notes.tgz", "notes.tar"}};
  for (const Case& c : cases) {
    Tree tree = listTree(dir / c.archive);
    ASSERT_EQ(tree.size(), 1u) << c.archive;
    EXPECT_EQ(tree.begin()->first, c.member);
    // The .Z format stores no unpacked size, so the 100000 bytes can only be found by unpacking
    // the data.
    EXPECT_EQ(tree.begin()->second.size, text.size()) << c.archive;
    EXPECT_EQ(tree.begin()->second.attributes, kAttrArchive) << c.archive;
  }
  // Plain bytes under a compressed name are no archive.
  writeFile(dir / "plain.gz", "just text");
  ArchiveListing listing;
  // Opening goes by the extension and succeeds here; that the content is no gzip comes out when
  // the folder is read.
  ASSERT_TRUE(listing.open(dir / "plain.gz").ok());
  EXPECT_TRUE(listFolder(listing, "").empty());
  EXPECT_TRUE(listing.damaged());
}

TEST(ArchiveListing, CabinetFile) {
  TempDir dir;
  makeSourceTree(dir / "src");
  // The cabinet is given two files and no folders, so Dir/ and Dir/sub/ in the result come from
  // the member's path.
  ASSERT_EQ(runShell("cd " + q(dir / "src") + " && gcab -c ../t.cab Dir/sub/deep.txt top.txt"), 0);
  Tree tree = listTree(dir / "t.cab");
  EXPECT_EQ(pathsOf(tree),
            (std::set<std::string>{"Dir/", "Dir/sub/", "Dir/sub/deep.txt", "top.txt"}));
  EXPECT_EQ(tree["top.txt"].size, 8u);
  EXPECT_EQ(tree["Dir/sub/deep.txt"].attributes & kAttrFolder, 0u);
}

// The start of a command line; the caller adds the kind, the archive and the members, where
// "docs/" is a folder and "b.txt=world!" a file with its content.
std::string fixtureWriter() {
  return std::string("python3 ") + VELMOR_TEST_DATA + "/fixtures/make_stored_archive.py";
}

uint32_t fixtureTime() {
  // The two formats store a clock time without a zone, read back as local time, so the expected
  // value is built with mktime and changes with the machine's zone. Years count from 1900 and
  // months from 0; -1 leaves summer time for the library to decide.
  std::tm tm{};
  tm.tm_year = 2024 - 1900;
  tm.tm_mon = 0;
  tm.tm_mday = 31;
  tm.tm_hour = 15;
  tm.tm_min = 45;
  tm.tm_sec = 2;
  tm.tm_isdst = -1;
  return static_cast<uint32_t>(std::mktime(&tm));
}

TEST(ArchiveListing, StoredLzhAndRarFixtures) {
  TempDir dir;
  for (const char* kind : {"lzh", "rar"}) {
    const std::string archive = dir / (std::string("t.") + kind);
    ASSERT_EQ(runShell(fixtureWriter() + " " + kind + " " + q(archive) +
                       " docs/ docs/a.txt=hello b.txt=world! deep/er/c.txt=abc"),
              0);
    Tree tree = listTree(archive);
    EXPECT_EQ(pathsOf(tree), (std::set<std::string>{"docs/", "docs/a.txt", "b.txt", "deep/",
                                                    "deep/er/", "deep/er/c.txt"}))
        << kind;
    EXPECT_EQ(tree["docs"].attributes, kAttrFolder) << kind;
    EXPECT_EQ(tree["docs"].timeWrite, fixtureTime()) << kind;
    // docs was written as an entry and has its time, whereas deep exists only through
    // deep/er/c.txt, so no time is known for it.
    EXPECT_EQ(tree["deep"].timeWrite, kNoTime) << kind;
    EXPECT_EQ(tree["docs/a.txt"].size, 5u) << kind;
    EXPECT_EQ(tree["b.txt"].size, 6u) << kind;
    EXPECT_EQ(tree["b.txt"].timeWrite, fixtureTime()) << kind;
  }
}

TEST(ArchiveListing, RarHeaderCrcIsChecked) {
  TempDir dir;
  const std::string archive = dir / "t.rar";
  ASSERT_EQ(runShell(fixtureWriter() + " rar " + q(archive) + " first.txt=1 second.txt=2"), 0);
  // Damage the name of the second member: its header check no longer matches.
  ASSERT_EQ(runShell("sed -i 's/second/sec0nd/' " + q(archive)), 0);
  ArchiveListing listing;
  ASSERT_TRUE(listing.open(archive).ok());
  EXPECT_EQ(listFolder(listing, ""), std::vector<std::string>{"first.txt"});
  EXPECT_TRUE(listing.damaged());
}

TEST(ArchiveListing, DamagedOrForeignFilesListWhatTheyCan) {
  TempDir dir;
  makeSourceTree(dir / "src");
  // A plain open of a named pipe waits until somebody writes to it, so the test would hang here if
  // the listing tried to read fifo.zip like a file.
  ASSERT_EQ(runShell("cd " + q(dir / "src") +
                     " && zip -qr ../t.zip . && cd .. && "
                     "head -c 150 t.zip > truncated.zip && "
                     "mkfifo fifo.zip"),
            0);
  writeFile(dir / "text.zip", "this is not an archive\n");
  writeFile(dir / "empty.zip", "");
  for (const char* name : {"truncated.zip", "text.zip", "empty.zip", "fifo.zip", "missing.zip"}) {
    ArchiveListing listing;
    // Even a missing file opens without an error; the caller learns of the trouble from damaged()
    // once a folder has been read.
    ASSERT_TRUE(listing.open(dir / name).ok()) << name;
    Tree tree;
    listFolder(listing, "", &tree);
    EXPECT_TRUE(listing.damaged()) << name;
    // A partial list is fine, but a name that the source tree does not have is not.
    for (const std::string& path : pathsOf(tree)) EXPECT_TRUE(kSourcePaths.count(path)) << path;
  }
}

TEST(ArchiveListing, UnsupportedTypes) {
  TempDir dir;
  writeFile(dir / "a.txt", "x");
  writeFile(dir / "prog.exe", "MZ plain program");
  for (const char* name : {"a.txt", "a.arj", "noextension", "prog.exe"}) {
    ArchiveListing listing;
    // Here open() itself refuses, unlike for a damaged file of a known type. prog.exe starts like
    // a program but has no archive in it.
    EXPECT_EQ(listing.open(dir / name).code(), StatusCode::SourceUnavailable) << name;
    EXPECT_EQ(listing.errorText(), "Unsupported archive format") << name;
    EXPECT_FALSE(listing.beginFolder("").ok());
    EntryRecord r;
    EXPECT_FALSE(listing.nextEntry(r));
  }
}

TEST(ArchiveListing, CallbackStopsTheReading) {
  TempDir dir;
  makeSourceTree(dir / "src");
  ASSERT_EQ(runShell("cd " + q(dir / "src") + " && zip -qr ../t.zip ."), 0);
  ArchiveListing listing;
  ASSERT_TRUE(listing.open(dir / "t.zip").ok());
  int calls = 0;
  // A callback result other than 0 ends the reading at once: the third call gives 1, there is no
  // fourth, and the entries read so far are not offered.
  EXPECT_EQ(listing.beginFolder("", [&] { return ++calls == 3 ? 1 : 0; }).code(),
            StatusCode::Cancelled);
  EXPECT_EQ(calls, 3);
  EntryRecord r;
  EXPECT_FALSE(listing.nextEntry(r));
  // Asked again, the archive is read in full.
  calls = 0;
  // The comma expression counts the call and returns 0 to go on. The callback runs once for each
  // member of the zip, two folders and four files, so 6 calls show that the stopped reading was
  // not taken as complete.
  EXPECT_TRUE(listing.beginFolder("", [&] { return ++calls, 0; }).ok());
  EXPECT_EQ(calls, 6);
  EXPECT_TRUE(listing.nextEntry(r));
}

// A program stub in front of an archive, as self-extracting programs are built.
void writeSelfExtracting(const std::string& archive, const std::string& exe) {
  // "MZ" is the signature of a DOS or Windows program; resize fills the rest with zeros up to
  // 65536 bytes. The archive starts after that, so offsets stored inside it no longer count from
  // the start of the file.
  std::string stub = "MZ";
  stub.resize(0x10000, '\0');
  writeFile(exe, stub + test::readFile(archive));
}

TEST(SelfExtracting, ProgramsHoldingArchivesAreListed) {
  TempDir dir;
  makeSourceTree(dir / "src");
  test::makeDirs(dir / "root/sub");
  ASSERT_EQ(runShell("cd " + q(dir / "src") + " && zip -qr ../t.zip . && gcab -c ../t.cab top.txt"),
            0);
  ASSERT_EQ(runShell(fixtureWriter() + " rar " + q(dir / "t.rar") + " r.txt=rar"), 0);
  ASSERT_EQ(runShell(fixtureWriter() + " lzh " + q(dir / "t.lzh") + " l.txt=lzh"), 0);
  ArchiveExtensionTable table;
  // Without the refresh all types count as unavailable and the answers below would be false for
  // the wrong reason.
  table.refresh();
  struct Case {
    const char* archive;
    const char* member;
  } cases[] = {{"t.zip", "top.txt"}, {"t.cab", "top.txt"}, {"t.rar", "r.txt"}, {"t.lzh", "l.txt"}};
  for (const Case& c : cases) {
    const std::string exe = dir / "root/sub/setup.EXE";
    writeSelfExtracting(dir / c.archive, exe);
    EXPECT_TRUE(listTree(exe).count(c.member)) << c.archive;
    // The root is given with a slash at its end here and without one in the next line; both must
    // lead to the same file. The last argument decides whether programs are looked into, and with
    // false even a program that holds an archive stays a plain file.
    EXPECT_TRUE(table.isArchiveFile("setup.EXE", "/sub", dir / "root/", true)) << c.archive;
    EXPECT_FALSE(table.isArchiveFile("setup.EXE", "/sub", dir / "root", false)) << c.archive;
    EXPECT_TRUE(table.isArchiveFile(exe, "", "", true)) << "a volume that is itself a program";
  }
  // The stub alone, and a real program of this machine, are plain files.
  writeFile(dir / "root/stub.exe", std::string("MZ") + std::string(0x10000, '\0'));
  // A real program whose content is not made up for the test; its .exe name gets it looked into.
  ASSERT_EQ(runShell("cp /bin/true " + q(dir / "root/true.exe")), 0);
  for (const char* name : {"stub.exe", "true.exe"}) {
    EXPECT_FALSE(table.isArchiveFile(name, "", dir / "root", true)) << name;
    EXPECT_EQ(ArchiverLibrary::probe(dir / "root" + "/" + name), "Unsupported archive format");
  }
}

TEST(ArchiveExtensionTable, AvailabilityAndExtensions) {
  ArchiveExtensionTable table;
  EXPECT_FALSE(table.isArchiveFile("a.zip", "", "/", false)) << "unavailable until refreshed";
  table.refresh();
  for (size_t i = 0; i < ArchiveExtensionTable::kExtensions.size(); ++i)
    EXPECT_TRUE(table.available(i));
  for (const char* name : {"a.zip", "B.ZIP", "c.lzh", "d.Cab", "e.rar", "f.tar"})
    EXPECT_TRUE(table.isArchiveFile(name, "/x", "/root", false)) << name;
  // Compressed tars and the further formats are stepped into too.
  for (const char* name : {"g.tgz", "h.tar.gz", "i.Z", "l.tar.XZ", "m.7z", "n.iso", "o.deb"})
    EXPECT_TRUE(table.isArchiveFile(name, "/x", "/root", false)) << name;
  // A name without a dot has no extension, and in j.zip.txt only the last one counts. k.exe is
  // refused because looking into programs is switched off.
  for (const char* name : {"zip", "j.zip.txt", "k.exe", "p.tar.txt"})
    EXPECT_FALSE(table.isArchiveFile(name, "/x", "/root", false)) << name;
}

TEST(ArchiverRows, TableAndLibraryFacts) {
  auto rows = archiverRows();
  std::vector<std::string> extensions;
  for (const ArchiverRow& row : rows) extensions.emplace_back(row.extension);
  // The order is part of the check: selectRow returns positions in this table, and the numbers 7
  // for .tgz and 6 for .gz further down depend on it.
  EXPECT_EQ(extensions,
            (std::vector<std::string>{".zip", ".lzh",  ".cab",     ".rar",  ".tar",  ".Z",
                                      ".gz",  ".tgz",  ".7z",      ".xz",   ".txz",  ".tar.xz",
                                      ".bz2", ".tbz2", ".tar.bz2", ".zst",  ".tzst", ".tar.zst",
                                      ".lz4", ".lzma", ".lz",      ".cpio", ".xar",  ".ar",
                                      ".deb", ".rpm",  ".iso",     ".warc", "..ftp"}));
  EXPECT_FALSE(rows.back().selectable);
  for (size_t i = 0; i + 1 < rows.size(); ++i) {
    ArchiverRowFacts facts = describeArchiverRow(i);
    EXPECT_EQ(rows[i].library, "libarchive.so.13");
    EXPECT_TRUE(facts.available) << rows[i].extension;
    EXPECT_NE(facts.modulePath.find("libarchive.so"), std::string::npos) << facts.modulePath;
    // The constant comes from the libarchive header at compile time, so this fails when the
    // library loaded at run time has a different version.
    EXPECT_EQ(facts.archiverVersion, ARCHIVE_VERSION_ONLY_STRING);
    // The file version has a fourth part, always 0: a library 3.7.2 is shown as 3.7.2.0.
    EXPECT_EQ(facts.fileVersion, std::string(ARCHIVE_VERSION_ONLY_STRING) + ".0");
    EXPECT_EQ(facts.productVersion, facts.fileVersion);
    EXPECT_TRUE(facts.hasModuleTime);
  }
  ArchiverRowFacts ftp = describeArchiverRow(rows.size() - 1);
  EXPECT_NE(ftp.modulePath.find("libcurl"), std::string::npos) << ftp.modulePath;
  // An index one past the end is answered with empty facts instead of a read outside the table.
  EXPECT_FALSE(describeArchiverRow(rows.size()).available);
  EXPECT_TRUE(describeArchiverRow(rows.size()).modulePath.empty());

  EXPECT_EQ(ArchiverLibrary::selectRow("X.TGZ"), 7);
  EXPECT_EQ(ArchiverLibrary::selectRow("/a/b.tar.gz"), 6);
  EXPECT_EQ(ArchiverLibrary::selectRow("dir.zip/file"), -1);
  EXPECT_EQ(ArchiverLibrary::selectRow("a.exe"), -1);
  // The result of probe is an error text, so empty means that the format is supported; a bare
  // extension is enough to ask.
  EXPECT_EQ(ArchiverLibrary::probe(".lzh"), "");
  EXPECT_EQ(ArchiverLibrary::probe(".ftp"), "Unsupported archive format");
}

}  // namespace
}  // namespace velmor
