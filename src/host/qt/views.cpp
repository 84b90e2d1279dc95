/*
 * Shows guest pictures and passes input back. Painting a GuestView fetches the current picture
 * into image_, and fit() gives the scale and offset used both to draw it and to turn a click back
 * into window points, so drawing and clicking must keep sharing it. A HostWindow places its menu
 * bar on each resize and leaves the rest to LayOut. Closing hides a window, and the program quits
 * once no host window is visible. The scaling choice is cached for the process and kept in a
 * settings file.
 */
#include "host/qt/views.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QResizeEvent>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <optional>

#include "host/inbound.h"
#include "host/qt/keymap.h"
#include "utilities/log.h"

GuestView::GuestView(int number, QWidget* parent) : QWidget(parent), number_(number) {
  setFocusPolicy(Qt::StrongFocus);
  // This promises Qt that paintEvent covers every pixel, which its first fillRect does.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_InputMethodEnabled, false);
}

void GuestView::SetBorderColor(QColor color) {
  border_ = color;
  update();
}

// Example: a 640 x 400 picture with margins of 20 is 680 x 440 in all. In a 1700 x 1100 view the
// scale is 2.5 with origin (0, 0); integer scaling makes it 2 with origin (170, 110).
GuestView::Fit GuestView::fit() const {
  auto g = t_WindowGeometry(number_);
  double natural_w = g.Width + 2 * g.BorderWidth, natural_h = g.Height + 2 * g.BorderHeight;
  // Without a usable size the default fit, scale 1 at the origin, avoids a division by zero here
  // and a zero scale in WindowLocation.
  if (natural_w <= 0 || natural_h <= 0 || width() <= 0 || height() <= 0) return {};
  double scale = std::min(width() / natural_w, height() / natural_h);
  // Below 1 the scale stays fractional, because floor would make it 0 and the picture would
  // vanish.
  if (qt_IntegerScaling() && scale >= 1) scale = std::floor(scale);
  return {scale, {(width() - natural_w * scale) / 2, (height() - natural_h * scale) / 2}};
}

QRect GuestView::PictureRect() const {
  auto g = t_WindowGeometry(number_);
  if (g.Width + 2 * g.BorderWidth <= 0 || g.Height + 2 * g.BorderHeight <= 0) return rect();
  Fit f = fit();
  // Continuing the example in fit(), scale 2 puts the picture at (170 + 20 * 2, 110 + 20 * 2) =
  // (210, 150) with size 1280 x 800.
  return QRectF(f.Origin.x() + g.BorderWidth * f.Scale, f.Origin.y() + g.BorderHeight * f.Scale, g.Width * f.Scale,
                g.Height * f.Scale)
      .toRect();
}

QPointF GuestView::WindowLocation(QPointF local) const {
  auto g = t_WindowGeometry(number_);
  double natural_h = g.Height + 2 * g.BorderHeight;
  if (g.Width + 2 * g.BorderWidth <= 0 || natural_h <= 0 || width() <= 0 || height() <= 0)
    return {local.x(), height() - local.y()};
  Fit f = fit();
  // Undoes fit() and flips y. In the same example the picture's top left (210, 150) becomes (20,
  // 440 - 40 / 2) = (20, 420). Points in the bars fall below 0 or beyond the natural size; they
  // are not clamped.
  return {(local.x() - f.Origin.x()) / f.Scale, natural_h - (local.y() - f.Origin.y()) / f.Scale};
}

void GuestView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Painted first, so the bars, the margins and a view without any picture show the border colour.
  painter.fillRect(rect(), border_);
  if (!t_TerminalStarted()) return;
  // A window that gives no picture (hidden, not initialised) keeps showing the last one.
  if (t_PresentWindow(uint8_t(number_), image_)) has_picture_ = true;
  if (!has_picture_ || image_.Width <= 0 || image_.Height <= 0) return;
  // The pixels are 0xAARRGGBB words already: wrapped, not converted.
  QImage picture(reinterpret_cast<const uchar*>(image_.Pixels.data()), int(image_.Width), int(image_.Height),
                 int(image_.Width * 4), QImage::Format_ARGB32_Premultiplied);
  painter.drawImage(PictureRect(), picture);
}

void GuestView::keyPressEvent(QKeyEvent* event) {
  host_KeyEvent key;
  // A key without a translation goes to the base class, which lets it travel on to the parent
  // widget.
  if (!qt_TranslateKey(qt_KeyPressOf(*event), key)) {
    QWidget::keyPressEvent(event);
    return;
  }
  viewKeyDown(uint8_t(number_), key);
}

void GuestView::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  bool right = event->button() == Qt::RightButton;
  if (event->button() != Qt::LeftButton && !right) return;
  host_MouseEvent click;
  // Buttons holds what is down at this moment, 1 for left, 2 for right and 3 for both, while right
  // tells which button caused this press. Other buttons take the focus but are not reported.
  if (event->buttons() & Qt::LeftButton) click.Buttons |= 1;
  if (event->buttons() & Qt::RightButton) click.Buttons |= 2;
  click.ModifierFlags = qt_ModifierFlags(event->modifiers());
  click.Time = t_AbsoluteTime();
  auto at = WindowLocation(event->position());
  click.X = at.x();
  click.Y = at.y();
  viewMouseDown(uint8_t(number_), click, right);
}

