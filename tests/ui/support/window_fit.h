// Checks a window the way a reader of both languages would look at it: every text shown in a label,
// a button, a check box, a read-only field, a group box title, a closed drop-down list or a list
// header must fit the room its widget has. And saves pictures of windows for a person to look at.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace velmor::test {

// One line per text that does not fit: "<window>/<objectName or class>: <text> (needs N, has M)".
// Hidden widgets and empty texts are passed over.
QStringList cutTexts(QWidget* window);

// Saves window->grab() as <VELMOR_SCREENSHOT_DIR>/<name>.png; does nothing without the variable.
void saveScreenshot(QWidget* window, const QString& name);

}  // namespace velmor::test
