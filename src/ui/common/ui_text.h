// The one door for every text on screen. The English text is the key; the Japanese text comes from
// the translation loaded at start-up. Every window of the program shares the context "Velmor", so a
// text that appears in two windows is translated once.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <string>

// Marks an English text for the translation files where it is only stored (tables of texts);
// pass it through uiText() when it is shown.
#define VELMOR_TEXT(english) QT_TRANSLATE_NOOP("Velmor", english)

namespace velmor {

inline QString uiText(const char* english) {
  return QCoreApplication::translate("Velmor", english);
}

// The language chosen at start-up (app/startup.h): Japanese when the user's locale is Japanese and
// the command line has no "-e". The manual's language folder and the product web page follow it.
bool uiJapanese();

// Stored-form names from the catalogue shown as real names, and typed text taken back.
QString realNameText(const std::string& storedName);
std::string storedNameOf(const QString& realName);

}  // namespace velmor