GuestView* qt_MakeView(int number, QWidget* parent) {
  switch (number) {
    case 0: return new View00(parent);
    case 1: return new View01(parent);
    case 2: return new View02(parent);
    case 3: return new View03(parent);
    case 4: return new View04(parent);
    case 5: return new View05(parent);
    case 6: return new View06(parent);
    default: return new View07(parent);
  }
}

// Created without a parent, so each window is top-level and its maker must delete it.
HostWindow::HostWindow(int number) : QWidget(nullptr, Qt::Window), number_(number), bar_(new QMenuBar(this)) {
  setAcceptDrops(true);
}

// The size hint is used because it is valid before the first layout, when the bar has no real
// height yet.
int HostWindow::BarHeight() const { return bar_->sizeHint().height(); }

void HostWindow::resizeEvent(QResizeEvent*) {
  int bar = BarHeight();
  bar_->setGeometry(0, 0, width(), bar);
  LayOut(QRect(0, bar, width(), std::max(0, height() - bar)));
}

GuestWindow::GuestWindow(int number) : HostWindow(number), view_(qt_MakeView(number, this)) {
  setFocusProxy(view_);
}

void GuestWindow::LayOut(QRect area) {
  // isHidden() asks about the label itself; isVisible() would also be false while the whole window
  // is not on screen.
  if (!status_ || status_->isHidden()) {
    view_->setGeometry(area);
    return;
  }
  const int line = status_->sizeHint().height();
  view_->setGeometry(area.adjusted(0, 0, 0, -line));
  // With an area at y 30 of height 400 and a line of 20, the view covers rows 30 to 409 and the
  // line starts at 429 + 1 - 20 = 410.
  status_->setGeometry(area.x(), area.bottom() + 1 - line, area.width(), line);
}

void GuestWindow::SetStatusLine(const QString& text) {
  if (!status_) {
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("statusLine"));
    status_->setContentsMargins(6, 2, 6, 2);
    status_->hide();
  }
  const bool was_shown = !status_->isHidden();
  status_->setText(text);
  status_->setVisible(!text.isEmpty());
  const int line = status_->sizeHint().height();
  // The window changes size only when the line appears or disappears: with a line of 20, 430
  // becomes 450 and later 430 again. Replacing one text by another keeps the size.
  if (was_shown != !text.isEmpty()) resize(width(), height() + (was_shown ? -line : line));
  // Called directly, because resize() sends no event at once for a hidden window, and none when
  // the size stays the same.
  LayOut(QRect(0, BarHeight(), width(), std::max(0, height() - BarHeight())));
}

QString GuestWindow::StatusLine() const { return status_ && !status_->isHidden() ? status_->text() : QString(); }

void HostWindow::closeEvent(QCloseEvent* event) {
  // The close box hides; the window and its contents stay for the next show.
  event->ignore();
  t_WindowVisible(uint8_t(number_), false);
  logline("t_MouseEventPostCloseBoxClick", "Window = " + std::to_string(number_));
  // Must follow the hiding, since a host window that is still visible stops the quit.
  qt_QuitWhenNoWindowShows();
}

namespace {

// Empty until first asked for. fit() needs the value for each paint and click, so the file is read
// once; later edits to it are not seen by the running program.
std::optional<bool> integer_scaling;
std::function<void()> quit_handler;

}  // namespace

QString qt_SettingsFile() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/qv64/qv64.conf");
}

bool qt_IntegerScaling() {
  if (!integer_scaling) {
    QSettings settings(qt_SettingsFile(), QSettings::IniFormat);
    integer_scaling = settings.value(QStringLiteral("view/integerScaling"), false).toBool();
  }
  return *integer_scaling;
}

void qt_SetIntegerScaling(bool on) {
  // Set before writing, so the choice holds for this run even if the file cannot be written.
  // sync() forces the write, so that status() can report its failure.
  integer_scaling = on;
  QSettings settings(qt_SettingsFile(), QSettings::IniFormat);
  settings.setValue(QStringLiteral("view/integerScaling"), on);
  settings.sync();
  if (settings.status() != QSettings::NoError)
    logline("qt_SetIntegerScaling", "The setting could not be written to " + qt_SettingsFile().toStdString() + ".");
  for (QWidget* w : QApplication::allWidgets())
    if (auto* view = dynamic_cast<GuestView*>(w)) view->update();
}

void qt_QuitWhenNoWindowShows() {
  // Dialogs don't count, as they are not HostWindow objects. A minimised window does, because Qt
  // still calls it visible.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && dynamic_cast<HostWindow*>(w)) return;
  logline("qt_QuitWhenNoWindowShows", "No window is left on the screen: quitting.");
  if (quit_handler) quit_handler();
}

void qt_SetQuitHandler(std::function<void()> quit) { quit_handler = std::move(quit); }

void HostWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void HostWindow::dropEvent(QDropEvent* event) {
  // URLs that are not local files are skipped; the others are handed over one by one as paths.
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) shell_DocumentReadFromPath(url.toLocalFile().toStdString());
  event->acceptProposedAction();
}
