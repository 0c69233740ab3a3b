/*
 * Opens a separate authors' window beside a running game. A bar pauses, steps and releases script
 * runs through InspectedStageHooks; tabs show the trace, registers, objects, exits and links; and
 * a line runs one typed script line. refresh rebuilds every tab from the inspect functions. It
 * runs on a 500 ms clock while the window shows, shortly after runs end, at once when a run is
 * held, and after console actions. LinkOutline layers draw each link's box over the game's picture
 * surfaces while the Links tab's box is ticked, and hiding the console lets held runs go on.
 */
#include "windows/debugconsole.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "engine/runtime.h"
#include "engine/trace.h"
#include "presentation/inspector.h"
#include "text/cp1252.h"
#include "windows/picturewidget.h"

namespace corvant {

// The outline of each link over one picture surface, drawn in a transparent
// layer above the surface's widget: the game's pictures stay as they are,
// and the mouse goes through to the surface.
class LinkOutline : public QWidget {
 public:
  // A child of the surface widget, so it moves with it; it stays hidden until setOutlines shows
  // it.
  LinkOutline(Runtime& rt, PictureWidget& surface) : QWidget(&surface), rt_(rt), surface_(surface) {
    setObjectName(QStringLiteral("outline-") + surface.objectName());
    // Clicks pass through to the surface below, and no background is filled, so only the painted
    // boxes cover the picture.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
  }
  // Over the whole surface, on top, painted afresh.
  void follow() {
    setGeometry(surface_.rect());
    raise();
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const auto rows = inspect::linksOn(rt_, surface_.surface());
    // A surface without links paints nothing and stays fully transparent.
    if (rows.empty()) return;
    // Links are in the surface's own pixels; the widget may show it larger.
    const QSize game = surface_.surface().size();
    // Scales game pixels to widget pixels: a 320 x 200 surface shown at 640 x 400 gives sx = sy =
    // 2. A zero-sized surface keeps a scale of 1 instead of dividing by zero.
    const double sx = game.width() > 0 ? static_cast<double>(width()) / game.width() : 1;
    const double sy = game.height() > 0 ? static_cast<double>(height()) / game.height() : 1;
    QPainter p(this);
    QFont small = font();
    small.setPixelSize(10);
    p.setFont(small);
    for (const auto& row : rows) {
      // Both edges belong to a link.
      const QRectF r(row.area.x() * sx, row.area.y() * sy, (row.area.width() + 1) * sx - 1, (row.area.height() + 1) * sy - 1);
      // Dark under light, so the outline shows over any picture.
      p.setPen(QPen(Qt::black, 1));
      p.drawRect(r);
      p.setPen(QPen(QColor(255, 230, 0), 1, Qt::DashLine));
      p.drawRect(r);
      const QString number = QString::number(row.record);
      // The record number sits in a dark box at the link's top-left corner, with two pixels to
      // spare on each side of the text.
      const QRectF label(r.topLeft(), QSizeF(p.fontMetrics().horizontalAdvance(number) + 4, p.fontMetrics().height()));
      p.fillRect(label, QColor(0, 0, 0, 170));
      p.setPen(QColor(255, 230, 0));
      p.drawText(label, Qt::AlignCenter, number);
    }
  }

