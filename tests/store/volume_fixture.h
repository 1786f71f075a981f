// A small volume file written byte for byte in the catalogue's format, for tests of the database
// operations and of velmor-cli: the header sections, then one run of entry lines per folder.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace velmor::test {

// Setters only collect state and return the object, so calls chain; the file is built by text()
// and reaches disk in write(). The counts and capacities in the header are fixed text and do not
// follow the entries added.
class VolumeFixture {
public:
  // folder: "" for the root, "Photos" or "Photos\\2003" below it (stored form).
  VolumeFixture& file(const std::string& folder, const std::string& name, uint64_t size,
                      uint32_t writeTime = 0x3f000000, uint32_t digest = 0) {
    return entry(folder, name, size, writeTime, 0x20, digest);
  }
  // Adds just the folder's line in its parent. The folder gets a section of its own only once an
  // entry is added under its path.
  VolumeFixture& folder(const std::string& parent, const std::string& name) {
    return entry(parent, name, 0, 0x3f000000, 0x10, 0);
  }
  VolumeFixture& label(const std::string& text) {
    label_ = text;
    return *this;
  }
  VolumeFixture& description(const std::vector<std::string>& lines) {
    description_ = lines;
    return *this;
  }

  // Builds the file anew on each call, so a test can patch the returned string before writing it.
  std::string text() const {
    std::string t = "#v1.1.0...........\r\n\r\n";
    t += "[VOLUME]\r\nlabel=" + label_ +
         "\r\nserial_number=1234abcd\r\nfile_system_type=ext4\r\nfile_system_flags=00000003\r\n"
         "capacity_total=3e8\r\ncapacity_free=64\r\nsector_size_byte=00000200\r\n"
         "cluster_size_byte=00001000\r\nnumberOf_files=00000002\r\nnumberOf_directories="
         "00000001\r\n\r\n";
    t += "[REGISTER]\r\ndate_time=3f000000\r\ndate_time_finished=3f000010\r\ncomputer=host\r\n"
         "device=/media/disk\r\ndevice_type=local\r\nsubDirectory_yes=00000001\r\n"
         "digest_type=00000000\r\ncapacity_used_byte=384\r\ncapacity_used_file=00000002\r\n"
         "capacity_used_folder=00000001\r\ndb_version=1.1\r\napp_version=2.11.3\r\n"
         "os_version=Linux,major=6,minor=1,build=0,6.1.0\r\nerror_type=none\r\n\r\n";
    t += "[ARCHIVE]\r\ntype=\r\n\r\n[DESCRIPTION]\r\nstorage_location=\r\n";
    // Without a description the section still carries one empty line numbered 1.
    if (description_.empty()) t += "1=\r\n";
    for (size_t i = 0; i < description_.size(); ++i)
      t += std::to_string(i + 1) + "=" + description_[i] + "\r\n";
    t += "\r\n";
    // Folders come out in the map's sorted order, the root "" first, while entries keep the order
    // of their calls.
    for (const auto& [folder, lines] : folders_) {
      for (size_t i = 0; i < lines.size(); ++i) {
        size_t number = i + 1;
        // A section header opens at entries 1, 101, 201 and so on: entry 101 of Photos comes right
        // after [dir:\Photos:101].
        if (number % 100 == 1) t += "[dir:\\" + folder + ":" + std::to_string(number) + "]\r\n";
        t += " " + std::to_string(number) + "=" + lines[i] + "\r\n";
      }
    }
    return t;
  }
  void write(const std::string& realPath) const { writeFile(realPath, text()); }

private:
  VolumeFixture& entry(const std::string& folder, const std::string& name, uint64_t size,
                       uint32_t writeTime, uint32_t attributes, uint32_t digest) {
    char fields[128];
    // The one write time fills three fields: a.txt of size 5 with the defaults becomes
    // a.txt:5:3f000000:3f000000:3f000000:20:0:0.
    std::snprintf(fields, sizeof fields, ":%llx:%x:%x:%x:%x:%x:0",
                  static_cast<unsigned long long>(size), writeTime, writeTime, writeTime,
                  attributes, digest);
    folders_[folder].push_back(name + fields);
    return *this;
  }

  std::string label_ = "DISK";
  std::vector<std::string> description_;
  std::map<std::string, std::vector<std::string>> folders_;
};

}  // namespace velmor::test
