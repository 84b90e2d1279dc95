// The pasteboard (8), virtual printer (9) and system console (10) windows: a
// read-only text view, and for printer and console a ruler line above it.
#pragma once

#include <QPlainTextEdit>
#include <string>
#include <string_view>

#include "host/qt/views.h"

// The printer's column ruler: one line of text whose first column stands over
// the text view's first column, moved with the view's horizontal scrolling.
class RulerLine final : public QWidget {
 public:
  explicit RulerLine(QWidget* parent) : QWidget(parent) {}
  QString text() const { return text_; }
  void setText(const QString& text);
  // Where column 1 is drawn, in the ruler's own coordinates.
  int FirstColumnX() const { return first_x_; }
  void SetFirstColumnX(int x);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  int first_x_ = 0;
};

class TextWindow final : public HostWindow {
 public:
  TextWindow(int number, const QString& title);
  QPlainTextEdit* TextView() const { return text_; }
  RulerLine* Ruler() const { return ruler_; }  // nullptr for the pasteboard

  // The text exactly as it was set (line ends included); shown with plain line feeds.
  void SetText(std::string_view text);
  const std::string& Text() const { return raw_; }
  void PlainTextSettings();

 protected:
  void LayOut(QRect area) override;

 private:
  QPlainTextEdit* text_;
  RulerLine* ruler_ = nullptr;
  void align_ruler();
  std::string raw_;
};
