// A real database in a temporary folder for the browser pane tests: cabinets are folders, volumes
// are volume files written with the store's own writing steps.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "store/entry_record.h"
#include "store/volume_file.h"
#include "support/test_support.h"

namespace velmor::test {

// One listed entry of a volume folder.
EntryRecord fileEntry(const std::string& name, uint64_t size, uint32_t writeTime = 1'000'000'000,
                      uint32_t attributes = kAttrArchive,
                      const std::string& comment = std::string());
EntryRecord folderEntry(const std::string& name, uint32_t writeTime = 1'000'000'000);
EntryRecord archiveEntry(const std::string& name, uint64_t size);

struct VolumeContents {
  std::string label = "DISK";
  std::string computer = "host";
  std::string device = "/media/disk";
  uint64_t capacityTotal = 1'474'560;
  uint64_t capacityFree = 474'560;
  uint32_t serial = 0x1234abcd;
  uint32_t registered = 1'100'000'000;
  RegistrationStatus status = RegistrationStatus::Complete;  // written as error_type
  // folder path inside the volume ("" for the root, "Photos", "Photos\\2003") -> its entries
  std::map<std::string, std::vector<EntryRecord>> folders;
};

class BrowserDatabase {
public:
  // A home folder named `name` in a fresh temporary folder.
  explicit BrowserDatabase(const std::string& name = "DB");

  const std::string& home() const { return home_; }                      // the home folder on disk
  std::string nodePath(const std::string& below = std::string()) const;  // "\DB" + below
  std::string diskPath(const std::string& relative) const { return home_ + "/" + relative; }

  void cabinet(const std::string& relative);
  // Writes a volume file at home/relative; false when a writing step failed.
  bool volume(const std::string& relative, const VolumeContents& contents);
  // A file in the database that is no volume file at all.
  void damagedVolume(const std::string& relative);

private:
  TempDir dir_;
  std::string name_;
  std::string home_;
};

}  // namespace velmor::test
