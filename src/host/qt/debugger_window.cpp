/*
 * Draws the debugger's pictures of core 0 and turns clicks, keys and edited cells into requests.
 * Nothing is changed locally: an edit goes out through request, and the tables show its outcome
 * when the next picture reaches Show. Handlers read addresses and names from the items on display
 * or from picture_, the last full picture, so both must describe the same state. The drawing_ flag
 * separates cells filled by Show from cells edited by the user. Pictures arrive only while the
 * window is shown, because showing and hiding it set and remove the receiver.
 */
#include "host/qt/debugger_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFont>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The run buttons and their keys, as the usual debuggers place them.
struct RunButton {
  const char* Title;
  const char* Key;
  host_DebuggerCommand Command;
};
constexpr RunButton kRunButtons[] = {
    {"Weiter", "F5", host_DebuggerCommand::Continue},
    {"Anhalten", "Shift+F5", host_DebuggerCommand::Pause},
    {"Schritt", "F11", host_DebuggerCommand::StepInto},
    {"Schritt über", "F10", host_DebuggerCommand::StepOver},
    {"Rücksprung", "Shift+F11", host_DebuggerCommand::StepOut},
    {"Bis hier", "F4", host_DebuggerCommand::RunTo},
};

// The cast to unsigned makes a negative value print as its two's complement instead of with a
// minus sign. Digits is a minimum width: hex(10, 2) gives "0A", and a longer value is not cut.
QString hex(int64_t value, int digits) {
  return QStringLiteral("%1").arg(static_cast<qulonglong>(value), digits, 16, QChar('0')).toUpper();
}
// Addresses that fit in 32 bits get 8 digits, all others 16: 0x4000 becomes "00004000", and -1
// becomes sixteen F's. The shift is done unsigned so that a negative address counts as a high one.
QString address_text(int64_t a) { return hex(a, static_cast<uint64_t>(a) >> 32 ? 16 : 8); }

// The line of a code item: its address, kept in the item.
int64_t address_of(const QTreeWidgetItem* item) { return item->data(1, Qt::UserRole).toLongLong(); }

// A cell the user can select but not edit. The tables open an editor on a double click or a key
// press, so names, addresses and character columns must refuse it themselves.
QTableWidgetItem* fixed_item(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  return item;
}

// An empty table with the given columns; Show sets the number of rows. The edit triggers apply to
// the whole table, and cells made by fixed_item are exempt through their own flags.
QTableWidget* table(QWidget* parent, const QStringList& headers) {
  auto* t = new QTableWidget(0, static_cast<int>(headers.size()), parent);
  t->setHorizontalHeaderLabels(headers);
  t->verticalHeader()->hide();
  // The row height follows the font the table has at this moment, plus 6 pixels: a font 16 high
  // gives rows of 22.
  t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 6);
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  t->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                     QAbstractItemView::AnyKeyPressed);
  return t;
}

}  // namespace

