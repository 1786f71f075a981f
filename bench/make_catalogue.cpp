// Writes the search benchmark's catalogue: a database folder of VOLUMES volume files of ENTRIES
// entries each, in the catalogue's text format, straight from a seeded generator (no registration,
// so ten million entries take seconds). Five cabinets hold the volumes.
//
// Names are words from a made-up word list (consonant-vowel syllables, so that no list word holds
// the planted words below), joined by "_", " " or "-", with numbers and extensions; 2 % are
// Japanese. Planted for the searches: "holiday" in about 4.7 % of entries, "marmalade" in exactly 5
// names a volume, a comment on 1 % of files of which a third say "taken at the lake", ".flac" on
// 3 % of files, ".mkv" on 1.5 % (a fifth of them over 1 GiB). Files carry CRC-32 digests, 5 % of
// them copies of an earlier file's size and digest (duplicates).
//
// usage: make_catalogue OUT_DB [--volumes N] [--entries N] [--seed N]
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Builds one volume's whole text in memory and writes it to its file in one call, then reuses the
// same writer for the next volume. main seeds a single Random, draws the word list from it and
// hands both to the writer, so the same arguments give the same files, and one draw added or
// removed changes what follows it. write lists the folder tree from the top down: runs appends a
// folder's entries and returns the paths of its new subfolders, which write then fills in turn.
// The pool of sizes and digests is carried from volume to volume.
struct Random {
  uint64_t s;
  uint64_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
  // n must not be 0, as it is the divisor; callers check for an empty range first.
  uint32_t below(uint32_t n) { return static_cast<uint32_t>((next() >> 11) % n); }
  bool chance(uint32_t perTenThousand) { return below(10000) < perTenThousand; }
};

// Without h, l and y no word can contain "holiday" or "marmalade". makeWords draws with the
// literal 13, the number of letters here, so the two must change together.
const char* const kConsonants = "bdfgkmnprstvz";
const char* const kVowels = "aeiou";
const char* const kExtensions[] = {".jpg", ".jpg", ".jpg", ".png", ".txt", ".pdf",
                                   ".mp3", ".mp3", ".doc", ".zip", ".c",   ".h",
                                   ".dat", ".log", ".gif", ".xls", ".bin", ".avi"};
// name draws from this table with the literal 6, so its length has to match.
const char* const kJapanese[] = {"\xE5\x86\x99\xE7\x9C\x9F", "\xE6\x97\x85\xE8\xA1\x8C",
                                 "\xE9\x9F\xB3\xE6\xA5\xBD", "\xE5\x8B\x95\xE7\x94\xBB",
                                 "\xE8\xB3\x87\xE6\x96\x99", "\xE5\xAE\xB6\xE6\x97\x8F"};
// The first and last texts are the same on purpose of weight: two draws in six give it.
const char* const kComments[] = {"taken at the lake",      "backup of the old disk",
                                 "scanned from the album", "copy for the office",
                                 "keep this one",          "taken at the lake"};
const char kSeparators[] = {'_', ' ', '-'};

std::vector<std::string> makeWords(Random& random, size_t count) {
  std::vector<std::string> words;
  for (size_t i = 0; i < count; ++i) {
    std::string w;
    // Two to four syllables, so a word has four to eight letters.
    for (uint32_t n = 2 + random.below(3); n > 0; --n) {
      w.push_back(kConsonants[random.below(13)]);
      w.push_back(kVowels[random.below(5)]);
    }
    if (random.chance(3000)) w[0] = static_cast<char>(w[0] - 32);  // some in capitals
    words.push_back(w);
  }
  return words;
}

// Holds references to the generator and the word list, which must outlive it.
class VolumeWriter {
public:
  VolumeWriter(Random& random, const std::vector<std::string>& words)
      : random_(random), words_(words) {}

