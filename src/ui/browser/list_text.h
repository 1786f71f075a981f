// How the lists and the property panes write an entry's size, times and attributes.
#pragma once

#include <cstdint>
#include <string>

namespace velmor {

struct VolumeDoc;

// Local time as "%d-%02d-%02d %02d:%02d:%02d"; empty for "no such time".
std::string formatEntryTime(uint32_t time);
// A key that orders like the text above (empty first): the local time's fields packed in decimal.
uint64_t entryTimeKey(uint32_t time);
// "A", "H", "R", "S" for the archive, hidden, read-only and system bits, each a space when unset.
std::string formatAttributes(uint32_t attributes);
// True when the volume file read into `header` holds a registration header (its REGISTER
// date_time); a damaged or foreign file has none and shows empty header texts.
bool hasRegistrationHeader(const VolumeDoc& header);

// The header columns of a volume row, as the volume list and the search results show them.
struct VolumeHeaderTexts {
  std::string label, registered, computer, device, description, storage;
  std::string used, total, files, folders, serial, fileSystemType, fileSystemFlags;
  bool unfinished =
      false;  // cancelled, failed or never ended: the row shows the unfinished picture
};
// Reads the header of a volume file into out; a damaged or foreign file leaves out as it was and
// gives false.
bool readVolumeHeaderTexts(const std::string& volumePath, VolumeHeaderTexts& out);

}  // namespace velmor
