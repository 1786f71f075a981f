// The one printer of the program: Print Setup chooses it, printing and the preview use it.
#pragma once

class QPrinter;

namespace velmor {

// Created on first use; lives until the application ends.
QPrinter& sharedPrinter();

}  // namespace velmor
