/*
 * Runs the desktop side on Qt: windows 0 to 7 for guests and 8 to 12 for the shell are built once
 * in the constructor and live until the destructor. Callers hold opaque handles, which are widget
 * addresses cast to another pointer type. Calls that take a window handle look the widget up
 * inside RunOnMainThread, so another thread can make them and waits until the work is done. The
 * text window calls, the panels and MenusChanged touch widgets directly, so they belong on the
 * main thread.
 */
#include "host/qt/qt_host.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>
#include <cstdlib>

#include "host/qt/beep.h"
#include "host/qt/menubar.h"
#include "host/inbound.h"
#include "utilities/log.h"

#ifndef QV64_BUILD_RESOURCES
#define QV64_BUILD_RESOURCES ""
#endif

namespace {

// Both casts start from QWidget*, so handles made from the same widget compare equal. The result
// is for comparing only; nothing here reads through it.
host_Window* handle(QWidget* w) { return reinterpret_cast<host_Window*>(w); }
host_View* view_handle(QWidget* w) { return reinterpret_cast<host_View*>(w); }

// Windows 11 and 12 show a line of text; the program gives them no contents.
HostWindow* plain_window(int number, const QString& title, const QString& text) {
  class Plain final : public HostWindow {
   public:
    Plain(int n, const QString& t) : HostWindow(n), label_(new QLabel(t, this)) {
      label_->setAlignment(Qt::AlignCenter);
    }

   protected:
    void LayOut(QRect area) override { label_->setGeometry(area); }

   private:
    QLabel* label_;
  };
  auto* w = new Plain(number, text);
  w->setWindowTitle(title);
  w->resize(420, 200);
  return w;
}

QString qstring(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Paths leave the panels in composed Unicode form: a u followed by U+0308 becomes the single
// character U+00FC.
std::string composed(const QString& path) { return path.normalized(QString::NormalizationForm_C).toStdString(); }

// Turns "rom, bin" into "*.rom" and "*.bin". Empty parts are skipped, so an empty string gives an
// empty list, which the panels test for.
QStringList name_filters(const std::string& types) {
  QStringList patterns;
  for (const QString& t : QString::fromStdString(types).split(',', Qt::SkipEmptyParts))
    patterns << QStringLiteral("*.") + t.trimmed();
  return patterns;
}

}  // namespace

std::string qt_FindResourceFolder() {
  // cleanPath drops a trailing slash before one is added, so "/opt/qv64" and "/opt/qv64/" both
  // give "/opt/qv64/" and file names can be appended directly.
  auto with_slash = [](QString folder) {
    std::string s = QDir::cleanPath(folder).toStdString();
    return s + "/";
  };
  // A variable that is set but empty counts as not set. The installed folder is taken only if it
  // exists; the build folder is the last resort and is not checked.
  if (const char* env = std::getenv("QV64_RESOURCES"); env && *env) return with_slash(QString::fromUtf8(env));
  QDir installed(QCoreApplication::applicationDirPath() + "/../share/qv64");
  if (installed.exists()) return with_slash(installed.absolutePath());
  return with_slash(QStringLiteral(QV64_BUILD_RESOURCES));
}

// main_context_ belongs to the thread that runs this constructor, and that is what IsMainThread
// and both dispatch methods take as the main thread.
QtHost::QtHost() : main_context_(new QObject) {
  resources_ = qt_FindResourceFolder();
  application_ = QCoreApplication::applicationFilePath().toStdString();
  if (application_.empty()) application_ = "qv64";
  for (int n = 0; n < 8; ++n) {
    guests_[size_t(n)] = new GuestWindow(n);
    guests_[size_t(n)]->setWindowTitle(QStringLiteral("Fenster %1").arg(n));
    guests_[size_t(n)]->resize(640, 400);
  }
  // The index in shell_ is the window number minus 8. The first three slots must hold TextWindow
  // objects, because Text() casts them without a check.
  shell_[0] = new TextWindow(8, QStringLiteral("Zwischenablage"));
  shell_[1] = new TextWindow(9, QStringLiteral("Virtueller Drucker"));
  shell_[2] = new TextWindow(10, QStringLiteral("Systemkonsole"));
  shell_[3] = plain_window(11, QStringLiteral("Einstellungen"), QStringLiteral("Keine Einstellungen"));
  shell_[4] = plain_window(12, QStringLiteral("Hauptfenster"), QStringLiteral("qv64 – 68QV64-Emulator und Monitor"));
  // Comes last because it uses the menu bar of each window from 0 to 12 without a null test.
  MenusChanged();
}

// The windows have no Qt parent, so they are deleted here; their child widgets go with them.
// Deleting main_context_ also discards calls still queued for it, so a posted status line does not
// run after the host is gone.
QtHost::~QtHost() {
  for (auto* w : guests_) delete w;
  for (auto* w : shell_) delete w;
  delete main_context_;
}

HostWindow* QtHost::Window(int window) const {
  if (window >= 0 && window < 8) return guests_[size_t(window)];
  if (window >= 8 && window <= 12) return shell_[size_t(window - 8)];
  return nullptr;
}

TextWindow* QtHost::Text(int window) const {
  return window >= 8 && window <= 10 ? static_cast<TextWindow*>(shell_[size_t(window - 8)]) : nullptr;
}

// A null or unknown handle matches no window and gives nullptr, which callers take as nothing to
// do.
HostWindow* QtHost::window_of(host_Window* h) const {
  for (int n = 0; n <= 12; ++n)
    if (handle(Window(n)) == h) return Window(n);
  return nullptr;
}

int QtHost::number_of(QWidget* window) const {
  for (int n = 0; n <= 12; ++n)
    if (window && Window(n) == window) return n;
  return -1;
}

bool QtHost::IsMainThread() { return QThread::currentThread() == main_context_->thread(); }

// The caller sleeps until the main thread's event loop has run the work, which is why the callers'
// lambdas may capture locals by reference. On the main thread the work runs at once, since a
// blocking call queued to the own thread would deadlock. Don't call this from another thread while
// holding a lock that the main thread may need.
void QtHost::RunOnMainThread(const std::function<void()>& work) {
  if (IsMainThread()) {
    work();
    return;
  }
  QMetaObject::invokeMethod(main_context_, [&work] { work(); }, Qt::BlockingQueuedConnection);
}

// Returns before the work runs, even on the main thread, so the work must own its data and not
// refer to the caller's locals.
void QtHost::PostToMainThread(std::function<void()> work) {
  QMetaObject::invokeMethod(main_context_, std::move(work), Qt::QueuedConnection);
}

host_View* QtHost::View(int window) { return view_handle(GuestViewOf(window)); }

host_Window* QtHost::WindowOfView(host_View* view) {
  for (int n = 0; n < 8; ++n)
    if (view && view_handle(GuestViewOf(n)) == view) return handle(guests_[size_t(n)]);
  return nullptr;
}

host_Window* QtHost::ShellWindow(int window) {
  return window >= 8 && window <= 12 ? handle(Window(window)) : nullptr;
}

// Frames are in points from the lower left of the screen, as the window
// routines count; the menu bar is the part a title bar has elsewhere.
host_Rect QtHost::Frame(host_Window* h) {
  host_Rect frame;
  RunOnMainThread([&] {
    auto* w = window_of(h);
    if (!w) return;
    QRect screen = (w->screen() ? w->screen() : QGuiApplication::primaryScreen())->geometry();
    QRect g = w->geometry();
    // Qt counts y downwards from the top, and QRect::bottom() is the last row inside. On a
    // 1080-row screen at y 0, bottom() + 1 is 1080, so a window at y 100 with height 400 gets Y =
    // 1080 - 500 = 580.
    frame = {double(g.x()), double(screen.bottom() + 1 - (g.y() + g.height())), double(g.width()),
             double(g.height())};
  });
  return frame;
}

void QtHost::SetFrame(host_Window* h, host_Rect frame) {
  RunOnMainThread([&] {
    auto* w = window_of(h);
    if (!w) return;
    QRect screen = (w->screen() ? w->screen() : QGuiApplication::primaryScreen())->geometry();
    // The height is raised to at least 1 before the top is worked out, so the lower edge stays at
    // frame.Y. This reverses Frame(): Y 580 and height 400 on a 1080-row screen give top 1080 -
    // 580 - 400 = 100.
    int height = std::max(1, int(frame.Height));
    int top = screen.bottom() + 1 - int(frame.Y) - height;
    w->setGeometry(int(frame.X), top, std::max(1, int(frame.Width)), height);
  });
}

host_Rect QtHost::ScreenFrame(host_Window* h) {
  host_Rect frame;
  RunOnMainThread([&] {
    auto* w = window_of(h);
    // Unlike Frame(), an unknown handle still gets an answer here, namely the primary screen. Y is
    // 0 because frames count from the lower edge of that screen.
    QScreen* screen = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect g = screen->geometry();
    frame = {double(g.x()), 0, double(g.width()), double(g.height())};
  });
  return frame;
}

bool QtHost::IsVisible(host_Window* h) {
  bool visible = false;
  RunOnMainThread([&] {
    if (auto* w = window_of(h)) visible = w->isVisible();
  });
  return visible;
}

void QtHost::SetVisible(host_Window* h, bool visible) {
  RunOnMainThread([&] {
    auto* w = window_of(h);
    if (!w) return;
    if (!visible) {
      w->hide();
      return;
    }
    // The pasteboard window shows what the pasteboard holds when it is opened.
    if (w->Number() == 8) Text(8)->SetText(QGuiApplication::clipboard()->text().toStdString());
    w->show();
    // Shell windows also go to the top of the stack; guest windows are just shown. OrderFront is
    // the call that asks for activation too.
    if (w->Number() >= 8) w->raise();
  });
}

void QtHost::OrderFront(host_Window* h) {
  RunOnMainThread([&] {
    auto* w = window_of(h);
    if (!w) return;
    w->show();
    w->raise();
    w->activateWindow();
  });
}

void QtHost::SetTitle(host_Window* h, std::string_view title) {
  QString t = qstring(title);
  RunOnMainThread([&] {
    if (auto* w = window_of(h)) w->setWindowTitle(t);
  });
}

void QtHost::SetTitleVisible(host_Window* h, bool visible) {
  RunOnMainThread([&] {
    auto* w = window_of(h);
    if (!w) return;
    // Read before the flags change, because afterwards the window is hidden either way and one
    // that was hidden before must stay so.
    bool shown = w->isVisible();
    w->setWindowFlag(Qt::FramelessWindowHint, !visible);
    if (shown) w->show();  // changing the flags hides a window
  });
}

void QtHost::SetBackground(host_Window* h, host_Color color) {
  RunOnMainThread([&] {
    auto* w = window_of(h);
    if (!w) return;
    QColor c(color.Red, color.Green, color.Blue, color.Alpha);
    int n = w->Number();
    // A guest view fills its whole area itself, so the palette set below does not reach it and it
    // needs the colour separately.
    if (n < 8) guests_[size_t(n)]->View()->SetBorderColor(c);
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, c);
    w->setPalette(palette);
  });
}

