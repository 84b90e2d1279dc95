// The desktop's debugger window: draws the pictures of core 0 that the
// system sends (host/debugger_window.h) and forwards clicks, keys and edits
// as requests. It decides nothing itself: what a line, a button or a field
// does is the system's.
#pragma once

#include <QWidget>

#include "host/debugger_window.h"

class QCheckBox;
class QComboBox;
class QListWidget;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

class DebuggerWindow final : public QWidget {
 public:
  DebuggerWindow();
  ~DebuggerWindow() override;
  void Show(const host_DebuggerPicture& picture);
  const host_DebuggerPicture& Picture() const { return picture_; }
  // The window's text as the tests read it: status, then the code lines.
  QString Text() const;

  // The run buttons, in the order of their keys' table (debugger_window.cpp).
  const std::vector<QPushButton*>& Buttons() const { return buttons_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void request(host_DebuggerCommand command, int64_t address = 0, std::string name = {}, std::string text = {});
  void toggle_selected();
  void run_to_selected();
  void code_clicked(QTreeWidgetItem* item, int column);
  void register_edited(int row, int column);
  void memory_edited(int row, int column);
  void remove_watch();

  host_DebuggerPicture picture_;
  bool drawing_ = false;
  int64_t shown_around_ = -1;  // itemChanged while the picture is drawn is no edit
  QLabel* status_;
  QLabel* error_;
  QTreeWidget* code_;
  QLineEdit* code_address_;
  QTableWidget* registers_;
  QTableWidget* flags_;
  QTreeWidget* stack_;
  QLineEdit* memory_address_;
  QTableWidget* memory_;
  QLineEdit* watch_input_;
  QTableWidget* watches_;
  QLineEdit* watch_range_;
  QComboBox* watch_access_;
  QListWidget* watchpoints_;
  QCheckBox* exception_stops_;
  std::vector<QPushButton*> buttons_;
  QPushButton* pause_ = nullptr;
};

// The one debugger window of the application, made when it is first opened;
// nullptr before.
DebuggerWindow* qt_DebuggerWindow();
// Opens it (the "Fenster" menu's item): shown, in front, with a new picture.
void qt_ShowDebuggerWindow();
