// velmor-cli end to end: the real binary on a database in a temporary folder, checking its
// output lines, messages and exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "store/volume_fixture.h"
#include "cli/cli_run.h"
#include "support/test_support.h"

namespace {

using velmor::test::makeDirs;
using velmor::test::readFile;
using velmor::test::shellQuote;
using velmor::test::TempDir;
using velmor::test::VolumeFixture;
using velmor::test::writeFile;

using Result = velmor::test::CliResult;

// Builds a small database afresh for each test, runs commands on it through run() and compares the
// printed text, the exit status and the files left on disk. The database folder is named DB, so
// node paths begin with \DB; below it lie the cabinet Cab, its empty subfolder Sub and the volume
// file Disk. A test body is a sequence: later steps rely on the folders and files that earlier
// ones made, renamed or removed, so their order matters. Status 0 means done, 1 a refused
// operation and 64 a wrong command line.
class CliTest : public ::testing::Test {
protected:
  void SetUp() override {
    home = tmp / "DB";
    makeDirs(home + "/Cab/Sub");
    // This folder is the profile that the program reads; it stays empty except where a test writes
    // an ini file into it.
    makeDirs(tmp / "config");
    // The name line|0abreak is already in stored form, |0a standing for a newline. Only b.jpg gets
    // a checksum, so the other rows list 00000000.
    VolumeFixture()
        .label("MY DISK")
        .folder("", "Photos")
        .file("", "a.txt", 1234)
        .file("", "line|0abreak", 5)
        .file("Photos", "b.jpg", 20, 0x3f000000, 0xcbf43926)
        .description({"first line", "second line"})
        .write(home + "/Cab/Disk");
  }

  // Runs velmor-cli in the temporary folder with TZ=UTC and a private profile; standard input
  // is the given text (never a terminal).
  Result run(const std::vector<std::string>& args, bool withDb = true,
             const std::string& input = "") {
    std::vector<std::string> all;
    // The option goes ahead of the command word. Tests pass withDb = false to leave it out or to
    // place --db themselves.
    if (withDb) all = {"--db", home};
    all.insert(all.end(), args.begin(), args.end());
    return velmor::test::runCli(tmp, "TZ=UTC", all, &input);
  }