DebuggerWindow::DebuggerWindow() : QWidget(nullptr, Qt::Window) {
  setWindowTitle(QStringLiteral("Debugger"));
  setObjectName(QStringLiteral("Debugger"));
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);

  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  for (const RunButton& b : kRunButtons) {
    const QKeySequence key(QString::fromLatin1(b.Key));
    auto* button = new QPushButton(QString::fromUtf8(b.Title) + QStringLiteral(" (") +
                                       key.toString(QKeySequence::NativeText) + QStringLiteral(")"),
                                   this);
    button->setShortcut(key);
    // Without focus of its own, a button leaves the keyboard where it was when it is clicked, for
    // instance on the selected code line.
    button->setFocusPolicy(Qt::NoFocus);
    const host_DebuggerCommand command = b.Command;
    // Run-to needs the address of the selected line, so it cannot use the plain request that the
    // other run buttons send.
    if (command == host_DebuggerCommand::RunTo)
      connect(button, &QPushButton::clicked, this, [this] { run_to_selected(); });
    else
      connect(button, &QPushButton::clicked, this, [this, command] { request(command); });
    // Show enables this button exactly when the others in buttons_ are disabled, so it has to tell
    // it apart.
    if (command == host_DebuggerCommand::Pause) pause_ = button;
    buttons_.push_back(button);
    row->addWidget(button);
  }
  auto* toggle = new QPushButton(QStringLiteral("Haltepunkt (F9)"), this);
  toggle->setShortcut(QKeySequence(Qt::Key_F9));
  toggle->setFocusPolicy(Qt::NoFocus);
  connect(toggle, &QPushButton::clicked, this, [this] { toggle_selected(); });
  buttons_.push_back(toggle);
  row->addWidget(toggle);
  auto* symbols = new QPushButton(QStringLiteral("Symbole laden …"), this);
  symbols->setFocusPolicy(Qt::NoFocus);
  symbols->setToolTip(QStringLiteral("Die Symboldatei eines Programms (qv64 asm --symbols): Marken statt Adressen."));
  connect(symbols, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Symbole laden"), QString(),
                                                      QStringLiteral("Symboldateien (*.sym);;Alle Dateien (*)"));
    // A cancelled dialog returns an empty path, and then no request is made.
    if (!path.isEmpty()) request(host_DebuggerCommand::LoadSymbols, 0, {}, path.toStdString());
  });
  row->addWidget(symbols);
  row->addStretch();
  exception_stops_ = new QCheckBox(QStringLiteral("Bei Ausnahmen anhalten"), this);
  connect(exception_stops_, &QCheckBox::toggled, this, [this](bool on) {
    // Show sets this box from the picture, which also emits toggled. Without the test, a state
    // just received would be sent back as a request.
    if (!drawing_) request(host_DebuggerCommand::ExceptionStops, on ? 1 : 0);
  });
  row->addWidget(exception_stops_);
  layout->addLayout(row);

  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("status"));
  QFont bold = status_->font();
  bold.setBold(true);
  status_->setFont(bold);
  layout->addWidget(status_);
  error_ = new QLabel(this);
  error_->setStyleSheet(QStringLiteral("color: #b00000"));
  error_->hide();
  layout->addWidget(error_);

  auto* split = new QSplitter(Qt::Horizontal, this);
  layout->addWidget(split, 1);

  // Left: the code.
  auto* left = new QWidget(split);
  auto* left_layout = new QVBoxLayout(left);
  left_layout->setContentsMargins(0, 0, 0, 0);
  auto* code_row = new QHBoxLayout;
  code_row->addWidget(new QLabel(QStringLiteral("Code bei:"), left));
  code_address_ = new QLineEdit(left);
  code_address_->setObjectName(QStringLiteral("codeAddress"));
  code_address_->setPlaceholderText(QStringLiteral("Adresse oder Ausdruck, leer: PC"));
  connect(code_address_, &QLineEdit::returnPressed, this, [this] {
    request(host_DebuggerCommand::ShowCode, 0, {}, code_address_->text().toStdString());
    // Moving the focus to the code lets the arrow keys choose a line right after the address was
    // entered.
    code_->setFocus();
  });
  code_row->addWidget(code_address_);
  left_layout->addLayout(code_row);
  code_ = new QTreeWidget(left);
  code_->setObjectName(QStringLiteral("code"));
  code_->setHeaderLabels({QString(), QStringLiteral("Adresse"), QStringLiteral("Marke"), QStringLiteral("Bytes"),
                          QStringLiteral("Befehl")});
  code_->setRootIsDecorated(false);
  code_->setFont(fixed);
  code_->setToolTip(QStringLiteral("Ein Klick in die erste Spalte setzt oder löscht einen Haltepunkt."));
  connect(code_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int column) { code_clicked(item, column); });
  left_layout->addWidget(code_, 1);
  split->addWidget(left);

  // Right: registers and flags, then the stack, memory and watches.
  auto* right = new QSplitter(Qt::Vertical, split);
  auto* regs = new QWidget(right);
  auto* regs_layout = new QHBoxLayout(regs);
  regs_layout->setContentsMargins(0, 0, 0, 0);
  registers_ = table(regs, {QStringLiteral("Register"), QStringLiteral("Wert")});
  registers_->setObjectName(QStringLiteral("registers"));
  registers_->setFont(fixed);
  connect(registers_, &QTableWidget::cellChanged, this, [this](int r, int c) { register_edited(r, c); });
  flags_ = table(regs, {QStringLiteral("Flag"), QStringLiteral("Wert")});
  flags_->setFont(fixed);
  connect(flags_, &QTableWidget::cellChanged, this, [this](int r, int c) {
    // Only the value column of a cell the user changed counts. Flags have no command of their own:
    // they travel as SetRegister, with the flag's name from column 0.
    if (drawing_ || c != 1) return;
    request(host_DebuggerCommand::SetRegister, 0, flags_->item(r, 0)->text().toStdString(),
            flags_->item(r, 1)->text().toStdString());
  });
  regs_layout->addWidget(registers_, 3);
  regs_layout->addWidget(flags_, 1);
  right->addWidget(regs);

  auto* tabs = new QTabWidget(right);
  stack_ = new QTreeWidget(tabs);
  stack_->setHeaderLabels({QStringLiteral("Stelle"), QStringLiteral("Inhalt")});
  stack_->setRootIsDecorated(false);
  stack_->setFont(fixed);
  tabs->addTab(stack_, QStringLiteral("Stapel"));

  auto* memory = new QWidget(tabs);
  auto* memory_layout = new QVBoxLayout(memory);
  auto* memory_row = new QHBoxLayout;
  memory_row->addWidget(new QLabel(QStringLiteral("Adresse:"), memory));
  memory_address_ = new QLineEdit(memory);
  memory_address_->setPlaceholderText(QStringLiteral("Adresse oder Ausdruck"));
  connect(memory_address_, &QLineEdit::returnPressed, this, [this] {
    request(host_DebuggerCommand::ShowMemory, 0, {}, memory_address_->text().toStdString());
  });
  memory_row->addWidget(memory_address_);
  memory_layout->addLayout(memory_row);
  // The memory table has 18 columns: 0 the address, 1 to 16 the bytes under the headings 00 to 0F,
  // and 17 the characters. memory_edited and Show rely on this layout.
  QStringList headers{QStringLiteral("Adresse")};
  for (int i = 0; i < 16; ++i) headers << hex(i, 2);
  headers << QStringLiteral("Zeichen");
  memory_ = table(memory, headers);
  memory_->setFont(fixed);
  connect(memory_, &QTableWidget::cellChanged, this, [this](int r, int c) { memory_edited(r, c); });
  memory_layout->addWidget(memory_, 1);
  tabs->addTab(memory, QStringLiteral("Speicher"));

  auto* watch = new QWidget(tabs);
  auto* watch_layout = new QVBoxLayout(watch);
  auto* watch_row = new QHBoxLayout;
  watch_input_ = new QLineEdit(watch);
  watch_input_->setPlaceholderText(QStringLiteral("Ausdruck, z. B. R1+8 oder [SP].L"));
  connect(watch_input_, &QLineEdit::returnPressed, this, [this] {
    request(host_DebuggerCommand::AddWatch, 0, {}, watch_input_->text().trimmed().toStdString());
    watch_input_->clear();
  });
  watch_row->addWidget(watch_input_, 1);
  auto* remove = new QPushButton(QStringLiteral("Entfernen"), watch);
  connect(remove, &QPushButton::clicked, this, [this] { remove_watch(); });
  watch_row->addWidget(remove);
  watch_layout->addLayout(watch_row);
  watches_ = table(watch, {QStringLiteral("Ausdruck"), QStringLiteral("Wert")});
  // Watch values are results of expressions and cannot be typed over. fill leaves the value cells
  // editable, so editing is switched off here for the whole table.
  watches_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  watches_->setFont(fixed);
  // The widget context makes Delete act only while the watch table itself has the focus; in the
  // input line above, the key still deletes text.
  auto* del = new QShortcut(QKeySequence::Delete, watches_, nullptr, nullptr, Qt::WidgetShortcut);
  connect(del, &QShortcut::activated, this, [this] { remove_watch(); });
  watch_layout->addWidget(watches_, 1);
  tabs->addTab(watch, QStringLiteral("Ausdrücke"));
  auto* guard = new QWidget(tabs);
  auto* guard_layout = new QVBoxLayout(guard);
  auto* guard_row = new QHBoxLayout;
  watch_range_ = new QLineEdit(guard);
  watch_range_->setPlaceholderText(QStringLiteral("Bereich, z. B. 4000.4007, oder eine Adresse"));
  guard_row->addWidget(watch_range_, 1);
  watch_access_ = new QComboBox(guard);
  // The item data is the access code SetWatchpoint expects in its address field: 1 read, 2 write,
  // 3 both. The first entry is the preselected one, so entering "4000.4007" without touching the
  // box sends 2 with that text.
  watch_access_->addItem(QStringLiteral("Schreiben"), 2);
  watch_access_->addItem(QStringLiteral("Lesen"), 1);
  watch_access_->addItem(QStringLiteral("Lesen und Schreiben"), 3);
  guard_row->addWidget(watch_access_);
  auto* set_guard = new QPushButton(QStringLiteral("Überwachen"), guard);
  // Shared by the button and the Return key, so both send the same request and then empty the
  // input line.
  auto set_watchpoint = [this] {
    request(host_DebuggerCommand::SetWatchpoint, watch_access_->currentData().toInt(), {},
            watch_range_->text().trimmed().toStdString());
    watch_range_->clear();
  };
  connect(set_guard, &QPushButton::clicked, this, set_watchpoint);
  connect(watch_range_, &QLineEdit::returnPressed, this, set_watchpoint);
  guard_row->addWidget(set_guard);
  auto* clear_guard = new QPushButton(QStringLiteral("Löschen"), guard);
  connect(clear_guard, &QPushButton::clicked, this, [this] {
    if (QListWidgetItem* item = watchpoints_->currentItem())
      request(host_DebuggerCommand::ClearWatchpoint, item->data(Qt::UserRole).toInt());
  });
  guard_row->addWidget(clear_guard);
  guard_layout->addLayout(guard_row);
  watchpoints_ = new QListWidget(guard);
  watchpoints_->setFont(fixed);
  guard_layout->addWidget(watchpoints_, 1);
  tabs->addTab(guard, QStringLiteral("Überwachungen"));
  right->addWidget(tabs);
  split->addWidget(right);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  resize(1100, 700);
}