 private:
  Runtime& rt_;
  PictureWidget& surface_;
};

namespace {

// How often the shown console refreshes, and the delay between a run ending and the refresh it
// triggers.
constexpr int kRefreshMs = 500;
constexpr int kSoonMs = 50;

// A table that says whether a cell is being edited.
class EditableTable : public QTableWidget {
 public:
  EditableTable(int rows, int columns, QWidget* parent) : QTableWidget(rows, columns, parent) {}
  // state() is protected in QAbstractItemView; this exposes it so that refreshRegisters can leave
  // an open editor alone.
  bool editing() const { return state() == EditingState; }
};

QTableWidget* makeTable(const QString& name, const QStringList& headers, QWidget* parent) {
  // Starts with no rows, and fill sets the count. Every table made here is an EditableTable, which
  // refreshRegisters relies on when it casts.
  auto* t = new EditableTable(0, static_cast<int>(headers.size()), parent);
  t->setObjectName(name);
  t->setHorizontalHeaderLabels(headers);
  t->verticalHeader()->hide();
  t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 6);
  t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  t->horizontalHeader()->setStretchLastSection(true);
  // Read-only unless the caller changes the triggers, as the registers table does.
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->setAlternatingRowColors(true);
  return t;
}

// Sets the table to `rows`, touching only the cells that changed, so the
// selection and the scroll position stay where the author left them.
void fill(QTableWidget* t, const std::vector<QStringList>& rows, Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled) {
  // Surplus rows are dropped and new rows start empty; cells past a row's list or past the column
  // count are left as they are.
  t->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const QStringList& cells = rows[static_cast<size_t>(r)];
    for (int c = 0; c < t->columnCount() && c < cells.size(); ++c) {
      QTableWidgetItem* item = t->item(r, c);
      if (!item) {
        item = new QTableWidgetItem;
        // Flags are set only on new items, so an existing cell keeps the flags it already has.
        item->setFlags(flags);
        t->setItem(r, c, item);
      }
      // Only changed text is set, so unchanged cells emit no change signal and are not repainted.
      if (item->text() != cells[c]) item->setText(cells[c]);
    }
  }
}

// Converts a game string with text::toQString; used for every cell and label here.
QString q(const std::string& s) { return text::toQString(s); }

}  // namespace

