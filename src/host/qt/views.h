// Guest windows on the desktop: a top-level window per guest window whose one
// child, View00..View07, shows the window's picture scaled into it with the
// border colour around it, and reports keys and clicks to the terminal.
#pragma once

#include <QColor>
#include <QImage>
#include <QMenuBar>
#include <QWidget>
#include <functional>

#include "host/inbound.h"

class GuestView : public QWidget {
 public:
  GuestView(int number, QWidget* parent);
  int Number() const { return number_; }
  void SetBorderColor(QColor color);
  QColor BorderColor() const { return border_; }
  // The area the picture fills. The picture with its margins keeps its shape,
  // as large as the view allows (or, with integer scaling, as large as a
  // whole multiple allows), centred, with bars of the border colour beside.
  QRect PictureRect() const;
  // Where a point of the view lies in the window at its natural size, in points
  // from the lower left (the picture may be shown scaled).
  QPointF WindowLocation(QPointF local) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool focusNextPrevChild(bool) override { return false; }  // Tab is a key for the guest

 private:
  // The scale of the picture with its margins and where their top left lies.
  struct Fit {
    double Scale = 1;
    QPointF Origin;
  };
  Fit fit() const;
  int number_;
  QColor border_{Qt::black};
  t_Image image_;  // reused between frames
  bool has_picture_ = false;
};

// One class per guest window, each bound to its number.
class View00 final : public GuestView { public: explicit View00(QWidget* p) : GuestView(0, p) {} };
class View01 final : public GuestView { public: explicit View01(QWidget* p) : GuestView(1, p) {} };
class View02 final : public GuestView { public: explicit View02(QWidget* p) : GuestView(2, p) {} };
class View03 final : public GuestView { public: explicit View03(QWidget* p) : GuestView(3, p) {} };
class View04 final : public GuestView { public: explicit View04(QWidget* p) : GuestView(4, p) {} };
class View05 final : public GuestView { public: explicit View05(QWidget* p) : GuestView(5, p) {} };
class View06 final : public GuestView { public: explicit View06(QWidget* p) : GuestView(6, p) {} };
class View07 final : public GuestView { public: explicit View07(QWidget* p) : GuestView(7, p) {} };

GuestView* qt_MakeView(int number, QWidget* parent);

// After the user hid a window (its close box, a menu item): with no window of
// the program left on the screen, nothing could bring one back, so the
// program quits as "Beenden" does, through the quit handler the desktop sets.
void qt_QuitWhenNoWindowShows();
void qt_SetQuitHandler(std::function<void()> quit);

// Sharp pixels: pictures scale by whole multiples only. Remembered in the
// settings file (qv64/qv64.conf in the user's configuration folder).
bool qt_IntegerScaling();
void qt_SetIntegerScaling(bool on);
// Where the setting is kept.
QString qt_SettingsFile();

// The host window of a guest window (or of a text window): a close click hides
// it instead of closing it, and files dropped on it become file events.
// Every host window carries the application's menu bar at its top.
class HostWindow : public QWidget {
 public:
  explicit HostWindow(int number);
  int Number() const { return number_; }
  QMenuBar* MenuBar() const { return bar_; }
  int BarHeight() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // Lays out what is below the menu bar in the rectangle left for it.
  virtual void LayOut(QRect) {}
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  int number_;
  QMenuBar* bar_;
};

class QLabel;

class GuestWindow final : public HostWindow {
 public:
  explicit GuestWindow(int number);
  GuestView* View() const { return view_; }
  // A line under the picture ("" hides it). When it first shows, the window
  // grows by its height, so that the picture keeps its size.
  void SetStatusLine(const QString& text);
  QString StatusLine() const;

 protected:
  void LayOut(QRect area) override;

 private:
  GuestView* view_;
  QLabel* status_ = nullptr;
};
