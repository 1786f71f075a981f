// The button row every dialog of the program ends with: "&OK" (default), "&Cancel" and "&Help",
// the last opening the dialog's page of the manual.
#pragma once

#include <QDialogButtonBox>

class QDialog;

namespace velmor {

// Gives the dialog a dialog's frame (setDialogFrame), builds the row, connects OK and Cancel to
// accept and reject and Help to `helpPage`. Object names: ok_1, cancel_2, help_9.
QDialogButtonBox* makeDialogButtons(QDialog* dialog, const char* helpPage);

}  // namespace velmor