int QtHost::TitleBarHeight() {
  int height = 0;
  RunOnMainThread([&] { height = guests_[0]->BarHeight(); });
  return height;
}

void QtHost::RequestRedraw(host_View* view, bool immediately) {
  RunOnMainThread([&] {
    for (int n = 0; n < 8; ++n)
      if (view_handle(GuestViewOf(n)) == view) {
        // repaint() draws before it returns, so a caller on another thread continues after the
        // painting. update() leaves it to the event loop, which merges several requests into one.
        if (immediately) GuestViewOf(n)->repaint();
        else GuestViewOf(n)->update();
      }
  });
}

std::string QtHost::PasteboardText() {
  std::string text;
  RunOnMainThread([&] { text = QGuiApplication::clipboard()->text().toStdString(); });
  return text;
}

void QtHost::SetPasteboardText(std::string_view text) {
  QString t = qstring(text);
  RunOnMainThread([&] { QGuiApplication::clipboard()->setText(t); });
}

void QtHost::Beep() {
  // The count stands alone and orders no other data, so relaxed access is enough for callers on
  // several threads.
  beeps_.fetch_add(1, std::memory_order_relaxed);
  qt_Beep(resources_);
}

// Keeps the rule that a folder ends in a slash; an empty one stays empty. Beep() reads resources_
// without a lock, so set the folder before other threads can beep.
void QtHost::SetResourceFolder(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  resources_ = std::move(folder);
}