DebugConsole::DebugConsole(Runtime& rt, InspectedStageHooks& hooks, const ConsoleTraceSink& traceSink,
                           const std::vector<PictureWidget*>& surfaces, QWidget* shortcutWindow)
    : QWidget(nullptr, Qt::Window), rt_(rt), hooks_(hooks), traceSink_(traceSink) {
  setObjectName(QStringLiteral("DebugConsole"));
  setWindowTitle(QStringLiteral("%1 \u2014 authors' console").arg(QApplication::applicationName()));
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);

  auto* layout = new QVBoxLayout(this);
  where = new QLabel(this);
  where->setObjectName(QStringLiteral("where"));
  where->setTextInteractionFlags(Qt::TextSelectableByMouse);
  where->setFont(fixed);
  // A long script line is cut at the window's edge instead of widening it.
  where->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  auto* top = new QHBoxLayout;
  top->addWidget(where, 1);
  pause = new QPushButton(QStringLiteral("Pause"), this);
  pause->setObjectName(QStringLiteral("pause"));
  pause->setToolTip(QStringLiteral("Hold the run before its next line (the next run, when none is under way)"));
  step = new QPushButton(QStringLiteral("Step"), this);
  step->setObjectName(QStringLiteral("step"));
  step->setToolTip(QStringLiteral("Run the line the run is held at, and hold before the next"));
  goOn = new QPushButton(QStringLiteral("Go on"), this);
  goOn->setObjectName(QStringLiteral("goOn"));
  goOn->setToolTip(QStringLiteral("Let the runs go on without holding"));
  for (QPushButton* b : {pause, step, goOn}) top->addWidget(b, 0, Qt::AlignTop);
  layout->addLayout(top);
  // Pause refreshes at once so that the buttons and the state line change. Step does not; the
  // console catches up through the held and runEnded hooks.
  connect(pause, &QPushButton::clicked, this, [this] {
    hooks_.pause();
    refresh();
  });
  connect(step, &QPushButton::clicked, this, [this] { hooks_.step(); });
  connect(goOn, &QPushButton::clicked, this, [this] {
    hooks_.goOn();
    refresh();
  });

  auto* split = new QSplitter(Qt::Vertical, this);
  layout->addWidget(split, 1);
  tabs = new QTabWidget(split);

  auto* tracePage = new QWidget(tabs);
  auto* traceLayout = new QVBoxLayout(tracePage);
  traceFilter = new QLineEdit(tracePage);
  traceFilter->setObjectName(QStringLiteral("traceFilter"));
  traceFilter->setPlaceholderText(QStringLiteral("Show only the lines containing\u2026"));
  traceFilter->setClearButtonEnabled(true);
  trace = new QPlainTextEdit(tracePage);
  trace->setObjectName(QStringLiteral("trace"));
  trace->setReadOnly(true);
  trace->setLineWrapMode(QPlainTextEdit::NoWrap);
  trace->setFont(fixed);
  traceLayout->addWidget(traceFilter);
  traceLayout->addWidget(trace, 1);
  tabs->addTab(tracePage, QStringLiteral("Trace"));
  // A new filter rebuilds the trace even when no lines were added.
  connect(traceFilter, &QLineEdit::textChanged, this, [this] { refreshTrace(true); });

  registers = makeTable(QStringLiteral("registers"), {QStringLiteral("#"), QStringLiteral("Name"), QStringLiteral("Value")}, tabs);
  // An editor opens on a double-click or any typed key, and cells are selected singly so that one
  // value can be edited.
  registers->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
  registers->setSelectionBehavior(QAbstractItemView::SelectItems);
  registers->setFont(fixed);
  // cellChanged also fires while refreshRegisters writes cells; registerEdited ignores those
  // through filling_.
  connect(registers, &QTableWidget::cellChanged, this, &DebugConsole::registerEdited);
  tabs->addTab(registers, QStringLiteral("Registers"));

  objects = makeTable(QStringLiteral("objects"), {QStringLiteral("Key"), QStringLiteral("Name"), QStringLiteral("Location")}, tabs);
  tabs->addTab(objects, QStringLiteral("Objects"));
  exits = makeTable(QStringLiteral("exits"), {QStringLiteral("Direction"), QStringLiteral("Script")}, tabs);
  tabs->addTab(exits, QStringLiteral("Exits"));

  auto* linkPage = new QWidget(tabs);
  auto* linkLayout = new QVBoxLayout(linkPage);
  outline = new QCheckBox(QStringLiteral("Outline the links on the screen"), linkPage);
  outline->setObjectName(QStringLiteral("outline"));
  links = makeTable(QStringLiteral("links"),
                    {QStringLiteral("Record"), QStringLiteral("Surface"), QStringLiteral("X"), QStringLiteral("Y"),
                     QStringLiteral("Width"), QStringLiteral("Height"), QStringLiteral("Target"), QStringLiteral("Kind"),
                     QStringLiteral("Picture")},
                    linkPage);
  linkLayout->addWidget(outline);
  linkLayout->addWidget(links, 1);
  tabs->addTab(linkPage, QStringLiteral("Links"));
  connect(outline, &QCheckBox::toggled, this, [this](bool on) { setOutlines(on); });

  auto* bottom = new QWidget(split);
  auto* bottomLayout = new QVBoxLayout(bottom);
  bottomLayout->setContentsMargins(0, 0, 0, 0);
  answers = new QPlainTextEdit(bottom);
  answers->setObjectName(QStringLiteral("answers"));
  answers->setReadOnly(true);
  answers->setFont(fixed);
  // The answers keep only the last 1000 lines.
  answers->setMaximumBlockCount(1000);
  command = new QLineEdit(bottom);
  command->setObjectName(QStringLiteral("command"));
  command->setFont(fixed);
  command->setPlaceholderText(QStringLiteral("A script line to run now, e.g. reg= 5,hello"));
  // The filter gives Up and Down to the history of typed lines.
  command->installEventFilter(this);
  bottomLayout->addWidget(answers, 1);
  bottomLayout->addWidget(command);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 1);
  connect(command, &QLineEdit::returnPressed, this, [this] {
    const QString line = command->text();
    // Cleared before the line runs, so the field is empty again whatever the line does.
    command->clear();
    runTyped(line);
  });

  // One outline per surface handed in, each hidden until the checkbox turns the outlines on.
  for (PictureWidget* s : surfaces) outlines_.push_back(new LinkOutline(rt_, *s));

  clock_ = new QTimer(this);
  clock_->setInterval(kRefreshMs);
  connect(clock_, &QTimer::timeout, this, &DebugConsole::refresh);

  // Ctrl+Shift+D brings the console up from any window of the application, not only from
  // shortcutWindow.
  auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D), shortcutWindow);
  shortcut->setObjectName(QStringLiteral("debugConsoleShortcut"));
  shortcut->setContext(Qt::ApplicationShortcut);
  connect(shortcut, &QShortcut::activated, this, &DebugConsole::bringUp);

  // Runs may end many times a second (a run timer): the console catches up
  // with them shortly after, at most every kSoonMs.
  soon_ = new QTimer(this);
  soon_->setSingleShot(true);
  soon_->setInterval(kSoonMs);
  connect(soon_, &QTimer::timeout, this, &DebugConsole::refresh);
  // A run ending starts the single-shot timer only when it is idle, so a burst of run ends gives
  // one refresh kSoonMs after the first.
  hooks_.runEnded = [this] {
    if (!soon_->isActive()) soon_->start();
  };
  // A run that holds refreshes the console at once, so it shows the line the run is held before.
  hooks_.held = [this] { refresh(); };

  resize(720, 560);
  // The window is not shown yet, so this reaches only refreshOutlines; showEvent fills the tabs.
  refresh();
}

