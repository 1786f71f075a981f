// The Query pane of the Find window: a query (tools/query_parse.h) with its history, and the five
// switches of where its plain words look (the keyword pane's, kept in the same settings). A query
// that cannot be read is refused before the run with a message that says where and what was
// expected.
#pragma once

#include "tools/query_criteria.h"
#include "ui/tools/search_criteria_pane.h"

class QCheckBox;

namespace velmor {

class HistoryCombo;
class MainDoc;

class QueryPane : public SearchCriteriaPane {
  Q_OBJECT
public:
  // doc must outlive the pane.
  QueryPane(const MainDoc& doc, QWidget* parent = nullptr);

  SearchCriteria& criteria() override { return criteria_; }
  int templateId() const override { return 0; }
  QWidget* focusControl() const override;
  void loadValues() override;
  void storeValues() override;
  bool checkValues() override;
  KeywordFields fields() const override;
  void setFields(const KeywordFields& fields) override;

  void setControlsEnabled(bool enabled);
  // The refusal of a query as the message box says it.
  static QString refusalText(const QueryError& error);

private:
  class PaneCriteria : public QueryCriteria {
  public:
    PaneCriteria(const MainDoc& doc, QueryPane& pane) : QueryCriteria(doc), pane_(pane) {}
    void begin() override {
      QueryCriteria::begin();
      pane_.setControlsEnabled(false);
    }
    void end() override { pane_.setControlsEnabled(true); }

  private:
    QueryPane& pane_;
  };

  PaneCriteria criteria_;
  ParsedQuery parsed_;
  HistoryCombo* query_ = nullptr;
  QCheckBox* boxes_[5] = {};
};

}  // namespace velmor
