#include "ui/common/printer.h"

#include <QCoreApplication>
#include <QPrinter>

namespace velmor {

namespace {
QPrinter* printer = nullptr;
void deletePrinter() {
  delete printer;
  printer = nullptr;
}
}  // namespace

QPrinter& sharedPrinter() {
  if (!printer) {
    printer = new QPrinter(QPrinter::HighResolution);
    // Freed with the application, before the platform's print support goes.
    qAddPostRoutine(deletePrinter);
  }
  return *printer;
}

}  // namespace velmor