bool QtHost::HasTextView(int window) { return Text(window) != nullptr; }

std::string QtHost::ViewText(int window) {
  auto* t = Text(window);
  return t ? t->Text() : std::string();
}

void QtHost::SetViewText(int window, std::string_view text) {
  if (auto* t = Text(window)) t->SetText(text);
}

// Gives false for numbers outside 8 to 10 and also for 8, the pasteboard window, which has no
// ruler.
bool QtHost::SetRulerText(int window, std::string_view text) {
  auto* t = Text(window);
  if (!t || !t->Ruler()) return false;
  t->Ruler()->setText(qstring(text));
  return true;
}

void QtHost::PlainTextSettings(int window) {
  if (auto* t = Text(window)) t->PlainTextSettings();
}

// Gives -1 when the active window is not one of the host's, such as an open dialog, or when
// another program is in front.
int QtHost::FrontWindow() { return number_of(QApplication::activeWindow()); }

bool QtHost::CopyPicture(int window) {
  auto image = t_WindowImage(uint8_t(window));
  if (!image || image->Width <= 0 || image->Height <= 0) return false;
  QImage picture(reinterpret_cast<const uchar*>(image->Pixels.data()), int(image->Width), int(image->Height),
                 int(image->Width * 4), QImage::Format_ARGB32_Premultiplied);
  // picture only wraps the pixels of the local image, with Width * 4 bytes a row (2560 for 640
  // pixels). The clipboard outlives that image, so it is given a deep copy.
  QGuiApplication::clipboard()->setImage(picture.copy());
  return true;
}

