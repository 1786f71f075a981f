// The New One Register dialog, where the user names the location of a new volume and its options,
// and the FTP Account dialog it asks for an ftp:// location. OK runs the request check; a refusal
// keeps the dialog open with the path selected.
#pragma once

#include <QDialog>

#include "register/check_request.h"
#include "register/registration.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace velmor {

class HistoryCombo;

// The account of an FTP location: both fields start empty and nothing is remembered.
class FtpAccountDialog : public QDialog {
  Q_OBJECT
public:
  explicit FtpAccountDialog(QWidget* parent = nullptr);
  QString user() const;
  QString password() const;

private:
  QComboBox* user_ = nullptr;
  QLineEdit* password_ = nullptr;
};

// What the request check asks of a window: its refusals in a message box with the stop icon over
// `owner` (with the program's name as caption when there is none), the account in FtpAccountDialog.
class WindowRequestAsker : public RequestAsker {
public:
  explicit WindowRequestAsker(QWidget* owner) : owner_(owner) {}
  void showRefusal(const std::string& message) override;
  bool askFtpAccount(std::string& user, std::string& password) override;

private:
  QWidget* owner_;
};

// A typed location in the request's form: an FTP location as typed, a node path (leading
// backslash) in stored form (the check refuses it), anything else a path on disk made absolute
// against the current folder, in stored form. Leading white space is removed first.
std::string requestPathOf(const QString& typed);

class NewRegisterDialog : public QDialog {
  Q_OBJECT
public:
  // request.path, when not empty, is the path to offer (a dropped file or folder); otherwise the
  // last path registered, else the first removable medium. The options come from the profile.
  // request must outlive the dialog; it holds the confirmed request after exec() answers Accepted.
  explicit NewRegisterDialog(RegistrationRequest& request, QWidget* parent = nullptr);

  // Checks the request; closes only when the check accepts it, and then remembers the path and the
  // options.
  void accept() override;

private:
  void browse();

  RegistrationRequest& request_;
  HistoryCombo* path_ = nullptr;
  QCheckBox* subfolders_ = nullptr;
  QCheckBox* stepInto_ = nullptr;
  QCheckBox* selfExtracting_ = nullptr;
  QCheckBox* digest_ = nullptr;
  QCheckBox* image_ = nullptr;
};

}  // namespace velmor