DebugConsole::~DebugConsole() {
  // Both hooks capture this console; clearing them keeps the stage from calling into it once it is
  // gone.
  hooks_.runEnded = nullptr;
  hooks_.held = nullptr;
}

void DebugConsole::bringUp() {
  show();
  raise();
  activateWindow();
}

void DebugConsole::showBeside(const QWidget& window) {
  // Beside the game where the screen has room, so neither hides the other.
  if (const QScreen* screen = window.screen()) {
    // If the game's frame starts at x 800 and the console is 720 wide, 800 - 720 = 80 is at or
    // past the room's left edge 0, so the console goes to x 80. If neither side has room, it stays
    // where it was.
    const QRect room = screen->availableGeometry();
    const QRect game = window.frameGeometry();
    const QSize size = frameGeometry().size();
    // The left first: games tend to put their floating windows on the right.
    if (game.left() - size.width() >= room.left()) move(game.left() - size.width(), game.top());
    else if (game.right() + 1 + size.width() <= room.right()) move(game.right() + 1, game.top());
  }
  show();
}

void DebugConsole::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  refresh();
  // The clock runs only while the console shows; hideEvent stops it.
  clock_->start();
}

void DebugConsole::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  clock_->stop();
  // Nothing could step a run held without the console: closing it lets the
  // runs go on.
  hooks_.goOn();
}

void DebugConsole::refresh() {
  // The outlines follow the links whether or not the console shows.
  refreshOutlines();
  // Outlines are already refreshed; the rest matters only on screen.
  if (!isVisible()) return;
  const inspect::Position p = inspect::position(rt_);
  // A run that ended leaves the line index past the script's last line.
  const QString line = p.text.empty() && p.line >= 0 ? QStringLiteral("ended")
                                                     : QStringLiteral("line %1: %2").arg(p.line).arg(q(p.text).trimmed());
  // No runs under way reads as waiting; a held run replaces either text, and paused only adds a
  // note.
  QString state = p.runs == 0 ? QStringLiteral("Waiting for the player")
                              : QStringLiteral("Running (%1 run(s) under way)").arg(p.runs);
  if (hooks_.holding()) state = QStringLiteral("Held before this line (%1 run(s) under way)").arg(p.runs);
  else if (hooks_.paused()) state += QStringLiteral("; paused: the next line holds");
  where->setText(QStringLiteral("%1.scp, %2\n%3").arg(q(p.script), line, state));
  refreshButtons();
  refreshTrace(false);
  refreshRegisters();

  std::vector<QStringList> rows;
  // Rows are rebuilt in full each time; fill then touches only the cells that differ.
  for (const auto& o : inspect::objects(rt_.state)) rows.push_back({q(o.key), q(o.name), q(o.location)});
  fill(objects, rows);
  rows.clear();
  for (const auto& x : inspect::exits(rt_.state)) rows.push_back({q(x.direction), q(x.script)});
  fill(exits, rows);
  rows.clear();
  for (const auto& l : inspect::visibleLinks(rt_))
    rows.push_back({QString::number(l.record), q(l.surface), QString::number(l.area.x()), QString::number(l.area.y()),
                    QString::number(l.area.width()), QString::number(l.area.height()), q(l.target), q(l.kind),
                    q(l.picture)});
  fill(links, rows);
}

void DebugConsole::refreshButtons() {
  // Pause is off once paused, Step is on only while a run is held, and Go on is on only while
  // paused.
  pause->setEnabled(!hooks_.paused());
  step->setEnabled(hooks_.holding());
  goOn->setEnabled(hooks_.paused());
}

