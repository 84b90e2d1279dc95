#include "host/qt/text_window.h"

#include <QFontDatabase>
#include <algorithm>
#include <QScrollBar>

TextWindow::TextWindow(int number, const QString& title) : HostWindow(number), text_(new QPlainTextEdit(this)) {
  setWindowTitle(title);
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  if (number != 8) {
    ruler_ = new QLineEdit(this);
    ruler_->setReadOnly(true);
    ruler_->setFrame(false);
  }
  PlainTextSettings();
  resize(number == 8 ? 600 : 1000, 500);
}

void TextWindow::PlainTextSettings() {
  // Fixed pitch, so that the printer's columns line up under the ruler.
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSize(12);
  text_->setFont(font);
  if (ruler_) ruler_->setFont(font);
}

void TextWindow::SetText(std::string_view text) {
  raw_ = std::string(text);
  QString shown = QString::fromUtf8(text.data(), qsizetype(text.size()));
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
  text_->setPlainText(shown);
  // New output is at the end, as on paper coming out of a printer.
  text_->verticalScrollBar()->setValue(text_->verticalScrollBar()->maximum());
}

void TextWindow::LayOut(QRect area) {
  // The frame rules count from the window's bottom, with the menu bar as the title.
  int title = area.top(), w = area.width(), h = area.bottom() + 1;
  if (!ruler_) {
    text_->setGeometry(10, title + 10, w - 20, h - 20 - title);
    return;
  }
  int scroll_h = std::max(0, h - 40 - title - 15);
  int top = h - 20 - scroll_h;
  text_->setGeometry(20, top, w - 40, scroll_h);
  ruler_->setGeometry(24, top - 19 - 4, w - 48, 19);
}
