// The keyword test of one entry and the rule that decides whether the walk goes below it.
#include "tools/keyword_criteria.h"

#include "platform/fs.h"
#include "store/volume_doc.h"

namespace velmor {

KeywordFields KeywordFields::fromSettings(const SearchDialogSettings& s) {
  return KeywordFields{s.fieldFileName, s.fieldFolderName, s.fieldFileDescription,
                       s.fieldVolumeLabel, s.fieldDescription};
}

void KeywordFields::toSettings(SearchDialogSettings& s) const {
  s.fieldFileName = fileName;
  s.fieldFolderName = folderName;
  s.fieldFileDescription = fileComment;
  s.fieldVolumeLabel = volumeLabel;
  s.fieldDescription = description;
}

void KeywordCriteria::setKeyword(std::string_view keyword) {
  matcher_ = KeywordMatcher(keyword);
  needle_ = matcher_.foldedIsAscii() ? LineNeedle{matcher_.folded(), true}
                                     : LineNeedle{matcher_.anchor(), false};
}

bool KeywordCriteria::volumeMatches(const std::string& fullPath) {
  // An unreadable header reads as empty texts, so only an empty keyword finds such a volume. Only
  // a regular file is read: a fifo among the volumes would wait for a writer.
  if (!isRegularFile(fullPath)) return matcher_.empty();
  std::unique_ptr<VolumeDoc> volume = loadVolume(fullPath);
  if (fields_.volumeLabel && matcher_.contains(volume->label)) return true;
  if (!fields_.description) return false;
  return matcher_.contains(volume->description) || matcher_.contains(volume->storageLocation);
}

int KeywordCriteria::test(const EntryRecord& entry, bool onDisk, std::string_view walkPath,
                          bool& matched, bool& descend) {
  // Whether the entry's full path exists on disk, and whether it is a volume file. An entry read
  // from a volume file lies inside that file, so its path never exists on disk: the disk flag
  // answers that without asking the file system for each of millions of entries.
  bool exists = false;
  bool volumeFile = false;
  std::string fullPath;
  if (onDisk) {
    nodePath_.assign(walkPath).append("\\").append(entry.name);
    fullPath = doc_.fullPath(nodePath_);
    exists = pathExists(fullPath);
    volumeFile = isVolumePath(fullPath);
  }

  const bool countsAsFolder = entry.isFolder() || exists;
  if ((countsAsFolder ? fields_.folderName : fields_.fileName) &&
      matcher_.containsName(entry.name)) {
    matched = true;
  } else if (fields_.fileComment && !volumeFile && matcher_.contains(entry.comment)) {
    matched = true;
  } else if ((fields_.volumeLabel || fields_.description) && volumeFile &&
             volumeMatches(fullPath)) {
    matched = true;
  }

  if (descend) {
    bool container = entry.isFolder() || (entry.flags & kEntryFlagArchiveStepped) != 0 || onDisk;
    bool entryTests = fields_.fileName || fields_.folderName || fields_.fileComment;
    descend = container && (entryTests || onDisk);
  }
  return 0;
}

}  // namespace velmor
