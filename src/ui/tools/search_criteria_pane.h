// The criteria pane of the Find window: the part of the window that decides what a hit is. The
// window owns the walk, the result list and the buttons; a pane brings its controls, its criteria
// object (which disables the pane's controls in begin() and enables them in end()) and the control
// that takes the focus when the window opens. KeywordPane is the keyword search.
#pragma once

#include <QWidget>

#include "tools/keyword_criteria.h"

class QCheckBox;

namespace velmor {

class HistoryCombo;
class MainDoc;

class SearchCriteriaPane : public QWidget {
  Q_OBJECT
public:
  using QWidget::QWidget;
  virtual SearchCriteria& criteria() = 0;
  virtual int templateId() const = 0;
  virtual QWidget* focusControl() const = 0;
  // Reads the pane's settings and histories into its controls (window opening).
  virtual void loadValues() = 0;
  // At the start of a run: writes the settings and histories and hands the values to the criteria.
  virtual void storeValues() = 0;
  // Before storeValues: false when the values cannot run (the pane has said why); no run follows.
  virtual bool checkValues() { return true; }
  // The switches of where keywords look, carried over when the window shows another pane.
  virtual KeywordFields fields() const = 0;
  virtual void setFields(const KeywordFields& fields) = 0;
};

class KeywordPane : public SearchCriteriaPane {
  Q_OBJECT
public:
  // doc must outlive the pane.
  KeywordPane(const MainDoc& doc, QWidget* parent = nullptr);

  SearchCriteria& criteria() override { return criteria_; }
  int templateId() const override { return 218; }
  QWidget* focusControl() const override;
  void loadValues() override;
  void storeValues() override;
  KeywordFields fields() const override;
  void setFields(const KeywordFields& fields) override;

  const KeywordCriteria& keywordCriteria() const { return criteria_; }
  void setControlsEnabled(bool enabled);

private:
  // The keyword criteria with the pane's controls held still while it runs.
  class PaneCriteria : public KeywordCriteria {
  public:
    PaneCriteria(const MainDoc& doc, KeywordPane& pane) : KeywordCriteria(doc), pane_(pane) {}
    void begin() override { pane_.setControlsEnabled(false); }
    void end() override { pane_.setControlsEnabled(true); }

  private:
    KeywordPane& pane_;
  };

  PaneCriteria criteria_;
  HistoryCombo* keyword_ = nullptr;
  QCheckBox* fileName_ = nullptr;
  QCheckBox* folderName_ = nullptr;
  QCheckBox* fileComment_ = nullptr;
  QCheckBox* volumeLabel_ = nullptr;
  QCheckBox* description_ = nullptr;
};

}  // namespace velmor
