#include "host/qt/text_window.h"

#include <QFontDatabase>
#include <algorithm>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <QTextDocument>

TextWindow::TextWindow(int number, const QString& title) : HostWindow(number), text_(new QPlainTextEdit(this)) {
  setWindowTitle(title);
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  if (number != 8) {
    ruler_ = new RulerLine(this);
    connect(text_->horizontalScrollBar(), &QScrollBar::valueChanged, ruler_, [this] { align_ruler(); });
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
  align_ruler();
}

void TextWindow::SetText(std::string_view text) {
  raw_ = std::string(text);
  QString shown = QString::fromUtf8(text.data(), qsizetype(text.size()));
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
  text_->setPlainText(shown);
  // New output is at the end, as on paper coming out of a printer.
  text_->verticalScrollBar()->setValue(text_->verticalScrollBar()->maximum());
}

void RulerLine::setText(const QString& text) {
  text_ = text;
  update();
}

void RulerLine::SetFirstColumnX(int x) {
  if (x == first_x_) return;
  first_x_ = x;
  update();
}

void RulerLine::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Base));
  painter.setPen(palette().color(QPalette::Text));
  painter.setFont(font());
  int text_width = std::max(width() - first_x_, QFontMetrics(font()).horizontalAdvance(text_));
  painter.drawText(QRect(first_x_, 0, text_width, height()), Qt::AlignLeft | Qt::AlignVCenter, text_);
}

void TextWindow::align_ruler() {
  if (!ruler_) return;
  // Column 1 of the text: inside the view's frame and the document margin,
  // minus what is scrolled out to the left.
  int column1 = text_->x() + text_->frameWidth() + int(text_->document()->documentMargin()) -
                text_->horizontalScrollBar()->value();
  ruler_->SetFirstColumnX(column1 - ruler_->x());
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
  align_ruler();
}
