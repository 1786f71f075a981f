// The compare line printer of velmor-cli.
#include "cli/compare_lines.h"

#include <cstdio>

#include "cli/cli.h"
#include "platform/interrupt.h"
#include "platform/terminal.h"

namespace velmor::cli {

CompareLinePrinter::CompareLinePrinter(bool differencesOnly)
    : differencesOnly_(differencesOnly), terminal_(isTerminal(2)) {
  installInterruptFlag();
}

CompareLinePrinter::~CompareLinePrinter() { clearStatus(); }

std::string CompareLinePrinter::lineOf(const CompareRow& row) {
  std::string line = judgementText(row.judgement);
  line += '\t';
  line += sizeVerdictText(row.sizeVerdict);
  line += '\t';
  line += timeVerdictText(row.timeVerdict);
  line += '\t';
  line += attributeVerdictText(row.attributeVerdict);
  line += '\t';
  line += CompareResults::pathOf(row);
  return line;
}

void CompareLinePrinter::placeRow(const CompareRow& row) {
  const bool identical = row.judgement == kJudgeIdentical;
  if (!identical) different_ = true;
  if (identical && differencesOnly_) return;
  clearStatus();
  printLine(lineOf(row));
}

void CompareLinePrinter::showProgressPath(std::string_view folder, std::string_view name) {
  if (!terminal_) return;
  status_.assign(folder);
  if (!name.empty()) {
    if (!status_.empty()) status_ += '\\';
    status_ += name;
  }
}

void CompareLinePrinter::showStatus(const char* text) {
  clearStatus();
  if (std::string_view(text) == kTextStopped) message(text);
}

void CompareLinePrinter::showInvalidSide() { message(kTextInvalidSide); }

bool CompareLinePrinter::stopRequested() const { return interruptRequested(); }

void CompareLinePrinter::drain() {
  if (!terminal_) return;
  std::string shown = printableName(status_);
  if (shown.size() > 78) shown = "..." + shown.substr(shown.size() - 75);
  std::fprintf(stderr, "\r%-78s", shown.c_str());
  std::fflush(stderr);
  drawn_ = true;
}

void CompareLinePrinter::clearStatus() {
  if (!drawn_) return;
  std::fprintf(stderr, "\r%78s\r", "");
  std::fflush(stderr);
  drawn_ = false;
}

}  // namespace velmor::cli
