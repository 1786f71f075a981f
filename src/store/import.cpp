// Import of volume files into a cabinet.
#include "store/import.h"

#include "platform/fs.h"
#include "platform/text.h"
#include "platform/write_lock.h"
#include "store/catalogue_events.h"
#include "store/main_doc.h"
#include "store/section_engine.h"
#include "store/volume_file.h"

namespace velmor {

std::string freeImportName(const MainDoc& doc, const std::string& cabinetNodePath,
                           const std::string& sourcePath) {
  size_t cut = sourcePath.find_last_of('/');
  std::string base = cut == std::string::npos ? sourcePath : sourcePath.substr(cut + 1);
  std::string name = base;
  for (int n = 2; doc.exists(cabinetNodePath, name); ++n) name = base + "_" + std::to_string(n);
  return name;
}

std::string importVolumeFile(const MainDoc& doc, const std::string& cabinetNodePath,
                             const std::string& sourcePath, bool* copied) {
  // The copy is written beside its name and renamed into place whole; a rename or move of the
  // cabinet waits for it.
  WriteLock cabinet;
  cabinet.lockFolder(doc.fullPath(cabinetNodePath), /*exclusive=*/false);
  std::string name = freeImportName(doc, cabinetNodePath, sourcePath);
  releaseFile(sourcePath);
  bool ok = copyFile(sourcePath, doc.fullPath(cabinetNodePath) + "/" + name, /*noReplace=*/true);
  if (ok) catalogueChanged(doc.fullPath(cabinetNodePath) + "/" + name);
  if (copied) *copied = ok;
  return name;
}

std::string importVolumeFiles(const MainDoc& doc, const std::string& cabinetNodePath,
                              const std::vector<std::string>& sourcePaths, ImportReporter& reporter) {
  std::string last;
  for (const std::string& source : sourcePaths) {
    if (!isVolumeFile(source)) {
      reporter.showError(std::string(kTextNotDatabase) + "\n\n" + toRealName(source));
      continue;
    }
    bool copied = false;
    std::string name = importVolumeFile(doc, cabinetNodePath, source, &copied);
    if (copied) {
      last = name;
      reporter.imported(source, name);
    } else {
      reporter.copyFailed(source, name);
    }
  }
  return last;
}

}  // namespace velmor
