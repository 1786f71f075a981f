// Feeds arbitrary bytes, in pieces of arbitrary sizes, to the FTP listing parser in both styles,
// and checks what the catalogue relies on in every listed entry.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "register/ftp_listing.h"

namespace {

void checkEntries(velmor::FtpListingParser& parser) {
  for (const velmor::FtpListedEntry& e : parser.entries()) {
    if (e.record.name.empty() || e.record.name.size() > 3 * velmor::kMaxNameBytes) std::abort();
    if (e.record.name.find('/') != std::string::npos) std::abort();
    if (e.record.name.find('\0') != std::string::npos) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  // Clocks from 1970 to the end of year 9999: the year of a unix line without one comes from it.
  const int64_t now = fdp.ConsumeIntegralInRange<int64_t>(0, 253402300799);
  const bool mlsd = fdp.ConsumeBool();
  velmor::FtpListingParser parser(
      mlsd ? velmor::FtpListingStyle::Mlsd : velmor::FtpListingStyle::List, now);
  while (fdp.remaining_bytes() > 0) {
    std::string piece = fdp.ConsumeRandomLengthString(512);
    parser.feed(piece);
  }
  parser.finish();
  checkEntries(parser);
  return 0;
}