// The receiver holds a pointer to this window, so it must be gone before the window is; a later
// picture would otherwise be drawn into a destroyed object.
DebuggerWindow::~DebuggerWindow() { startup_SetDebuggerReceiver(nullptr); }

void DebuggerWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  code_address_->setFocus();
  // From here on pictures come to Show. They are delivered on the main thread, as the widgets
  // require.
  startup_SetDebuggerReceiver([this](const host_DebuggerPicture& p) { Show(p); });
}

void DebuggerWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // A closed window costs the monitor nothing: no pictures are made for it.
  startup_SetDebuggerReceiver(nullptr);
}

// The one way out for this window's requests. Address, name and text mean something different for
// each command, and those a command does not use stay 0 or empty. The answer is not returned here
// but arrives later in Show.
void DebuggerWindow::request(host_DebuggerCommand command, int64_t address, std::string name, std::string text) {
  startup_DebuggerRequest({command, address, std::move(name), std::move(text)});
}

void DebuggerWindow::toggle_selected() {
  // While core 0 runs, the code list is the greyed one from before, and only a pause is taken.
  if (picture_.Running) return;
  if (QTreeWidgetItem* item = code_->currentItem())
    request(host_DebuggerCommand::ToggleBreakpoint, address_of(item));
}

void DebuggerWindow::run_to_selected() {
  // With no line selected nothing is sent, since there would be no address to run to.
  if (QTreeWidgetItem* item = code_->currentItem()) request(host_DebuggerCommand::RunTo, address_of(item));
}