std::vector<std::string> QtHost::OpenPanel(const std::string& title, const std::string& message,
                                           const std::string& types, bool several, bool files, bool folders) {
  QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(title));
  // Qt's own dialog is chosen before the other properties are set, so that the labels below appear
  // as given.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // Folder mode applies only when files are not wanted as well, and several has no effect in it.
  if (folders && !files) dialog.setFileMode(QFileDialog::Directory);
  else dialog.setFileMode(several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  dialog.setLabelText(QFileDialog::Accept, folders ? QStringLiteral("Wählen") : QStringLiteral("Öffnen"));
  dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
  if (!message.empty()) dialog.setLabelText(QFileDialog::LookIn, QString::fromStdString(message));
  auto patterns = name_filters(types);
  if (!patterns.isEmpty()) dialog.setNameFilter(patterns.join(' '));
  std::vector<std::string> paths;
  // exec() runs an event loop of its own, so posted work still reaches the windows while the panel
  // is open. Cancelling leaves the list empty.
  if (dialog.exec() == QDialog::Accepted)
    for (const QString& f : dialog.selectedFiles()) paths.push_back(composed(f));
  return paths;
}

std::string QtHost::SavePanel(const std::string& name, const std::string& title, const std::string& message,
                              const std::string& types) {
  QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(title));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Sichern"));
  dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Sichern unter:"));
  dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
  if (!message.empty()) dialog.setLabelText(QFileDialog::LookIn, QString::fromStdString(message));
  // The given extensions are offered first; any other name is allowed as well.
  QStringList filters;
  auto patterns = name_filters(types);
  // The patterns form one filter entry: "txt,log" becomes "*.txt *.log", followed by the entry for
  // any file.
  if (!patterns.isEmpty()) filters << patterns.join(' ');
  filters << QStringLiteral("Alle Dateien (*)");
  dialog.setNameFilters(filters);
  dialog.selectFile(QString::fromStdString(name));
  // An empty string tells the caller that the panel was cancelled.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return composed(dialog.selectedFiles().front());
}

void QtHost::MenusChanged() {
  for (int n = 0; n <= 12; ++n) qt_FillMenuBar(Window(n)->MenuBar());
}

void QtHost::SetStatusLine(int window, std::string_view text) {
  // The text is copied into a QString now, because the caller's view may be gone when the posted
  // call runs. Numbers outside 0 to 7 have no guest window and are ignored.
  PostToMainThread([this, window, line = QString::fromUtf8(text.data(), qsizetype(text.size()))] {
    if (GuestWindow* w = Guest(window)) w->SetStatusLine(line);
  });
}