void DebugConsole::refreshTrace(bool force) {
  const auto& kept = traceSink_.kept();
  // While kept.added() equals the count last seen, the trace is left as it is; force skips this
  // check for a new filter.
  if (!force && kept.added() == traceSeen_) return;
  traceSeen_ = kept.added();
  const QString filter = traceFilter->text();
  QStringList shown;
  for (const std::string& line : kept.lines()) {
    QString l = q(line);
    // A case-insensitive substring match; an empty filter shows every kept line.
    if (filter.isEmpty() || l.contains(filter, Qt::CaseInsensitive)) shown << std::move(l);
  }
  QScrollBar* bar = trace->verticalScrollBar();
  // Read before the text is replaced, because replacing it moves the scroll bar.
  const bool atEnd = bar->value() == bar->maximum();
  const int kept_at = bar->value();
  trace->setPlainText(shown.join(QLatin1Char('\n')));
  // Follows the newest lines unless the author scrolled back to read.
  bar->setValue(atEnd ? bar->maximum() : kept_at);
}

void DebugConsole::refreshRegisters() {
  // Never under the author's fingers: a cell being edited keeps its text.
  if (static_cast<EditableTable*>(registers)->editing()) return;
  std::vector<QStringList> rows;
  for (const auto& r : inspect::registers(rt_.state)) rows.push_back({QString::number(r.number), q(r.name), q(r.value)});
  // filling_ mutes registerEdited while fill writes cells, since writing them emits cellChanged.
  filling_ = true;
  fill(registers, rows, Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
  for (int r = 0; r < registers->rowCount(); ++r) {
    QTableWidgetItem* number = registers->item(r, 0);
    // Register numbers stay read-only; only the name and value cells can be edited.
    if (number) number->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  }
  filling_ = false;
}

void DebugConsole::registerEdited(int row, int column) {
  if (filling_) return;
  QTableWidgetItem* item = registers->item(row, column);
  if (!item) return;
  const std::string value = text::fromQString(item->text());
  // The row index is passed as the register's index, so row r must match the r-th entry that
  // inspect::registers returned.
  if (column == 1) inspect::setRegisterName(rt_.state, row, value);
  else if (column == 2) inspect::setRegister(rt_.state, row, value);
  // Redraws the rows from the state, so the table shows what the setter stored.
  refreshRegisters();
}

void DebugConsole::runTyped(const QString& typed) {
  // One line: anything after a line break is not part of it.
  const QString line = typed.section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r'));
  if (line.trimmed().isEmpty()) return;
  // A repeated line moves to the end of the history instead of appearing twice; historyAt_ one
  // past the end means an empty field.
  history_.removeAll(line);
  history_ << line;
  historyAt_ = history_.size();
  answers->appendPlainText(QStringLiteral("> ") + line);
  const inspect::LineOutcome out = inspect::runLine(rt_, text::fromQString(line));
  // The traced outcome follows the echo, prefixed with Failed: when the line did not succeed.
  answers->appendPlainText((out.ok ? QString() : QStringLiteral("Failed: ")) + q(out.traced));
  if (out.unknownWord) answers->appendPlainText(QStringLiteral("   No command has this word; the line did nothing."));
  refresh();
}

bool DebugConsole::eventFilter(QObject* watched, QEvent* event) {
  // Up and Down in the command line walk through the lines typed before.
  if (watched == command && event->type() == QEvent::KeyPress && !history_.isEmpty()) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      // With three lines and historyAt_ at 3, Up gives 2 and the third line; Down at 3 stays at 3
      // and clears the field.
      historyAt_ = std::clamp<qsizetype>(historyAt_ + (key == Qt::Key_Up ? -1 : 1), 0, history_.size());
      command->setText(historyAt_ < history_.size() ? history_[historyAt_] : QString());
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void DebugConsole::setOutlines(bool on) {
  // Setting the box only when it differs avoids a second toggled signal when the box itself called
  // this.
  if (outline->isChecked() != on) outline->setChecked(on);
  for (LinkOutline* o : outlines_) o->setVisible(on);
  refreshOutlines();
}

bool DebugConsole::outlines() const { return outline->isChecked(); }

void DebugConsole::refreshOutlines() {
  // Unticked, the outlines are hidden and are neither moved nor repainted.
  if (!outline->isChecked()) return;
  for (LinkOutline* o : outlines_) o->follow();
}

}  // namespace corvant