  TempDir tmp;
  // Path of the database folder, used both as the --db value and to look at the results on disk.
  std::string home;
};

TEST_F(CliTest, LsPrintsOneChildALineWithItsFields) {
  Result r = run({"ls", "\\DB\\Cab\\Disk"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The fields are name, size, time, attributes in hex, checksum and comment, so the tab before
  // each newline marks an empty comment. The folder comes before the files. The fixed time reads
  // the same on any machine because run() pins the zone.
  EXPECT_EQ(r.out,
            "Photos\t0\t2003-06-30 09:16:48\t10\t00000000\t\n"
            "a.txt\t1234\t2003-06-30 09:16:48\t20\t00000000\t\n"
            "line|0abreak\t5\t2003-06-30 09:16:48\t20\t00000000\t\n");
  r = run({"ls", "\\DB\\Cab\\Disk\\Photos"});
  EXPECT_EQ(r.out, "b.jpg\t20\t2003-06-30 09:16:48\t20\tcbf43926\t\n");

  r = run({"ls", "\\DB\\Cab"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Disk\t"), std::string::npos);
  EXPECT_NE(r.out.find("Sub\t0\t"), std::string::npos);

  // A path on disk (relative to the current folder) names the same nodes.
  r = run({"ls", "DB/Cab/Disk\\Photos"});
  // Slashes lead to the volume file on disk, and the backslash then goes on to a folder inside it.
  EXPECT_EQ(r.out, "b.jpg\t20\t2003-06-30 09:16:48\t20\tcbf43926\t\n");
}

TEST_F(CliTest, NamesThatLinuxAllowsTravelInStoredForm) {
  // NAME is a real name: each of these becomes a folder of exactly that name on disk.
  const std::vector<std::pair<std::string, std::string>> cases = {{"a:b", "a:b"},
                                                                  {"back\\slash", "back\\slash"},
                                                                  {"bar|x", "bar|x"},
                                                                  {"two\nlines", "two|0alines"}};
  // The second string of a case is how ls prints the name. Of these characters only the newline is
  // escaped there, since it would break the row in two; colon, backslash and bar print as they
  // are.
  for (const auto& [name, printed] : cases) {
    SCOPED_TRACE(printed);
    Result r = run({"mkcab", "\\DB", name});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::is_directory(home + "/" + name));
  }
  Result r = run({"ls", "\\DB"});
  for (const auto& [name, printed] : cases)
    EXPECT_NE(r.out.find(printed + "\t0\t"), std::string::npos) << printed;

  // The stored form of a node path reaches the same folder, as does a typed colon.
  makeDirs(home + "/a:b/inner");
  // Six characters are "inner" and its tab. It is the only child of a:b, so it must open the
  // output.
  EXPECT_EQ(run({"ls", "\\DB\\a|3ab"}).out.substr(0, 6), "inner\t");
  EXPECT_EQ(run({"ls", "\\DB\\a:b"}).out.substr(0, 6), "inner\t");
  // A plain backslash separates the parts of a node path, so one that belongs to a name has to be
  // typed as |5c.
  EXPECT_EQ(run({"ls", "\\DB\\back|5cslash"}).status, 0);
  EXPECT_EQ(run({"ls", "\\DB\\two|0alines"}).status, 0);

  // A name that would leave its folder is refused.
  for (const char* bad : {"a/b", "..", "."}) {
    r = run({"mkcab", "\\DB", bad});
    EXPECT_EQ(r.status, 1) << bad;
    EXPECT_FALSE(r.err.empty());
  }
}

TEST_F(CliTest, MissingAndOutsideNodesAreRefused) {
  // Missing names at three depths, a foreign root, a "..", an empty part and a lone backslash all
  // get the same answer. \DB\..\DB would lead back to the database if ".." were followed, yet it
  // is refused too.
  for (const char* node :
       {"\\DB\\Nope", "\\DB\\Cab\\Disk\\Nope", "\\DB\\Cab\\Disk\\Photos\\none.jpg", "\\Other",
        "\\DB\\..\\DB", "\\DB\\\\Cab", "\\"}) {
    SCOPED_TRACE(node);
    Result r = run({"ls", node});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "The path does not exist.\n");
    EXPECT_EQ(r.out, "");
  }
  // The cabinet exists, but info has a header to print only for a volume.
  Result r = run({"info", "\\DB\\Cab"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(run({"rm", "\\DB\\Cab\\Gone"}).status, 1);
}

TEST_F(CliTest, WrongUsageExits64) {
  // In turn: no command, an unknown one, too few and too many arguments, describe with nothing to
  // change, with an unknown option and with an option lacking its value, and import without a
  // file. The nodes named here exist, so the status can only come from the usage check.
  std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"ls"},
      {"ls", "\\DB", "\\DB\\Cab"},
      {"mkcab", "\\DB"},
      {"describe", "\\DB\\Cab\\Disk"},
      {"describe", "\\DB\\Cab\\Disk", "--colour", "red"},
      {"describe", "\\DB\\Cab\\Disk", "--storage"},
      {"import", "\\DB\\Cab"},
  };
  for (const auto& args : cases) {
    Result r = run(args);
    EXPECT_EQ(r.status, 64) << (args.empty() ? "" : args[0]);
    EXPECT_NE(r.err.find("usage: velmor-cli"), std::string::npos);
  }
  // run() must not add its own --db here, because the case is the option standing last without a
  // value.
  Result r = run({"--db"}, false);
  EXPECT_EQ(r.status, 64);
  // Help that was asked for goes to standard output with status 0, whereas the usage text after a
  // mistake goes to standard error.
  r = run({"--help"}, false);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("mkcab PARENT NAME"), std::string::npos);
}

TEST_F(CliTest, RemovesRenamesAndCreates) {
  EXPECT_EQ(run({"mkcab", "\\DB\\Cab", "New"}).status, 0);
  // Names clash without regard to case, although the file system beneath would hold both New and
  // new.
  Result r = run({"mkcab", "\\DB\\Cab", "new"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "A cabinet or volume of that name already exists.\n");

  // Other is plain text and not a volume, but it still blocks the rename. Reading both files back
  // shows that neither was replaced or altered.
  writeFile(home + "/Cab/Other", "other");
  std::string disk = readFile(home + "/Cab/Disk");
  r = run({"rename", "\\DB\\Cab\\Disk", "Other"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(readFile(home + "/Cab/Disk"), disk);
  EXPECT_EQ(readFile(home + "/Cab/Other"), "other");
  EXPECT_EQ(run({"rename", "\\DB\\Cab\\Disk", "Disk 01"}).status, 0);
  EXPECT_EQ(readFile(home + "/Cab/Disk 01"), disk);

  EXPECT_EQ(run({"rm", "\\DB\\Cab\\Disk 01\\Photos"}).status, 1);  // inside a volume
  EXPECT_EQ(run({"rm", "\\DB"}).status, 1);
  EXPECT_EQ(run({"rm", "\\DB\\Cab\\Disk 01"}).status, 0);
  EXPECT_FALSE(velmor::test::pathExists(home + "/Cab/Disk 01"));
  // Cab still holds New, Sub and the plain file Other at this point, so rm takes a cabinet
  // together with its contents.
  EXPECT_EQ(run({"rm", "\\DB\\Cab"}).status, 0);
  EXPECT_FALSE(velmor::test::pathExists(home + "/Cab"));
  EXPECT_TRUE(velmor::test::pathExists(home));
}

TEST_F(CliTest, CopiesAndMovesWithTheProgramsRefusals) {
  // A copy into the volume's own cabinet is no clash: it gets a fresh name, which is printed,
  // first Disk(copy) and then Disk(copy2).
  Result r = run({"cp", "\\DB\\Cab\\Disk", "\\DB\\Cab"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Disk(copy)\n");
  EXPECT_EQ(run({"cp", "\\DB\\Cab\\Disk", "\\DB\\Cab"}).out, "Disk(copy2)\n");

  r = run({"mv", "\\DB\\Cab\\Disk", "\\DB\\Cab"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Can't move to original folder.\n");
  r = run({"mv", "\\DB\\Cab", "\\DB\\Cab\\Sub"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Can't copy(and move) folder to its subfolder.\n");

  // A clash with nobody at the terminal takes the dialog's default: quit, nothing changes.
  makeDirs(home + "/Other");
  writeFile(home + "/Other/Disk", "older");
  // The "o" would mean overwrite if it were read as an answer. Standard input is not a terminal,
  // so it must not count as one.
  r = run({"cp", "\\DB\\Cab\\Disk", "\\DB\\Other"}, true, "o\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
            "The same name of data already eists on destination.");
  EXPECT_EQ(readFile(home + "/Other/Disk"), "older");

  // A whole cabinet can be moved as well, and the printed name is the one it has at its
  // destination.
  r = run({"mv", "\\DB\\Cab\\Sub", "\\DB\\Other"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Sub\n");
  EXPECT_TRUE(std::filesystem::is_directory(home + "/Other/Sub"));
  EXPECT_EQ(run({"cp", "\\DB\\Cab\\Disk\\Photos", "\\DB\\Other"}).status, 1);    // not a volume
  EXPECT_EQ(run({"cp", "\\DB\\Cab\\Disk", "\\DB\\Cab\\Disk(copy)"}).status, 1);  // not a cabinet
}

TEST_F(CliTest, AClashAtATerminalIsAsked) {
  // script(1) gives velmor-cli a terminal; the answer is typed into it.
  makeDirs(home + "/Other");
  // Puts the older file back before each run, so every answer starts from the same clash, and
  // returns the exit status of velmor-cli.
  auto clash = [&](const char* answer) {
    writeFile(home + "/Other/Disk", "older");
    std::string inner = std::string(VELMOR_CLI) + " --db " + shellQuote(home) +
                        " cp '\\DB\\Cab\\Disk' '\\DB\\Other'";
    int status = -1;
    // With -e, script passes on the exit status of its child, and -q drops its own start and end
    // messages. The question appears in the captured text because the program writes to the
    // terminal that script provides.
    std::string out = velmor::test::captureShell(
        std::string("printf '") + answer + "\\n' | script -qec " + shellQuote(inner) + " /dev/null",
        &status);
    EXPECT_NE(out.find("[o]verwrite"), std::string::npos) << out;
    return status;
  };
  // Skipping the only volume counts as success and quitting as failure, though both leave the
  // target as it was. Only "o" replaces it with the source's bytes.
  EXPECT_EQ(clash("s"), 0);
  EXPECT_EQ(readFile(home + "/Other/Disk"), "older");
  EXPECT_EQ(clash("q"), 1);
  EXPECT_EQ(readFile(home + "/Other/Disk"), "older");
  EXPECT_EQ(clash("o"), 0);
  EXPECT_EQ(readFile(home + "/Other/Disk"), readFile(home + "/Cab/Disk"));
}

TEST_F(CliTest, CommentsAndDescriptions) {
  Result r = run({"comment", "\\DB\\Cab\\Disk\\a.txt", std::string(501, 'x')});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "The comment is too long, must be less than around 500 charactors.\n");
  // The newline is kept in the comment and listed as |0a, so the row stays on one line.
  r = run({"comment", "\\DB\\Cab\\Disk\\a.txt", "kept: two\nlines"});
  EXPECT_EQ(r.status, 0) << r.err;
  r = run({"ls", "\\DB\\Cab\\Disk"});
  EXPECT_NE(r.out.find("a.txt\t1234\t2003-06-30 09:16:48\t20\t00000000\tkept: two|0alines\n"),
            std::string::npos)
      << r.out;
  // Comments belong to entries inside a volume; the volume itself and a cabinet refuse them.
  EXPECT_EQ(run({"comment", "\\DB\\Cab\\Disk", "x"}).status, 1);
  EXPECT_EQ(run({"comment", "\\DB\\Cab", "x"}).status, 1);

  // CR LF and a bare LF both end a line, and the last newline adds no empty one. In the output
  // below "one" directly follows the storage location, so the new text replaced the two lines from
  // SetUp.
  r = run({"describe", "\\DB\\Cab\\Disk", "--storage", "Shelf 3", "--description",
           "one\r\ntwo\nthree\n"});
  EXPECT_EQ(r.status, 0) << r.err;
  r = run({"info", "\\DB\\Cab\\Disk"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(
      r.out.find(
          "storage_location: Shelf 3\ndescription: one\ndescription: two\ndescription: three\n"),
      std::string::npos)
      << r.out;
}

TEST_F(CliTest, InfoPrintsTheHeaderInTableOrder) {
  Result r = run({"info", "\\DB\\Cab\\Disk"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The comparison stops before the storage location. SetUp chose only the label, the entries and
  // the description; the remaining values come from VolumeFixture.
  EXPECT_EQ(r.out.substr(0, r.out.find("storage_location:")),
            "label: MY DISK\n"
            "serial: 1234abcd\n"
            "file_system: ext4\n"
            "file_system_flags: 00000003\n"
            "total: 1,000\n"
            "free: 100\n"
            "used: 900\n"
            "files: 2\n"
            "folders: 1\n"
            "sector_size: 512\n"
            "cluster_size: 4096\n"
            "registered: 2003-06-30 09:16:48\n"
            "computer: host\n"
            "device: /media/disk\n"
            "device_type: local\n"
            "sub_folders: 1\n"
            "digest_type: 0\n"
            "used_bytes: 900\n"
            "used_files: 2\n"
            "used_folders: 1\n"
            "error_type: 0\n"
            "archive_type: 0\n"
            "compress_type: 0\n"
            "medium_type: 0\n"
            "archive_offset: 0\n"
            "archive_size: 0\n"
            "archive_checksum: 00000000\n");
  EXPECT_NE(r.out.find("description: first line\ndescription: second line\n"), std::string::npos);
}

TEST_F(CliTest, ImportPrintsTheNamesGivenAndSkipsOtherFiles) {
  makeDirs(tmp / "from");
  VolumeFixture().file("", "x", 1).write(tmp / "from/vol.dat");
  writeFile(tmp / "from/notes.txt", "text");
  // The unusable file stands between two good ones to show that the run goes on after it. The
  // second vol.dat clashes with the first and becomes vol.dat_2, and the one skipped file is
  // enough for status 1.
  Result r = run({"import", "\\DB\\Cab", "from/vol.dat", "from/notes.txt", "from/vol.dat"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "vol.dat\nvol.dat_2\n");
  // The message gives the full path, although the argument was relative.
  EXPECT_EQ(r.err, "This file is not a database. Skipped.\n\n" + tmp / "from/notes.txt" + "\n");
  r = run({"import", "\\DB\\Cab", "from/vol.dat"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "vol.dat_3\n");
}

TEST_F(CliTest, ResolvesTheDatabaseWithoutDb) {
  // No --db, no velmor.ini, empty profile: DATABASE in the current folder, created when absent.
  Result r = run({"ls", "\\DATABASE"}, false);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(std::filesystem::is_directory(tmp / "DATABASE"));

  // The first recent database of the profile comes before that.
  makeDirs(tmp / "config/lanterfel");
  // DATABASE exists by now from the step above, so finding Disk proves that File1 was preferred to
  // it. The path is written in quotes, which the program has to strip.
  writeFile(tmp / "config/lanterfel/Velmor.ini",
            "[Recent File List]\nFile1=\"" + home + "\"\nFile2=\"/elsewhere\"\n");
  r = run({"ls", "\\DB\\Cab"}, false);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Disk\t"), std::string::npos);

  // A home folder below a missing folder is not created and not usable.
  r = run({"--db", tmp / "missing/DB", "ls", "\\DB"}, false);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Cannot open the database. Probably a misspelt path.\n");
  EXPECT_FALSE(velmor::test::pathExists(tmp / "missing"));
}

}  // namespace
