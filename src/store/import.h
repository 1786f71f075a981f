// Import of volume files from elsewhere into a cabinet: each recognised volume file is copied under
// a free name (its own name, then name_2, name_3 ...); anything else is reported and skipped. The
// database's own files are never changed except by the new copies.
#pragma once

#include <string>
#include <vector>

namespace velmor {

class MainDoc;

inline constexpr const char kTextNotDatabase[] = "This file is not a database. Skipped.";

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
};

// The first of base, base_2, base_3 ... that no child of the cabinet carries (letter case
// ignored); base is the source's file name with its extension.
std::string freeImportName(const MainDoc& doc, const std::string& cabinetNodePath,
                           const std::string& sourcePath);

// Copies one volume file (full path, stored form) into the cabinet under a free name, never
// overwriting. Returns the name given; *copied tells whether the copy succeeded.
std::string importVolumeFile(const MainDoc& doc, const std::string& cabinetNodePath,
                             const std::string& sourcePath, bool* copied = nullptr);

// Imports the files in order, skipping (and reporting) those that are not volume files. Returns
// the name of the last volume imported, empty when none was.
std::string importVolumeFiles(const MainDoc& doc, const std::string& cabinetNodePath,
                              const std::vector<std::string>& sourcePaths, ImportReporter& reporter);

}  // namespace velmor