  void write(const std::string& path, uint32_t entries, uint32_t volumeNumber) {
    out_.clear();
    left_ = entries;
    // 30 top folders of 30 folders each, each of those holding folders of about ten files.
    const uint32_t top = 30, second = 30,
                   third = std::max<uint32_t>(1, entries / 11 / (top * second));
    // With 200000 entries, third is 200000 / 11 / 900 = 20, so there are 18000 leaves, 18930
    // folders in all and 181070 files.
    const uint32_t leaves = top * second * third;
    const uint32_t folderTotal = top + top * second + leaves;
    const uint32_t files = entries > folderTotal ? entries - folderTotal : 0;
    rareAt_.clear();
    // Positions in the volume's count of files that get the rare word. Without files nothing is
    // drawn, since below(0) would divide by zero.
    for (int i = 0; i < 5 && files; ++i) rareAt_.push_back(random_.below(files));
    fileCounter_ = 0;
    header(volumeNumber, entries, files);
    std::vector<std::string> level1, level2, level3, none;
    runs(std::string(), top, 0, level1);
    // Spreads the remainder: 181070 files over 18000 leaves give 11 files to the first 1070 leaves
    // and 10 to the others.
    uint32_t leaf = 0;
    for (const std::string& a : level1) {
      level2.clear();
      runs(a, second, 0, level2);
      for (const std::string& b : level2) {
        level3.clear();
        runs(b, third, 0, level3);
        for (const std::string& c : level3)
          runs(c, 0, files / leaves + (leaf++ < files % leaves ? 1 : 0), none);
      }
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    // fclose is checked as well because buffered data may fail to reach the disk only then.
    if (!f || std::fwrite(out_.data(), 1, out_.size(), f) != out_.size() || std::fclose(f) != 0) {
      std::perror(path.c_str());
      std::exit(1);
    }
  }

private:
  void header(uint32_t number, uint32_t entries, uint32_t files) {
    char buf[1024];
    // The folder count is entries - files, which also holds when the entries run out before the
    // tree is complete. snprintf cuts at the buffer's size, so added lines must still fit.
    std::snprintf(
        buf, sizeof buf,
        "#v1.1.0...........\r\n\r\n[VOLUME]\r\nlabel=DISK%02u\r\nserial_number=%08x\r\n"
        "file_system_type=ext4\r\nfile_system_flags=00000003\r\ncapacity_total=e8d4a51000\r\n"
        "capacity_free=1000000\r\nsector_size_byte=00000200\r\ncluster_size_byte=00001000\r\n"
        "numberOf_files=%08x\r\nnumberOf_directories=%08x\r\n\r\n"
        "[REGISTER]\r\ndate_time=5f000000\r\ndate_time_finished=5f000100\r\ncomputer=bench\r\n"
        "device=/media/disk%02u\r\ndevice_type=local\r\nsubDirectory_yes=00000001\r\n"
        "digest_type=00000001\r\ncapacity_used_byte=0\r\ncapacity_used_file=%08x\r\n"
        "capacity_used_folder=%08x\r\ndb_version=1.1\r\napp_version=2.11.3\r\n"
        "os_version=Linux,major=6,minor=1,build=0,6.1.0\r\nerror_type=none\r\n\r\n"
        "[ARCHIVE]\r\ntype=\r\n\r\n[DESCRIPTION]\r\nstorage_location=shelf %u\r\n1=bench volume "
        "%u\r\n\r\n",
        number, 0x12340000u + number, files, entries - files, number, files, entries - files,
        number, number);
    out_ += buf;
  }

  void name(std::string& n, bool folder) {
    n.clear();
    const bool rare = !folder && isRare();
    if (random_.chance(200)) {
      n += kJapanese[random_.below(6)];
      n.push_back(kSeparators[random_.below(3)]);
    }
    const uint32_t count = 1 + random_.below(3);
    // The planted word replaces one of the one to three words; UINT32_MAX matches no index and so
    // plants nothing.
    const uint32_t holidayAt = random_.chance(380) ? random_.below(count) : UINT32_MAX;
    for (uint32_t i = 0; i < count; ++i) {
      if (i) n.push_back(kSeparators[random_.below(3)]);
      n += i == holidayAt ? (random_.chance(5000) ? "Holiday" : "holiday")
                          : words_[random_.below(words_.size())];
      // Tied to the first word, which always exists, so the rare word goes in once whatever the
      // word count.
      if (rare && i == 0) n += "_marmalade";
    }
    if (random_.chance(6000)) {
      char digits[16];
      std::snprintf(digits, sizeof digits, "_%04u", random_.below(10000));
      n += digits;
    }
  }

  bool isRare() {
    for (uint32_t at : rareAt_)
      if (at == fileCounter_) return true;
    return false;
  }

  void line(uint32_t number, const std::string& n, uint64_t size, uint32_t time,
            uint32_t attributes, uint32_t digest, const char* comment) {
    char buf[160];
    // The entry number is decimal, the fields after the name hexadecimal: entry 3 of 65536 bytes
    // starts " 3=", then the name, then ":10000:".
    int len = std::snprintf(buf, sizeof buf, " %u=", number);
    out_.append(buf, len);
    out_ += n;
    len = std::snprintf(buf, sizeof buf, ":%" PRIx64 ":%x:%x:%x:%x:%x:0", size, time, time, time,
                        attributes, digest);
    out_.append(buf, len);
    // Eight colons leave seven empty fields between the last 0 and the comment.
    if (comment) {
      out_.append("::::::::");
      out_ += comment;
    }
    out_.append("\r\n");
  }

  // One folder's runs: its folders first, then its files.
  void runs(const std::string& folder, uint32_t folders, uint32_t files,
            std::vector<std::string>& made) {
    std::string n;
    char head[32];
    // left_ counts down over the whole volume and can end a folder early. It is lowered in the
    // loop header so that the continue for folders counts too.
    for (uint32_t i = 1; i <= folders + files && left_; ++i, --left_) {
      // A new heading every 100 entries, carrying the number of its first one: 250 entries get
      // headings ending in 1, 101 and 201.
      if (i % 100 == 1) {
        out_ += "[dir:\\";
        out_ += folder;
        std::snprintf(head, sizeof head, ":%u]\r\n", i);
        out_ += head;
      }
      const uint32_t time = 0x38000000u + random_.below(0x2a000000u);
      if (i <= folders) {
        name(n, true);
        n += '_';
        n += std::to_string(i);  // unique within the folder
        line(i, n, 0, time, 0x10, 0, nullptr);
        made.push_back(folder.empty() ? n : folder + "\\" + n);
        continue;
      }
      name(n, false);
      // Raised after name, because isRare compares the positions with the count of files before
      // this one.
      ++fileCounter_;
      uint64_t size;
      const uint32_t kind = random_.below(10000);
      if (kind < 300) {
        n += ".flac";
        size = 5000000 + random_.below(60000000);
      } else if (kind < 450) {
        n += ".mkv";
        // The 64-bit operand keeps the product from wrapping at 32 bits; sizes run from 1 GiB to
        // just under 5 GiB. The other branch stays below 1000000000 bytes, under 1 GiB.
        size = random_.chance(2000) ? (uint64_t{1} << 30) + uint64_t{random_.below(1u << 30)} * 4
                                    : 100000000 + random_.below(900000000);
      } else {
        n += kExtensions[random_.below(std::size(kExtensions))];
        size = random_.chance(8500) ? random_.below(65536) : random_.below(200000000);
      }
      // A random value, as there are no contents to sum.
      uint32_t digest = static_cast<uint32_t>(random_.next());
      if (random_.chance(500) && !previous_.empty()) {
        // Only size and digest are copied; the file keeps its own name, extension and time, and
        // the pair is not added to the pool again.
        const auto& [s, d] = previous_[random_.below(previous_.size())];
        size = s;
        digest = d;
      } else if (previous_.size() < 4096) {
        // The first 4096 pairs fill the pool; after that a new pair replaces a random old one
        // about once in a hundred, which bounds memory while copies still reach back to earlier
        // volumes.
        previous_.emplace_back(size, digest);
      } else if (random_.chance(100)) {
        previous_[random_.below(previous_.size())] = {size, digest};
      }
      const char* comment =
          random_.chance(110) ? kComments[random_.below(std::size(kComments))] : nullptr;
      line(i, n, size, time, 0x20, digest, comment);
    }
  }

  Random& random_;
  const std::vector<std::string>& words_;
  std::string out_;
  uint32_t left_ = 0, fileCounter_ = 0;
  std::vector<uint32_t> rareAt_;
  std::vector<std::pair<uint64_t, uint32_t>> previous_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_catalogue OUT_DB [--volumes N] [--entries N] [--seed N]\n");
    return 64;
  }
  uint32_t volumes = 50, entries = 200000;
  uint64_t seed = 16;
  for (int i = 2; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--volumes"))
      volumes = static_cast<uint32_t>(std::atoi(argv[i + 1]));
    else if (!std::strcmp(argv[i], "--entries"))
      entries = static_cast<uint32_t>(std::atoi(argv[i + 1]));
    else if (!std::strcmp(argv[i], "--seed"))
      seed = std::strtoull(argv[i + 1], nullptr, 10);
    else {
      std::fprintf(stderr, "make_catalogue: unknown option %s\n", argv[i]);
      return 64;
    }
  }
  const std::filesystem::path db(argv[1]);
  // The product wraps modulo 2^64. Adding 1 gives seed 0 a usable state, since shifts and xors can
  // never leave a state of zero.
  Random random{seed * 0x9E3779B97F4A7C15ull + 1};
  const std::vector<std::string> words = makeWords(random, 4000);
  VolumeWriter writer(random, words);
  for (uint32_t v = 1; v <= volumes; ++v) {
    char cabinet[16], volume[16];
    // Volumes go round the five cabinets: 1 to 5 into Cab1 to Cab5, 6 into Cab1 again.
    std::snprintf(cabinet, sizeof cabinet, "Cab%u", (v - 1) % 5 + 1);
    std::snprintf(volume, sizeof volume, "Vol%02u", v);
    // fopen does not create folders, so the cabinet has to exist before write; one that is already
    // there is no error.
    std::filesystem::create_directories(db / cabinet);
    writer.write((db / cabinet / volume).string(), entries, v);
  }
  return 0;
}
