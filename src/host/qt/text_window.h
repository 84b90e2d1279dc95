// The pasteboard (8), virtual printer (9) and system console (10) windows: a
// read-only text view, and for printer and console a ruler line above it.
#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <string>
#include <string_view>

#include "host/qt/views.h"

class TextWindow final : public HostWindow {
 public:
  TextWindow(int number, const QString& title);
  QPlainTextEdit* TextView() const { return text_; }
  QLineEdit* Ruler() const { return ruler_; }  // nullptr for the pasteboard

  // The text exactly as it was set (line ends included); shown with plain line feeds.
  void SetText(std::string_view text);
  const std::string& Text() const { return raw_; }
  void PlainTextSettings();

 protected:
  void LayOut(QRect area) override;

 private:
  QPlainTextEdit* text_;
  QLineEdit* ruler_ = nullptr;
  std::string raw_;
};
