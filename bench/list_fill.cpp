// Measures the file list: the fill and sort of a folder of 100,000 entries and of 10,000 entries,
// the way the window does it (offscreen), and the longest stretch in which the event loop did not
// run during a fill (the window must keep painting).
//
// usage: list_fill_bench make HOME            writes HOME with the volume \NAME\Bench\Vol, whose
//                                             folders "big" and "small" hold 100,000 and 10,000
//                                             entries
//        list_fill_bench fill HOME NODE RUNS  prints "mean_seconds longest_pause_ms rows"
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "platform/fs.h"
#include "platform/text.h"
#include "store/entry_record.h"
#include "store/main_doc.h"
#include "store/volume_file.h"
#include "ui/browser/folder_view.h"
#include "ui/browser/main_view.h"

using namespace velmor;

namespace {

const char* const kExtensions[] = {".txt", ".jpg", ".dat", ".log", ".c", ".h",
                                   ".png", ".bin", ".mp3", ".pdf", ""};

bool writeFolder(VolumeWriter& writer, const std::string& folder, int count, std::mt19937& rng) {
  std::uniform_int_distribution<int> letter(0, 51), length(4, 18), ext(0, 10), kind(0, 99);
  std::uniform_int_distribution<uint32_t> time(900'000'000u, 1'700'000'000u);
  std::uniform_int_distribution<uint64_t> size(0, 50'000'000);
  for (int i = 1; i <= count; ++i) {
    EntryRecord e;
    int n = length(rng);
    for (int k = 0; k < n; ++k) {
      int l = letter(rng);
      e.name += static_cast<char>(l < 26 ? 'a' + l : 'A' + l - 26);
    }
    e.name += '_';
    e.name += std::to_string(i);
    e.timeWrite = time(rng);
    e.timeCreate = e.timeWrite - 1000;
    e.timeAccess = e.timeWrite + 1000;
    if (kind(rng) < 5) {
      e.attributes = kAttrFolder;
    } else {
      e.name += kExtensions[ext(rng)];
      e.attributes = kAttrArchive;
      e.size = size(rng) >> (kind(rng) % 20);
      e.digest = static_cast<uint32_t>(rng());
    }
    if (!writer.writeEntry(folder, e, static_cast<uint32_t>(i))) return false;
  }
  return true;
}

int make(const std::string& home) {
  std::string cabinet = home + "/Bench";
  if (!createFolder(home) && !isFolder(home)) return 1;
  if (!createFolder(cabinet) && !isFolder(cabinet)) return 1;
  std::string path = cabinet + "/Vol";
  VolumeHeader header;
  header.label = "BENCH";
  header.capacityTotal = 1ull << 40;
  header.capacityFree = 1ull << 39;
  header.dateTime = 1'600'000'000;
  header.computer = "bench";
  header.device = "/srv/bench";
  std::mt19937 rng(20240611);
  VolumeWriter writer;
  if (!createVolumeFile(path) || !writeHeader(path, header).ok() || !writer.open(path, false))
    return 1;
  EntryRecord folder;
  folder.attributes = kAttrFolder;
  folder.name = "big";
  bool ok = writer.writeEntry("", folder, 1);
  folder.name = "small";
  ok = ok && writer.writeEntry("", folder, 2);
  ok = ok && writeFolder(writer, "big", 100'000, rng) && writeFolder(writer, "small", 10'000, rng);
  uint32_t files = writer.fileCount(), folders = writer.folderCount();
  uint64_t bytes = writer.byteCount();
  ok = writer.close() && ok;
  ok = ok &&
       writeTotals(path, files, folders, bytes, header.dateTime + 60, RegistrationStatus::Complete)
           .ok();
  return ok ? 0 : 1;
}

int fill(const std::string& home, const std::string& node, int runs) {
  MainDoc doc;
  doc.open(home);
  MainView tree(doc);
  FolderView list(doc, tree, FolderView::Mode::Files);
  list.resize(1000, 700);
  list.show();
  QCoreApplication::processEvents();

  // A 5 ms timer: the gaps between its ticks during a fill are the stretches without events.
  QElapsedTimer clock;
  clock.start();
  qint64 lastTick = 0, longestPause = 0;
  bool measuring = false;
  QTimer ticker;
  ticker.setInterval(5);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    qint64 now = clock.elapsed();
    if (measuring) longestPause = std::max(longestPause, now - lastTick);
    lastTick = now;
  });
  ticker.start();

  double total = 0;
  for (int run = 0; run <= runs; ++run) {  // run 0 warms the page cache and the icon cache
    QElapsedTimer timer;
    lastTick = clock.elapsed();
    measuring = run > 0;
    timer.start();
    list.fill(node, false);
    QCoreApplication::processEvents();  // the view lays out and paints the sorted rows
    if (run > 0) total += static_cast<double>(timer.nsecsElapsed()) / 1e9;
    if (measuring) longestPause = std::max(longestPause, clock.elapsed() - lastTick);
    measuring = false;
  }
  std::printf("%.6f %lld %d\n", total / runs, static_cast<long long>(longestPause),
              list.rowCount());
  return list.rowCount() > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  initTextLocale();
  if (argc >= 3 && std::string(argv[1]) == "make") return make(argv[2]);
  if (argc >= 5 && std::string(argv[1]) == "fill") {
    QApplication app(argc, argv);
    return fill(argv[2], argv[3], std::max(1, std::atoi(argv[4])));
  }
  std::fprintf(stderr, "usage: list_fill_bench make HOME | fill HOME NODE RUNS\n");
  return 64;
}
