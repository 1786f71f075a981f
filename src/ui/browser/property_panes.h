// The property panes: the volume pane (every header value of a volume plus its storage location and
// description), the narrow volume pane (the two notes only) and the file pane (size, attributes,
// times and the comment of one entry). The notes are edited in an Edit / Save / Cancel mode and
// written to the volume file at once.
#pragma once

#include <QWidget>

#include <functional>
#include <string>

#include "store/entry_record.h"
#include "store/volume_doc.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace velmor {

class MainDoc;

// The arrangements of the volume pane: one column of fields (Type 1), a compact form (Type 1B and
// Type 3) and the wide form of the property bar (Type 2).
enum class VolumePaneLayout { Tall, Compact, Wide };

// Edit / Save / Cancel and the read-only state of the note fields, shared by the three panes.
class NotePaneBase : public QWidget {
  Q_OBJECT

public:
  bool inEditMode() const { return editing_; }

protected:
  explicit NotePaneBase(QWidget* parent);
  // Builds the three buttons (objectNames edit_1, save_6, cancel_2) into a row widget.
  QWidget* makeButtons();
  void setEditMode(bool on);
  virtual void setNotesWritable(bool writable) = 0;
  virtual void onEdit() = 0;
  virtual void onSave() = 0;
  virtual void onCancel() = 0;

  QPushButton* edit_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* cancel_ = nullptr;
  bool editing_ = false;
};

class VolumePane : public NotePaneBase {
  Q_OBJECT

public:
  // showEditPart false cuts the pane at its separator line (Type 3: the property bar has the
  // notes).
  VolumePane(VolumePaneLayout layout, bool showEditPart, QWidget* parent = nullptr);

  // Reads the volume file's header (an empty path shows an empty pane) and shows it; Edit is
  // enabled only for a path. Edit mode is left as it is.
  void fill(const std::string& fullPath);
  // The pane's document: the volume shown, or an empty one.
  VolumeDoc& document() { return doc_; }
  bool hasVolume() const { return !doc_.path.empty(); }

signals:
  // After every fill, with the document (null when no volume is shown); the narrow pane follows it.
  void documentChanged(VolumeDoc* document);
  void notesSaved();

protected:
  void setNotesWritable(bool writable) override;
  void onEdit() override;
  void onSave() override;
  void onCancel() override;

private:
  void showDocument();
  QLineEdit* addField(const char* title, const char* objectName);

  VolumeDoc doc_;
  VolumePaneLayout layout_;
  QWidget* fieldsBox_ = nullptr;
  QLineEdit *label_, *serial_, *type_, *total_, *used_, *files_, *folders_, *free_, *registered_,
      *computer_, *device_, *medium_;
  QCheckBox *archived_, *subfolders_, *checksum_, *error_;
  QLineEdit* storage_;
  QPlainTextEdit* comment_;
};

// Storage location and description of the volume shown by a VolumePane (Type 3's property bar).
class NarrowVolumePane : public NotePaneBase {
  Q_OBJECT

public:
  explicit NarrowVolumePane(QWidget* parent = nullptr);
  // Leaves edit mode as Cancel does and shows the document's notes; null shows empty fields and
  // disables Edit. The document must stay alive while it is set.
  void set(VolumeDoc* document);

signals:
  void notesSaved();

protected:
  void setNotesWritable(bool writable) override;
  void onEdit() override;
  void onSave() override;
  void onCancel() override;

private:
  VolumeDoc* doc_ = nullptr;
  QLineEdit* storage_;
  QPlainTextEdit* comment_;
};

class FilePane : public NotePaneBase {
  Q_OBJECT

public:
  // narrow: the comment only (Type 3's property bar); wide: the property bar of Type 2.
  FilePane(MainDoc& doc, bool narrow, bool wide, bool showEditPart, QWidget* parent = nullptr);

  // Shows one entry; `nodePath` is where a saved comment goes. A cabinet hides the comment
  // controls.
  void fill(const EntryRecord& entry, bool isCabinet, const std::string& nodePath);
  // Where Save stores the comment when the pane was filled without a path (several rows selected):
  // the tree's selected node.
  void setFallbackTarget(std::function<std::string()> target) {
    fallbackTarget_ = std::move(target);
  }
  QString commentText() const;

signals:
  void commentSaved(const std::string& nodePath);

protected:
  void setNotesWritable(bool writable) override;
  void onEdit() override;
  void onSave() override;
  void onCancel() override;

private:
  MainDoc& mainDoc_;
  bool narrow_;
  std::string target_;
  std::function<std::string()> fallbackTarget_;
  QString remembered_;
  QLineEdit *size_ = nullptr, *attributes_ = nullptr, *updated_ = nullptr, *created_ = nullptr,
            *accessed_ = nullptr;
  QLabel* commentLabel_;
  QPlainTextEdit* comment_;
  QWidget* buttons_;
};

}  // namespace velmor
