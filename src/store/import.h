// Import of volume files from elsewhere into a cabinet: each recognised volume file is copied under
// a free name (its own name, then name_2, name_3 ...); anything else is reported and skipped. The
// database's own files are never changed except by the new copies.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmor {

class MainDoc;

inline constexpr const char kTextNotDatabase[] = "This file is not a database. Skipped.";
// A volume file that is neither UTF-8 nor the Windows code page: copied unchanged, with this
// warning, an empty line and the path.
inline constexpr const char kTextUnknownEncoding[] =
    "This file is neither UTF-8 nor in the Japanese Windows code page (CP932). Imported as it is.";

// What an import tells its caller: the window shows message boxes, velmor-cli prints.
class ImportReporter {
public:
  virtual ~ImportReporter() = default;
  // A file that is not a volume file: "This file is not a database. Skipped.", an empty line and
  // the path (real name), shown with the error icon.
  virtual void showError(const std::string& text) = 0;
  // A volume file copied under `name` (stored form).
  virtual void imported(const std::string& sourcePath, const std::string& name) {}
  // A copy that failed (the name was taken meanwhile, the cabinet is read-only). The program
  // itself stays silent here; velmor-cli reports it.
  virtual void copyFailed(const std::string& sourcePath, const std::string& name) {}
  // A volume file written on Windows, imported as its UTF-8 copy; unmappable counts the byte
  // sequences kept as "|xx" escapes.
  virtual void converted(const std::string& sourcePath, const std::string& name,
                         uint64_t unmappable) {}
  // kTextUnknownEncoding, an empty line and the path (real name); the file was still imported.
  virtual void showWarning(const std::string& text) {}
};

// How one file was imported.
struct ImportedVolume {
  std::string name;          // the name given (stored form)
  bool copied = false;       // the copy is in the cabinet
  bool converted = false;    // written on Windows: its UTF-8 copy was written
  bool unknownText = false;  // neither UTF-8 nor CP932: copied as it is
  uint64_t unmappable = 0;   // of a converted file: sequences kept as "|xx"
};

// The first of base, base_2, base_3 ... that no child of the cabinet carries (letter case
// ignored); base is the source's file name with its extension.
std::string freeImportName(const MainDoc& doc, const std::string& cabinetNodePath,
                           const std::string& sourcePath);

// Copies one volume file (full path, stored form) into the cabinet under a free name, never
// overwriting; a file written on Windows in CP932 is written as its UTF-8 copy (windows_volume.h).
// Returns the name given; *copied tells whether the copy succeeded.
std::string importVolumeFile(const MainDoc& doc, const std::string& cabinetNodePath,
                             const std::string& sourcePath, bool* copied = nullptr);
ImportedVolume importVolume(const MainDoc& doc, const std::string& cabinetNodePath,
                            const std::string& sourcePath);

// Imports the files in order, skipping (and reporting) those that are not volume files. Returns
// the name of the last volume imported, empty when none was.
std::string importVolumeFiles(const MainDoc& doc, const std::string& cabinetNodePath,
                              const std::vector<std::string>& sourcePaths,
                              ImportReporter& reporter);

// What the import of a whole database folder did.
struct WindowsDatabaseSummary {
  uint64_t cabinets = 0;     // cabinet folders made or met below the target
  uint64_t volumes = 0;      // volume files imported
  uint64_t converted = 0;    // of them, converted from CP932
  uint64_t unknownText = 0;  // of them, neither UTF-8 nor CP932 (copied as they were)
  uint64_t unmappable = 0;   // sequences kept as "|xx" in all converted files and folder names
  uint64_t skipped = 0;      // files that are not volume files
  uint64_t failed = 0;       // copies or cabinets that could not be made
};

// Imports a database folder written on Windows (stored form): its files that are volume files into
// the cabinet, its sub-folders as cabinets below it (names in CP932 converted; a cabinet that
// exists already is filled), depth first. Files that are not volume files are counted and told
// to reporter.showError; reporter.imported gets the new volume's node path.
WindowsDatabaseSummary importWindowsDatabase(MainDoc& doc, const std::string& cabinetNodePath,
                                             const std::string& folderPath,
                                             ImportReporter& reporter);

}  // namespace velmor
