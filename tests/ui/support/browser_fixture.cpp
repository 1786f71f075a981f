// Writes the test databases of the browser pane tests.
#include "support/browser_fixture.h"

#include "store/volume_file.h"

namespace velmor::test {

// Sets the write, create and access times to the same value, so a test that needs them to differ
// must change the returned record. The serial and flag fields not touched here keep the defaults
// of EntryRecord.
EntryRecord fileEntry(const std::string& name, uint64_t size, uint32_t writeTime,
                      uint32_t attributes, const std::string& comment) {
  EntryRecord e;
  e.name = name;
  e.size = size;
  e.timeWrite = writeTime;
  e.timeCreate = writeTime;
  e.timeAccess = writeTime;
  e.attributes = attributes;
  e.comment = comment;
  return e;
}

EntryRecord folderEntry(const std::string& name, uint32_t writeTime) {
  // Size is 0, and kAttrFolder takes the place of the default kAttrArchive rather than being added
  // to it.
  EntryRecord e = fileEntry(name, 0, writeTime, kAttrFolder);
  return e;
}

EntryRecord archiveEntry(const std::string& name, uint64_t size) {
  EntryRecord e = fileEntry(name, size);
  e.flags = kEntryFlagArchiveStepped;
  return e;
}

// home_ is built from dir_.path(), which works because dir_ is declared before it and members are
// initialised in declaration order.
BrowserDatabase::BrowserDatabase(const std::string& name)
    : name_(name), home_(dir_.path() + "/" + name) {
  makeDirs(home_);
}

// No separator is added, so `below` brings its own: "\Cab" gives "\DB\Cab", while diskPath() puts
// in the slash itself.
std::string BrowserDatabase::nodePath(const std::string& below) const {
  return "\\" + name_ + below;
}

void BrowserDatabase::cabinet(const std::string& relative) { makeDirs(diskPath(relative)); }

bool BrowserDatabase::volume(const std::string& relative, const VolumeContents& contents) {
  const std::string path = diskPath(relative);
  VolumeHeader header;
  header.label = contents.label;
  header.serialNumber = contents.serial;
  header.fileSystemType = "vfat";
  header.fileSystemFlags = 0x6;
  header.capacityTotal = contents.capacityTotal;
  header.capacityFree = contents.capacityFree;
  header.dateTime = contents.registered;
  header.computer = contents.computer;
  header.device = contents.device;
  if (!createVolumeFile(path) || !writeHeader(path, header).ok()) return false;
  VolumeWriter writer;
  if (!writer.open(path, false)) return false;
  // The map sorts a path before the longer paths that start with it, so "" comes first and
  // "Photos" before "Photos\2003". Entry numbers start again at 1 in each folder.
  for (const auto& [folder, entries] : contents.folders) {
    uint32_t number = 0;
    for (const EntryRecord& e : entries)
      if (!writer.writeEntry(folder, e, ++number)) return false;
  }
  // The counts are taken while the writer is open; the totals go in by path only after close() has
  // succeeded.
  uint32_t files = writer.fileCount(), folders = writer.folderCount();
  uint64_t bytes = writer.byteCount();
  if (!writer.close()) return false;
  return writeTotals(path, files, folders, bytes, contents.registered + 60, contents.status).ok();
}

void BrowserDatabase::damagedVolume(const std::string& relative) {
  writeFile(diskPath(relative), std::string("\x01\x02 not a volume [VOLUME\nlabel=\n\xff\xfe", 30));
}

}  // namespace velmor::test
