// Measures the Find window's walk the way a user runs it (offscreen): the window with its keyword
// pane, result list and repaints, timed from the Search button to the end of the run, and the
// moment the first hits reached the list.
//
// usage: find_window_bench HOME NODE KEYWORD RUNS   prints "mean_seconds first_rows_seconds hits"
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/text.h"
#include "store/main_doc.h"
#include "ui/tools/find_window.h"
#include "ui/tools/search_result_model.h"

using namespace velmor;

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: find_window_bench HOME NODE KEYWORD RUNS\n");
    return 64;
  }
  initTextLocale();
  QApplication app(argc, argv);
  MainDoc doc;
  doc.open(toStoredName(argv[1]));
  int runs = std::max(1, std::atoi(argv[4]));
  FindWindow* window = FindWindow::openFor(nullptr, doc, nullptr, argv[2]);
  window->findChild<QComboBox*>("keyword_1166")->setEditText(QString::fromUtf8(argv[3]));

  QElapsedTimer clock;
  qint64 firstRows = -1;
  QObject::connect(window->results(), &QAbstractItemModel::rowsInserted, [&] {
    if (firstRows < 0) firstRows = clock.nsecsElapsed();
  });
  window->search();  // warm-up
  double total = 0, first = 0;
  for (int r = 0; r < runs; ++r) {
    firstRows = -1;
    clock.start();
    window->search();
    total += static_cast<double>(clock.nsecsElapsed()) / 1e9;
    first += firstRows < 0 ? 0 : static_cast<double>(firstRows) / 1e9;
  }
  std::printf("%.4f %.4f %d\n", total / runs, first / runs, window->results()->rowCount());
  delete window;
  return 0;
}
