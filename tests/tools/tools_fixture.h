// Volume files and databases for the tool tests, written byte for byte in the catalogue's format:
// the header sections, then the runs of entry lines per folder in the order the folders were first
// given (a registration writes a folder's entries before its subfolders').
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "support/test_support.h"

namespace velmor::test {

constexpr uint32_t kTestTime = 0x3f000000;  // 2003-07-20

// Chained calls only collect entries; text() renders the file from whatever the fields then hold,
// so header fields may be set before or after the entries. Names and values go in unescaped.
class VolumeText {
public:
  // folder: "" for the root, "Photos" or "Photos\\2003" below it (stored form).
  VolumeText& file(const std::string& folder, const std::string& name, uint64_t size = 10,
                   const std::string& comment = {}, uint32_t flags = 0) {
    // Adds only this entry: files under "Photos" put no "Photos" entry in the root, which takes a
    // folder() call of its own.
    return entry(folder, name, size, 0x20, flags, comment);
  }
  VolumeText& folder(const std::string& parent, const std::string& name) {
    return entry(parent, name, 0, 0x10, 0, {});
  }
  VolumeText& entry(const std::string& folder, const std::string& name, uint64_t size,
                    uint32_t attributes, uint32_t flags, const std::string& escapedComment,
                    uint32_t time = kTestTime) {
    // The numbers are hexadecimal: file("", "a") gives a:a:3f000000:3f000000:3f000000:20:0:0, the
    // second "a" being the size 10.
    char fields[160];
    std::snprintf(fields, sizeof fields, ":%llx:%x:%x:%x:%x:0:%x",
                  static_cast<unsigned long long>(size), time, time, time, attributes, flags);
    std::string value = name + fields;
    // With the name as field 0, the flags are field 7, so eight colons put the comment in field
    // 15. The caller escapes it, since a bare colon would start another field.
    if (!escapedComment.empty()) value += "::::::::" + escapedComment;  // fields 8 to 14 empty
    return raw(folder, value);
  }
  // An entry value written as it is.
  VolumeText& raw(const std::string& folder, const std::string& value) {
    // A folder named again adds to its existing group, so its runs stay together even when calls
    // for several folders alternate. The match is exact, letter case included.
    for (auto& [name, values] : folders_)
      if (name == folder) {
        values.push_back(value);
        return *this;
      }
    folders_.push_back({folder, {value}});
    return *this;
  }

  std::string label = "DISK";
  std::string storage;
  std::vector<std::string> description;
  std::string computer = "host";
  std::string device = "/media/disk";
  uint32_t dateTime = kTestTime;
  // These totals are not counted from the entries; a test that needs them to agree sets them
  // itself.
  uint64_t usedBytes = 0x384;
  uint32_t usedFiles = 2, usedFolders = 1;

  std::string text() const {
    // Holds the [REGISTER] section for short computer and device strings; snprintf cuts whatever
    // does not fit.
    char buf[512];
    std::string t = "#v1.1.0...........\r\n\r\n";
    t += "[VOLUME]\r\nlabel=" + label +
         "\r\nserial_number=1234abcd\r\nfile_system_type=ext4\r\nfile_system_flags=00000003\r\n"
         "capacity_total=3b9aca00\r\ncapacity_free=64\r\nsector_size_byte=00000200\r\n"
         "cluster_size_byte=00001000\r\nnumberOf_files=00000002\r\nnumberOf_directories="
         "00000001\r\n\r\n";
    std::snprintf(
        buf, sizeof buf,
        "[REGISTER]\r\ndate_time=%08x\r\ndate_time_finished=%08x\r\ncomputer=%s\r\ndevice=%s\r\n"
        "device_type=local\r\nsubDirectory_yes=00000001\r\ndigest_type=00000000\r\n"
        "capacity_used_byte=%llx\r\ncapacity_used_file=%08x\r\ncapacity_used_folder=%08x\r\n"
        "db_version=1.1\r\napp_version=2.11.3\r\nos_version=Linux,major=6,minor=1,build=0,6.1.0\r\n"
        "error_type=none\r\n\r\n",
        dateTime, dateTime + 16, computer.c_str(), device.c_str(),
        static_cast<unsigned long long>(usedBytes), usedFiles, usedFolders);
    t += buf;
    t += "[ARCHIVE]\r\ntype=\r\n\r\n[DESCRIPTION]\r\nstorage_location=" + storage + "\r\n";
    if (description.empty()) t += "1=\r\n";
    for (size_t i = 0; i < description.size(); ++i)
      t += std::to_string(i + 1) + "=" + description[i] + "\r\n";
    t += "\r\n";
    for (const auto& [folder, values] : folders_) {
      for (size_t i = 0; i < values.size(); ++i) {
        size_t number = i + 1;
        // A new header opens every 100 entries while the keys count on: entry 101 of Photos is key
        // 101 under [dir:\Photos:101].
        if (number % 100 == 1) t += "[dir:\\" + folder + ":" + std::to_string(number) + "]\r\n";
        t += " " + std::to_string(number) + "=" + values[i] + "\r\n";
      }
    }
    return t;
  }
  void write(const std::string& path) const { writeFile(path, text()); }

private:
  // A vector rather than a map, which would sort the folders and lose the order they were given
  // in.
  std::vector<std::pair<std::string, std::vector<std::string>>> folders_;
};

}  // namespace velmor::test
