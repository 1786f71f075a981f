// What each side of a comparison lists: a node of the database (the whole database, a cabinet, a
// volume or a folder inside one), a folder on disk, or an archive file on disk read as a folder.
// A side lists one folder at a time, given by its path relative to the side's own folder.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "store/volume_doc.h"

namespace velmor {

class MainDoc;

enum CompareSideIndex : int { kLeftSide = 0, kRightSide = 1 };

// One side as the compare window gives it.
struct CompareSide {
  bool database = false;  // "DB" selected: path is a node path ("\DATABASE\Cabinet\Disk 01")
  std::string path;       // stored form; a device path is absolute with "/" separators
};

class CompareSource {
public:
  virtual ~CompareSource() = default;
  // Lists the folder at `relative` (stored names joined by "\", empty for the side's own folder)
  // in the source's order, passing every entry but "." and ".."; a non-zero answer of `each` stops
  // the listing and is returned, else 0. A folder that cannot be read lists nothing.
  virtual int list(const std::string& relative, const EntryCallback& each) = 0;
  // The path on disk of the file `name` in the folder at `relative`, for a content check; empty
  // when the side's files are not files on disk (a database node, an archive's members).
  virtual std::string filePath(const std::string& relative, std::string_view name) const = 0;
  // A database side keeps its files' digests; the others are devices.
  virtual bool isDatabase() const { return false; }
};

// Opens a side. A database side needs `doc` (kept alive by the caller while the source is used)
// and is always valid: a node that names nothing lists nothing. A device side is a folder, or an
// existing file that an archive reader accepts; null for anything else (no such path, a file no
// archive reader takes).
std::unique_ptr<CompareSource> openCompareSource(const CompareSide& side, const MainDoc* doc);

// Whether the volume holding a database side's node was registered with file digests; false for
// a node that lies in no volume (the database, a cabinet) or names nothing.
bool databaseSideHasDigests(const MainDoc& doc, const std::string& nodePath);

// The right side the compare window starts with for a node: when the node lies in a volume whose
// header names its registration device, that device path joined with the node's folder inside the
// volume ("/media/disk" and "\Photos\2003" give "/media/disk/Photos/2003"); otherwise empty.
std::string deviceSideFor(const MainDoc& doc, const std::string& nodePath);

// side path + relative, with one "\" between them (none when either is empty or the path ends
// with one).
std::string joinNodePath(std::string_view path, std::string_view relative);

}  // namespace velmor
