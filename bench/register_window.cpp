// Measures a registration the way the window runs it: the Scanning dialog as the progress sink on
// the offscreen platform, draining the event queue while the walk goes on. Prints the run's wall
// and processor seconds, the time spent in the drains, their number and the longest one.
//
// usage: register_window_bench HOME CABINET_NODE PATH [silent]
// With "silent" the same run reports to a sink that shows nothing (the run without the window).
#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <string>

#include "platform/text.h"
#include "register/source_hooks.h"
#include "store/main_doc.h"
#include "ui/register/scan_dialog.h"

using namespace velmor;

namespace {

// The dialog with a stopwatch around each drain.
class TimedScanDialog : public ScanDialog {
public:
  using ScanDialog::ScanDialog;
  qint64 drainNs = 0, longestNs = 0, drains = 0;

protected:
  void drain() override {
    QElapsedTimer t;
    t.start();
    ScanDialog::drain();
    const qint64 ns = t.nsecsElapsed();
    drainNs += ns;
    longestNs = std::max(longestNs, ns);
    ++drains;
  }
};

double processSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const bool silent = argc == 5 && std::string(argv[4]) == "silent";
  if (argc != 4 && !silent) {
    std::fprintf(stderr, "usage: register_window_bench HOME CABINET_NODE PATH [silent]\n");
    return 64;
  }
  initTextLocale();
  MainDoc doc;
  doc.open(toStoredName(argv[1]));
  QWidget frame;
  frame.resize(800, 600);
  frame.show();
  QApplication::processEvents();

  RegistrationRequest request;
  request.path = toStoredName(argv[3]);
  request.kind = kKindLocal;
  RegistrationSetup setup;
  attachSourceHooks(setup);
  Status result;
  std::string name;
  QElapsedTimer wall;
  const double cpu0 = processSeconds();
  wall.start();
  qint64 drainNs = 0, longestNs = 0, drains = 0;
  if (silent) {
    SilentProgressSink progress;
    result = registerIntoCabinet(doc, argv[2], request, progress, setup, name);
  } else {
    TimedScanDialog progress(&frame);
    result = registerIntoCabinet(doc, argv[2], request, progress, setup, name);
    drainNs = progress.drainNs;
    longestNs = progress.longestNs;
    drains = progress.drains;
  }
  const double seconds = double(wall.nsecsElapsed()) / 1e9;
  const int status = static_cast<int>(registrationStatusOf(result));
  std::printf("%.4f %.4f %.4f %lld %.2f %d\n", seconds, processSeconds() - cpu0,
              double(drainNs) / 1e9, static_cast<long long>(drains), double(longestNs) / 1e6,
              status);
  return status == 0 ? 0 : 1;
}
