// velmor-cli export --format: the line formats and the record formats (SQLite, JSON lines) end to
// end, each export read back by Python's own sqlite3 and json modules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "support/test_support.h"
#include "tools/tools_fixture.h"

namespace velmor {
namespace {

using test::readFile;
using test::shellQuote;
using test::TempDir;
using test::VolumeText;
using test::writeFile;

using Result = test::CliResult;

class ExportFormatsCli : public ::testing::Test {
protected:
  void SetUp() override {
    test::makeDirs(tmp / "DB/Cab/Sub");
    VolumeText v;
    v.label = "Summer";
    v.storage = "Shelf 2";
    v.description = {"first line", "second \"line\""};
    v.file("", "Photo list.txt", 1234, "holiday\\0d\\0anotes")
        .folder("", "Photos")
        .file("", "a|3ab", 5);
    v.file("Photos", "beach.jpg", 20).file("Photos", "latin\xe9\xff.png", 30);
    v.entry("Photos", "never.txt", 7, 0x21, 0, {}, 0xffffffffu);
    v.write(tmp / "DB/Cab/Disk");
    VolumeText w;
    w.label = "Other";
    w.file("", "x.bin", 1);
    w.write(tmp / "DB/Cab/Sub/Two");
  }

  Result run(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"--db", tmp / "DB"};
    all.insert(all.end(), args.begin(), args.end());
    return test::runCli(tmp, "TZ=Asia/Tokyo", all);
  }
  std::string dump(const char* kind, const std::string& file) {
    return test::captureShell("python3 " + std::string(VELMOR_TEST_DATA) +
                              "/fixtures/dump_export.py " + kind + " " + shellQuote(tmp / file));
  }

