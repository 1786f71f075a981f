// Feeds arbitrary bytes as a volume file to the section engine and the volume readers, then edits
// it and checks that a value set is the value read back by the engine that read the old file.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

#include "store/section_engine.h"
#include "store/volume_doc.h"
#include "store/volume_file.h"

namespace {

std::string workFolder() {
  // tmpfs keeps the many small rewrites cheap.
  std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string folder = base + "/velmor-fuzz-XXXXXX";
  if (!mkdtemp(folder.data())) std::abort();
  return folder;
}

// Section and key names the engine writes: no blanks, "=", brackets or line breaks.
std::string nameFrom(FuzzedDataProvider& fdp) {
  static const char alphabet[] = "Aa1:\\_.Zz09dir";
  std::string raw = fdp.ConsumeRandomLengthString(10), name;
  for (char c : raw)
    name.push_back(alphabet[static_cast<unsigned char>(c) % (sizeof alphabet - 1)]);
  return name.empty() ? "S" : name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = workFolder();
  const std::string path = folder + "/vol";
  FuzzedDataProvider fdp(data, size);
  const std::string section = nameFrom(fdp), key = nameFrom(fdp);
  const std::string value = fdp.ConsumeRandomLengthString(40);
  const uint16_t stretchAt = fdp.ConsumeIntegral<uint16_t>();
  const uint8_t stretch = fdp.ConsumeIntegral<uint8_t>();
  const char stretchByte = fdp.ConsumeIntegral<char>();
  const uint8_t ops = fdp.ConsumeIntegral<uint8_t>();
  const size_t maxBytes = fdp.ConsumeIntegralInRange<size_t>(0, 4000);
  std::string text = fdp.ConsumeRemainingBytesAsString();
  // Lines past the 100000-byte line buffer, which short inputs never reach.
  if (stretch >= 250)
    text.insert(stretchAt % (text.size() + 1), size_t(stretch - 240) * 12000, stretchByte);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  velmor::SectionEngine engine;  // new for each input: the file was rewritten in place

  std::string got;
  engine.getValue(section, key, "", got, path, maxBytes);
  if (maxBytes > 0 && got.size() >= maxBytes) std::abort();
  for (int n = 1; n <= 3; ++n) engine.getValue("dir:\\:1", std::to_string(n), "", got, path);
  size_t listed = 0;
  velmor::enumerateFolder(engine, path, "\\",
                          [&](const velmor::EntryRecord&, bool) { return ++listed > 500; });
  velmor::VolumeDoc doc;
  doc.readHeader(path);
  velmor::isVolumeFile(path);

  if (ops & 1) {
    if (!velmor::setValue(section, key, value, path).ok()) std::abort();
    std::string written = value.substr(0, value.find_first_of(std::string("\r\n\x1A\0", 4)));
    engine.getValue(section, key, "<absent>", got, path, 1000);
    if (got != written) std::abort();
  } else if (ops & 2) {
    if (!velmor::setValue(section, key, std::nullopt, path).ok()) std::abort();
  }
  if (ops & 4) static_cast<void>(velmor::setEntryComment(path, "\\" + key, value));
  if (ops & 8) static_cast<void>(velmor::writeDescription(path, value, value));
  return 0;
}
