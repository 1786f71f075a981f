// Import of volume files into a cabinet.
#include "store/import.h"

#include "platform/block_file.h"
#include "platform/fs.h"
#include "platform/mapped_file.h"
#include "platform/text.h"
#include "platform/write_lock.h"
#include "store/catalogue_events.h"
#include "store/main_doc.h"
#include "store/volume_file.h"
#include "store/windows_volume.h"

namespace velmor {

namespace {

// Writes the CP932 volume file `source` converted as a new file at target, never replacing one:
// written beside it under a scratch name first, so that a failure leaves no half-written volume in
// the cabinet. False with conversion.kind telling it when the file is no CP932 one.
bool writeConvertedFile(const std::string& target, std::string_view source,
                        WindowsVolumeConversion& conversion) {
  std::string temp;
  BlockWriter out;
  bool created = false;
  // The scratch file is made at the first block: a file that is no CP932 one makes none.
  conversion = convertWindowsVolume(source, [&](std::string_view block) {
    if (!created) {
      if (!createScratchFile(target, temp)) return false;
      created = true;
      if (!out.create(temp)) return false;
    }
    return out.write(block);
  });
  if (!created) return false;
  bool ok = !conversion.stopped;
  if (ok && conversion.offsetAt != WindowsVolumeConversion::kNoOffset)
    ok = out.writeAt(conversion.offsetAt, conversion.offsetDigits);
  // On the disk before it has its name: a crash must not leave an empty volume in the cabinet.
  ok = ok && out.syncData();
  ok = out.close() && ok;
  if (ok) ok = movePath(temp, target, /*noReplace=*/true);
  if (!ok) removeFile(temp);
  return ok;
}

}  // namespace

std::string freeImportName(const MainDoc& doc, const std::string& cabinetNodePath,
                           const std::string& sourcePath) {
  size_t cut = sourcePath.find_last_of('/');
  std::string base = cut == std::string::npos ? sourcePath : sourcePath.substr(cut + 1);
  std::string name = base;
  for (int n = 2; doc.exists(cabinetNodePath, name); ++n) name = base + "_" + std::to_string(n);
  return name;
}

ImportedVolume importVolume(const MainDoc& doc, const std::string& cabinetNodePath,
                            const std::string& sourcePath) {
  // The copy is written beside its name and renamed into place whole; a rename or move of the
  // cabinet waits for it.
  WriteLock cabinet;
  cabinet.lockFolder(doc.fullPath(cabinetNodePath), /*exclusive=*/false);
  ImportedVolume result;
  result.name = freeImportName(doc, cabinetNodePath, sourcePath);
  const std::string target = doc.fullPath(cabinetNodePath) + "/" + result.name;
  {
    StampedFile source;
    const char* bytes = source.open(sourcePath) ? source.map() : nullptr;
    if (bytes || (source.isOpen() && source.size() == 0)) {
      WindowsVolumeConversion conversion;
      result.copied = writeConvertedFile(target, std::string_view(bytes, bytes ? source.size() : 0),
                                         conversion);
      result.converted = conversion.kind == VolumeTextKind::Cp932;
      result.unknownText = conversion.kind == VolumeTextKind::Unknown;
      result.unmappable = conversion.unmappable;
    }
  }
  if (!result.converted) result.copied = copyFile(sourcePath, target, /*noReplace=*/true);
  if (result.copied) catalogueChanged(target);
  return result;
}

std::string importVolumeFile(const MainDoc& doc, const std::string& cabinetNodePath,
                             const std::string& sourcePath, bool* copied) {
  ImportedVolume result = importVolume(doc, cabinetNodePath, sourcePath);
  if (copied) *copied = result.copied;
  return result.name;
}

std::string importVolumeFiles(const MainDoc& doc, const std::string& cabinetNodePath,
                              const std::vector<std::string>& sourcePaths,
                              ImportReporter& reporter) {
  std::string last;
  for (const std::string& source : sourcePaths) {
    if (!isVolumeFile(source)) {
      reporter.showError(std::string(kTextNotDatabase) + "\n\n" + toRealName(source));
      continue;
    }
    ImportedVolume result = importVolume(doc, cabinetNodePath, source);
    if (!result.copied) {
      reporter.copyFailed(source, result.name);
      continue;
    }
    last = result.name;
    if (result.unknownText)
      reporter.showWarning(std::string(kTextUnknownEncoding) + "\n\n" + toRealName(source));
    if (result.converted) reporter.converted(source, result.name, result.unmappable);
    reporter.imported(source, result.name);
  }
  return last;
}

namespace {

// A folder name of a database copied from Windows: raw CP932 bytes (from an archive, a FAT disk
// mounted without a code page) become UTF-8; a UTF-8 name stays.
std::string cabinetNameOf(const std::string& storedName, uint64_t& unmappable) {
  std::string real = toRealName(storedName);
  if (classifyVolumeText(real) != VolumeTextKind::Cp932) return storedName;
  std::string converted;
  unmappable += appendCp932AsUtf8(real, true, converted);
  return converted;
}

void importFolder(MainDoc& doc, const std::string& cabinetNodePath, const std::string& folderPath,
                  ImportReporter& reporter, WindowsDatabaseSummary& summary, int depth) {
  struct Child {
    std::string name;
    bool folder;
  };
  std::vector<Child> children;
  {
    FolderReader reader;
    if (!reader.open(folderPath)) return;
    EntryRecord entry;
    EntryKind kind;
    while (reader.next(entry, kind)) {
      if (kind.link || isReplacementLeftover(entry.name)) continue;
      if (entry.isFolder())
        children.push_back({entry.name, true});
      else if (kind.regular)
        children.push_back({entry.name, false});
    }
  }
  for (const Child& child : children) {
    const std::string path = folderPath + "/" + child.name;
    if (child.folder) {
      // Cabinets nest; a folder tree deeper than any catalogue is no database.
      if (depth >= 64) continue;
      const std::string name = cabinetNameOf(child.name, summary.unmappable);
      if (!doc.exists(cabinetNodePath, name) && !doc.createCabinet(cabinetNodePath, name).ok()) {
        ++summary.failed;
        reporter.copyFailed(path, name);
        continue;
      }
      ++summary.cabinets;
      importFolder(doc, cabinetNodePath + "\\" + name, path, reporter, summary, depth + 1);
      continue;
    }
    if (!isVolumeFile(path)) {
      ++summary.skipped;
      reporter.showError(std::string(kTextNotDatabase) + "\n\n" + toRealName(path));
      continue;
    }
    ImportedVolume result = importVolume(doc, cabinetNodePath, path);
    if (!result.copied) {
      ++summary.failed;
      reporter.copyFailed(path, result.name);
      continue;
    }
    ++summary.volumes;
    if (result.converted) {
      ++summary.converted;
      summary.unmappable += result.unmappable;
      reporter.converted(path, result.name, result.unmappable);
    }
    if (result.unknownText) {
      ++summary.unknownText;
      reporter.showWarning(std::string(kTextUnknownEncoding) + "\n\n" + toRealName(path));
    }
    reporter.imported(path, cabinetNodePath + "\\" + result.name);
  }
}

}  // namespace

WindowsDatabaseSummary importWindowsDatabase(MainDoc& doc, const std::string& cabinetNodePath,
                                             const std::string& folderPath,
                                             ImportReporter& reporter) {
  WindowsDatabaseSummary summary;
  importFolder(doc, cabinetNodePath, folderPath, reporter, summary, 0);
  return summary;
}

}  // namespace velmor
