// velmor-cli ls and info: the children of a node and the header of a volume.
#include <cinttypes>
#include <cstdio>

#include "cli/cli.h"
#include "store/volume_doc.h"
#include "store/write_outcome.h"
#include "store/volume_file.h"

namespace velmor::cli {

namespace {

// Prints catalogue contents as plain lines that scripts can split. Both commands parse their
// arguments, resolve the node through the shared lookup helpers and return a failed status once a
// message has been printed. A listing streams each child straight from the enumeration, while the
// header view loads the whole volume and writes "name: value" lines. Text from the catalogue is
// escaped on the way out, so one record or value stays on one line.
constexpr const char kNotVolumeMark[] = "(not a volume)";

// name, size, update time, attributes, digest, comment: one child a line, tab-separated.
std::string listingLine(const EntryRecord& entry) {
  // Used twice. The longer case is a 64-bit size of up to 20 digits between two tabs, which fits
  // well.
  char numbers[96];
  std::string line = printableName(entry.name);
  std::snprintf(numbers, sizeof numbers, "\t%" PRIu64 "\t", entry.size);
  line += numbers;
  line += formatLocalTime(entry.timeWrite);
  std::snprintf(numbers, sizeof numbers, "\t%x\t%08x\t", entry.attributes, entry.digest);
  line += numbers;
  line += printableText(entry.comment);
  // A file in a cabinet that is no volume (a fifo, a link to a device): listed, never opened.
  if (entry.flags & kEntryFlagNotVolume) line += kNotVolumeMark;
  return line;
}

// Declared ahead because each Command needs its function's address, while the function needs its
// Command for the usage text.
Status runLs(Context& context, const std::vector<std::string>& args);
Status runInfo(Context& context, const std::vector<std::string>& args);

const Command kLs{"ls", "NODE", 10, runLs};
const Command kInfo{"info", "VOLUME", 20, runInfo};
// The registrars stand below the commands they copy: statics of one file are initialised in order,
// so the reverse could register an empty command.
CommandRegistrar registerLs(kLs);
CommandRegistrar registerInfo(kInfo);

Status runLs(Context& context, const std::vector<std::string>& args) {
  ParsedArgs parsed;
  std::string error;
  if (!parseArgs(args, {}, 1, 1, parsed, error)) return usageError(kLs, error);
  std::string node;
  NodeLocation where;
  if (!existingNode(context, parsed.positional[0], node, where)) return Status::failed();
  // existingNode accepts a file that is no volume, so it is turned away here, before the
  // enumeration would have to read it.
  if (where.isVolume() && !isVolumePath(where.diskPath)) {
    message("This is not a volume.");
    return Status::failed();
  }
  context.doc().enumerateChildren(node, [](const EntryRecord& entry, bool) {
    printLine(listingLine(entry));
    return 0;
  });
  return Status::done();
}

// Escapes control bytes, so a label holding a line break prints "|0a" and cannot pass for another
// field.
void field(const char* name, const std::string& value) {
  printLine(std::string(name) + ": " + printableText(value));
}

void field(const char* name, uint64_t value) {
  printLine(std::string(name) + ": " + std::to_string(value));
}

Status runInfo(Context& context, const std::vector<std::string>& args) {
  ParsedArgs parsed;
  std::string error;
  if (!parseArgs(args, {}, 1, 1, parsed, error)) return usageError(kInfo, error);
  std::string node;
  NodeLocation where;
  if (!existingVolume(context, parsed.positional[0], node, where)) return Status::failed();
  // existingVolume has already made sure that this path is a regular file.
  std::unique_ptr<VolumeDoc> volume = loadVolume(where.diskPath);
  const VolumeDoc& v = *volume;
  field("label", v.label);
  field("serial", v.serial);
  field("file_system", v.fileSystem);
  field("file_system_flags", v.fileSystemFlags);
  field("total", v.totalText);
  field("free", v.freeText);
  field("used", v.usedText);
  field("files", v.filesText);
  field("folders", v.foldersText);
  field("sector_size", v.sectorSize);
  field("cluster_size", v.clusterSize);
  field("registered", v.registered);
  field("computer", v.computer);
  field("device", v.device);
  field("device_type", v.deviceType);
  field("sub_folders", v.subFolders);
  field("digest_type", v.digestType);
  field("used_bytes", v.usedBytes);
  field("used_files", v.usedFiles);
  field("used_folders", v.usedFolders);
  // An unfinished registration is shown as a word, the other states as their number.
  if (v.errorType == RegistrationStatus::Unfinished)
    field("error_type", std::string("unfinished"));
  else
    field("error_type", static_cast<uint64_t>(v.errorType));
  field("archive_type", static_cast<uint64_t>(v.archiveType));
  field("compress_type", static_cast<uint64_t>(v.compressType));
  field("medium_type", static_cast<uint64_t>(v.mediumType));
  field("archive_offset", v.archiveOffset);
  field("archive_size", v.archiveSize);
  char checksum[16];
  std::snprintf(checksum, sizeof checksum, "%08x", v.archiveChecksum);
  field("archive_checksum", std::string(checksum));
  field("storage_location", v.storageLocation);
  // The description holds lines each followed by CR LF: one output line per stored line.
  std::string_view rest = v.description;
  // For "a\r\n\r\nb\r\n" this prints a, an empty description and b, then stops as nothing is left.
  // A last line without its CR LF is still printed. The views point into the description, which
  // volume keeps alive.
  while (!rest.empty()) {
    size_t end = rest.find("\r\n");
    std::string_view line = rest.substr(0, end);
    field("description", std::string(line));
    // The missing line end needs its own case: npos + 2 wraps round to 1, and the loop would go on
    // from the second character.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
  }
  return Status::done();
}

}  // namespace

}  // namespace velmor::cli