void DebuggerWindow::code_clicked(QTreeWidgetItem* item, int column) {
  // Only the mark column toggles a breakpoint; a click in another column just selects the line,
  // ready for F9 or F4.
  if (column == 0 && !picture_.Running) request(host_DebuggerCommand::ToggleBreakpoint, address_of(item));
}

void DebuggerWindow::register_edited(int row, int column) {
  // Filling the table emits cellChanged as well. Without the drawing_ test, every picture would
  // write the registers it shows back to core 0.
  if (drawing_ || column != 1) return;
  request(host_DebuggerCommand::SetRegister, 0, registers_->item(row, 0)->text().toStdString(),
          registers_->item(row, 1)->text().toStdString());
}

void DebuggerWindow::memory_edited(int row, int column) {
  // Column 0 is the address and 17 the characters, so only 1 to 16 are bytes. The row is checked
  // against picture_, where its address is looked up.
  if (drawing_ || column < 1 || column > 16 || row >= static_cast<int>(picture_.Memory.size())) return;
  // Column 1 is the byte at the row's own address: in the row for 0x4010, an edit in column 5 goes
  // to 0x4010 + 5 - 1 = 0x4014.
  request(host_DebuggerCommand::SetMemory, picture_.Memory[size_t(row)].Address + column - 1, {},
          memory_->item(row, column)->text().toStdString());
}

