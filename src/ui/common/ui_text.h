// The one door for every text on screen. The English text is the key; the Japanese text comes from
// the translation loaded at start-up. Every window of the program shares the context "Velmor", so a
// text that appears in two windows is translated once.
#pragma once

#include <QCoreApplication>
#include <QString>

// Marks an English text for the translation files where it is only stored (tables of texts);
// pass it through uiText() when it is shown.
#define VELMOR_TEXT(english) QT_TRANSLATE_NOOP("Velmor", english)

namespace velmor {

inline QString uiText(const char* english) { return QCoreApplication::translate("Velmor", english); }

}  // namespace velmor