  TempDir tmp;
};

TEST_F(ExportFormatsCli, SqliteAndJsonLinesHoldTheSameRecords) {
  Result r = run({"export", "\\DB\\Cab", "--format", "sqlite", "--output", "all.db"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(dump("schema", "all.db"),
            "volumes ['id', 'node_path', 'label', 'serial', 'file_system', 'capacity_total', "
            "'capacity_free', "
            "'registered', 'device', 'storage_location', 'description']\n"
            "entries ['id', 'volume_id', 'folder', 'name', 'size', 'mtime', 'ctime', 'atime', "
            "'attributes', "
            "'crc', 'comment', 'is_folder']\n"
            "entries_name ['name']\nentries_size_crc ['size', 'crc']\n");

  // The export walk's order: files before folders, by name; a volume before its entries. Times in
  // UTC whatever the zone; a volume without digests has null CRCs; stored names come back real,
  // bytes that are not UTF-8 as they are.
  const std::string t = "\"b'2003-06-30T09:16:48Z'\"";
  const std::string times = "\"mtime\": " + t + ", \"ctime\": " + t + ", \"atime\": " + t;
  const std::string expected =
      "{\"id\": 1, \"node_path\": \"b'\\\\\\\\DB\\\\\\\\Cab\\\\\\\\Disk'\", \"label\": "
      "\"b'Summer'\", "
      "\"serial\": \"b'1234abcd'\", \"file_system\": \"b'ext4'\", \"capacity_total\": 1000000000, "
      "\"capacity_free\": 100, \"registered\": \"b'2003-06-30T09:16:48Z'\", \"device\": "
      "\"b'/media/disk'\", "
      "\"storage_location\": \"b'Shelf 2'\", \"description\": \"b'first line\\\\nsecond "
      "\\\"line\\\"'\"}\n"
      "{\"id\": 1, \"volume_id\": 1, \"folder\": \"b'\\\\\\\\'\", \"name\": \"b'a:b'\", \"size\": "
      "5, " +
      times + ", \"attributes\": 32, \"crc\": null, \"comment\": null, \"is_folder\": false}\n" +
      "{\"id\": 2, \"volume_id\": 1, \"folder\": \"b'\\\\\\\\'\", \"name\": \"b'Photo list.txt'\", "
      "\"size\": 1234, " +
      times +
      ", \"attributes\": 32, \"crc\": null, \"comment\": \"b'holiday\\\\r\\\\nnotes'\", "
      "\"is_folder\": false}\n" +
      "{\"id\": 3, \"volume_id\": 1, \"folder\": \"b'\\\\\\\\'\", \"name\": \"b'Photos'\", "
      "\"size\": 0, " +
      times + ", \"attributes\": 16, \"crc\": null, \"comment\": null, \"is_folder\": true}\n" +
      "{\"id\": 4, \"volume_id\": 1, \"folder\": \"b'\\\\\\\\Photos'\", \"name\": "
      "\"b'beach.jpg'\", \"size\": 20, " +
      times + ", \"attributes\": 32, \"crc\": null, \"comment\": null, \"is_folder\": false}\n" +
      "{\"id\": 5, \"volume_id\": 1, \"folder\": \"b'\\\\\\\\Photos'\", \"name\": "
      "\"b'latin\\\\xe9\\\\xff.png'\", "
      "\"size\": 30, " +
      times + ", \"attributes\": 32, \"crc\": null, \"comment\": null, \"is_folder\": false}\n" +
      "{\"id\": 6, \"volume_id\": 1, \"folder\": \"b'\\\\\\\\Photos'\", \"name\": "
      "\"b'never.txt'\", \"size\": 7, "
      "\"mtime\": null, \"ctime\": null, \"atime\": null, \"attributes\": 33, \"crc\": null, "
      "\"comment\": null, "
      "\"is_folder\": false}\n";
  const std::string all = dump("sqlite", "all.db");
  EXPECT_EQ(all.substr(0, expected.size()), expected);
  EXPECT_NE(all.find("\"node_path\": \"b'\\\\\\\\DB\\\\\\\\Cab\\\\\\\\Sub\\\\\\\\Two'\""),
            std::string::npos)
      << all;
  EXPECT_NE(all.find("\"volume_id\": 2, \"folder\": \"b'\\\\\\\\'\", \"name\": \"b'x.bin'\""),
            std::string::npos);

  r = run({"export", "\\DB\\Cab", "--format", "jsonl", "--output", "all.jsonl"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dump("jsonl", "all.jsonl"), all);
  // Standard output gets the same bytes; each line is one object, the raw text plain UTF-8.
  r = run({"export", "\\DB\\Cab", "--format", "jsonl"});
  EXPECT_EQ(r.out, readFile(tmp / "all.jsonl"));
  EXPECT_NE(r.out.find("\"name\":\"latin\\udce9\\udcff.png\""), std::string::npos);
  EXPECT_NE(r.out.find("\"comment\":\"holiday\\r\\nnotes\""), std::string::npos);

  // A node inside a volume: its volume's record first, then only that folder.
  r = run({"export", "\\DB\\Cab\\Disk\\Photos", "--format", "jsonl", "--subfolder_yes", "0"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 4) << r.out;
  EXPECT_EQ(r.out.rfind("{\"type\":\"volume\",\"id\":1,\"node_path\":\"\\\\DB\\\\Cab\\\\Disk\"", 0),
            0u)
      << r.out;
}

// The SQLite rows go in several to a statement, and a batch at a time to the thread that writes
// them: volumes of more entries than the batches in flight hold, rows of either volume still
// waiting when the next volume's row is written, and times that differ inside a row or recur from
// row to row keep every row and value, as the JSON lines of the same node show them.
TEST_F(ExportFormatsCli, SqliteRowsOfLargeVolumesAllArrive) {
  test::makeDirs(tmp / "DB/Many");
  auto value = [](const std::string& name, int size, uint32_t write, uint32_t create,
                  uint32_t access, const std::string& comment) {
    char fields[96];
    std::snprintf(fields, sizeof fields, ":%x:%x:%x:%x:20:0:0", size, write, create, access);
    return name + fields + (comment.empty() ? "" : "::::::::" + comment);
  };
  int files = 0, comments = 0, timed = 0;
  for (int volume = 0; volume < 3; ++volume) {
    VolumeText v;
    v.label = "Big" + std::to_string(volume);
    for (int i = 0; i < 29 + 2437 * volume; ++i, ++files) {
      // Runs of four rows share a time; some rows' times differ, every fifth row has none.
      const uint32_t t = test::kTestTime + i / 4;
      const bool none = i % 5 == 0;
      const std::string comment = i % 7 ? "" : "note " + std::to_string(i);
      v.raw(i % 3 ? "Sub" : "",
            value("f" + std::to_string(i) + ".dat", 1000 * volume + i, none ? 0xffffffffu : t,
                  none    ? 0xffffffffu
                  : i % 3 ? t
                          : t - 60,
                  none     ? 0xffffffffu
                  : i % 11 ? t
                           : t + 1,
                  comment));
      comments += !comment.empty();
      timed += !none;
    }
    v.folder("", "Sub");
    v.write(tmp / ("DB/Many/Vol" + std::to_string(volume)));
  }
  Result r = run({"export", "\\DB\\Many", "--format", "sqlite", "--output", "many.db"});
  ASSERT_EQ(r.status, 0) << r.err;
  r = run({"export", "\\DB\\Many", "--format", "jsonl", "--output", "many.jsonl"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string rows = dump("sqlite", "many.db");
  EXPECT_EQ(rows, dump("jsonl", "many.jsonl"));
  EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 3 + files + 3);
  const int entries = files + 3;
  EXPECT_EQ(
      test::captureShell("python3 -c \"import sqlite3; print(sqlite3.connect('" + tmp / "many.db" +
                         "').execute('select count(*), min(id), max(id), count(comment), "
                         "count(mtime) from entries').fetchone())\""),
      "(" + std::to_string(entries) + ", 1, " + std::to_string(entries) + ", " +
          std::to_string(comments) + ", " + std::to_string(timed + 3) + ")\n");
}

// A write that fails half way (the file may grow no further) ends the export with the library's
// message and a failure: never a finished run, nor a wait without end.
TEST_F(ExportFormatsCli, SqliteWriteFailureEndsTheRun) {
  test::makeDirs(tmp / "DB/Full");
  VolumeText v;
  for (int i = 0; i < 40000; ++i)
    v.file(i % 2 ? "Sub" : "", "file number " + std::to_string(i) + ".dat", i);
  v.folder("", "Sub");
  v.write(tmp / "DB/Full/Vol");
  // The limit lets the tables in and stops the rows once the page cache spills them to the file.
  Result r = test::runCli(
      tmp, "sh -c 'ulimit -f 1024; trap \"\" XFSZ; exec \"$0\" \"$@\"'",
      {"--db", tmp / "DB", "export", "\\DB\\Full", "--format", "sqlite", "--output", "full.db"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("disk"), std::string::npos) << r.err;
}

TEST_F(ExportFormatsCli, DigestsBecomeCrcNumbers) {
  test::makeDirs(tmp / "tree");
  writeFile(tmp / "tree/hello.txt", "hello");
  writeFile(tmp / "tree/empty.txt", "");
  Result r = run({"register", "\\DB\\Cab", tmp / "tree", "--digest"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string volume = r.out.substr(0, r.out.find('\n'));
  r = run({"export", "\\DB\\Cab\\" + volume, "--format", "sqlite", "--output", "d.db"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(
      test::captureShell("python3 -c \"import sqlite3; print(sqlite3.connect('" + tmp / "d.db" +
                         "').execute('select name, crc from entries order by name').fetchall())\""),
      "[('empty.txt', 0), ('hello.txt', 907060870)]\n");
}

TEST_F(ExportFormatsCli, FormatChoicesAndRefusals) {
  // text: one blank between fields and no quotes, unless the command line says otherwise.
  Result r = run({"export", "\\DB\\Cab\\Disk\\Photos", "--format", "text", "--volume_path_width",
                  "0", "--file_time_update_width", "0", "--file_time_create_width", "0",
                  "--file_time_access_width", "0"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1), "\\Photos beach.jpg 20 20        \r\n");
  r = run({"export", "\\DB\\Cab\\Disk\\Photos", "--format", "text", "--field_delimiter", ";"});
  EXPECT_NE(r.out.find(";beach.jpg;20;"), std::string::npos) << r.out;
  EXPECT_EQ(run({"export", "\\DB\\Cab\\Disk", "--format", "csv"}).out,
            run({"export", "\\DB\\Cab\\Disk"}).out);

  EXPECT_EQ(run({"export", "\\DB\\Cab", "--format", "xml"}).status, 64);
  EXPECT_EQ(run({"export", "\\DB\\Cab", "--format", "sqlite"}).status, 64);
  EXPECT_EQ(run({"export", "\\DB\\Cab", "--format", "sqlite", "--output", "-"}).status, 64);
  // An existing target is handled as for the lines: asked, and kept when nobody answers.
  writeFile(tmp / "old.db", "keep me");
  r = run({"export", "\\DB\\Cab", "--format", "sqlite", "--output", "old.db"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "The output file already exists.\n\nDo you want to overwrite it ?\n");
  EXPECT_EQ(readFile(tmp / "old.db"), "keep me");
  r = run({"export", "\\DB\\Cab", "--format", "sqlite", "--output", "missing/x.db"});
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(test::pathExists(tmp / "missing"));
}

}  // namespace
}  // namespace velmor