void DebuggerWindow::remove_watch() {
  // The current row is -1 when nothing is selected. The expression is taken from picture_, exactly
  // as it was received, because RemoveWatch names a watch by it.
  const int row = watches_->currentRow();
  if (row < 0 || row >= static_cast<int>(picture_.Watches.size())) return;
  request(host_DebuggerCommand::RemoveWatch, 0, picture_.Watches[size_t(row)].Name);
}

void DebuggerWindow::Show(const host_DebuggerPicture& p) {
  // Set during the whole redraw so that the change signals of cells and check box are not taken
  // for user input. Both ways out of this method must clear it, or later edits would be ignored.
  drawing_ = true;
  const bool running = p.Running;
  // Disabling a button also disables its shortcut, so F5, F10 and the other keys follow the same
  // rule as the clicks.
  for (QPushButton* b : buttons_) b->setEnabled(b == pause_ ? running : !running);
  status_->setText(QString::fromStdString(p.Status));
  error_->setText(QString::fromStdString(p.Error));
  error_->setVisible(!p.Error.empty());
  exception_stops_->setChecked(p.ExceptionStops);
  if (running) {
    // While core 0 runs the last picture stays, greyed.
    picture_.Running = true;
    // Only these two fields are taken over. The rest of picture_ must keep matching the tables,
    // which are not refilled while core 0 runs.
    picture_.Status = p.Status;
    for (QWidget* w : std::initializer_list<QWidget*>{code_, registers_, flags_, memory_})
      w->setEnabled(false);
    drawing_ = false;
    return;
  }
  for (QWidget* w : std::initializer_list<QWidget*>{code_, registers_, flags_, memory_}) w->setEnabled(true);
  picture_ = p;

  // The selection stays on its line while the code is shown around the same
  // place; otherwise it goes to the line the code is shown around.
  const bool same_place = p.CodeAddress == shown_around_ && code_->currentItem();
  // Read before the list is cleared, which deletes its items. If the code stays around 4000 and
  // the user had selected 4006, 4006 stays selected; after a step to 4003 the selection moves to
  // 4003.
  const int64_t selected = same_place ? address_of(code_->currentItem()) : p.CodeAddress;
  shown_around_ = p.CodeAddress;
  code_->clear();
  QTreeWidgetItem* select = nullptr;
  for (const host_DebuggerCodeLine& line : p.Code) {
    QString mark = QString(line.Breakpoint ? QStringLiteral("●") : QStringLiteral(" ")) +
                   (line.Current ? QStringLiteral("▶") : QStringLiteral(" "));
    auto* item = new QTreeWidgetItem(code_, {mark, address_text(line.Address), QString::fromStdString(line.Name),
                                             QString::fromStdString(line.Bytes), QString::fromStdString(line.Text)});
    // The number itself is kept beside the displayed text, in the column where address_of reads
    // it, so the address is never parsed back from the text.
    item->setData(1, Qt::UserRole, QVariant::fromValue<qlonglong>(line.Address));
    if (line.Breakpoint) item->setForeground(0, QColor(0xC0, 0, 0));
    if (line.Current)
      for (int c = 0; c < 5; ++c) item->setBackground(c, QColor(0xFF, 0xF3, 0xB0));
    // When the wanted address is not among the new lines, select stays null and no line is
    // selected.
    if (line.Address == selected) select = item;
  }
  if (select) {
    code_->setCurrentItem(select);
    code_->scrollToItem(select);
  }
  for (int c = 0; c < 4; ++c) code_->resizeColumnToContents(c);

  // Shared by the three name and value tables. setItem hands each new cell to the table, which
  // deletes the one it replaces; names are fixed, values are left editable.
  auto fill = [](QTableWidget* t, const std::vector<host_DebuggerRow>& rows) {
    t->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
      t->setItem(r, 0, fixed_item(QString::fromStdString(rows[size_t(r)].Name)));
      t->setItem(r, 1, new QTableWidgetItem(QString::fromStdString(rows[size_t(r)].Value)));
    }
    t->resizeColumnsToContents();
  };
  fill(registers_, p.Registers);
  fill(flags_, p.Flags);
  fill(watches_, p.Watches);

  watchpoints_->clear();
  for (const host_DebuggerRow& w : p.Watchpoints) {
    auto* item = new QListWidgetItem(QString::fromStdString(w.Value), watchpoints_);
    // The visible text holds only the range and access, so the number that ClearWatchpoint needs
    // is stored with the item.
    item->setData(Qt::UserRole, QString::fromStdString(w.Name).toInt());
  }

  stack_->clear();
  for (const host_DebuggerRow& r : p.Stack)
    new QTreeWidgetItem(stack_, {QString::fromStdString(r.Name), QString::fromStdString(r.Value)});

  memory_->setRowCount(static_cast<int>(p.Memory.size()));
  for (int r = 0; r < static_cast<int>(p.Memory.size()); ++r) {
    const host_DebuggerMemoryRow& m = p.Memory[size_t(r)];
    memory_->setItem(r, 0, fixed_item(address_text(m.Address)));
    for (int i = 0; i < 16 && i < static_cast<int>(m.Bytes.size()); ++i)
      memory_->setItem(r, i + 1, new QTableWidgetItem(QString::fromStdString(m.Bytes[size_t(i)])));
    memory_->setItem(r, 17, fixed_item(QString::fromLatin1(m.Characters.c_str())));
  }
  memory_->resizeColumnsToContents();
  // The field follows the picture except while it has the focus, so an address being typed is not
  // overwritten.
  if (!memory_address_->hasFocus()) memory_address_->setText(QStringLiteral("$") + address_text(p.MemoryAddress));
  drawing_ = false;
}

// The status line, then one line per code row with its five columns separated by tabs: mark,
// address, label, bytes and instruction. It reads the widgets, so it gives what is on display.
QString DebuggerWindow::Text() const {
  QString text = status_->text() + QLatin1Char('\n');
  for (int i = 0; i < code_->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = code_->topLevelItem(i);
    text += item->text(0) + QLatin1Char('\t') + item->text(1) + QLatin1Char('\t') + item->text(2) +
            QLatin1Char('\t') + item->text(3) + QLatin1Char('\t') + item->text(4) + QLatin1Char('\n');
  }
  return text;
}

namespace {
// Null until the window is first shown. Closing only hides it, so the same object serves every
// later call.
DebuggerWindow* the_window = nullptr;
}  // namespace

DebuggerWindow* qt_DebuggerWindow() { return the_window; }

void qt_ShowDebuggerWindow() {
  if (!the_window) the_window = new DebuggerWindow;
  DebuggerWindow* w = the_window;
  w->show();
  // Showing alone does not bring an already visible window forward, so it is also raised and given
  // the focus.
  w->raise();
  w->activateWindow();
}
