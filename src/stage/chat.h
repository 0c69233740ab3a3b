#pragma once
// The chat panel of window 1 (TForm14): the participants, the conversation,
// the typing line and the poll's clock. The window and its panel Pan are
// floating window 1's (stage/floating.h); the panel lies inside Pan, above
// the window's picture.
#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "stage/surfaces.h"

namespace corvant {

// A list of rows, one text each: the chat's participants.
class ListBox : public Element {
 public:
  using Element::Element;

  const QStringList& items() const { return items_; }
  // Replaces the rows. A sorted list keeps them in order, case aside, as a
  // sorted list box does.
  void setItems(QStringList items);

  bool sorted() const { return sorted_; }
  void setSorted(bool on) {
    sorted_ = on;
    setItems(items_);
  }
  // Every row this high, in pixels; 0 leaves it to the font.
  int rowHeight() const { return rowHeight_; }
  void setRowHeight(int pixels) { option(rowHeight_, pixels); }
  bool framed() const { return framed_; }
  void setFramed(bool on) { option(framed_, on); }

 private:
  template <typename T>
  void option(T& field, T value) {
    field = value;
    notify(StageChange::Options);
  }

  QStringList items_;
  bool sorted_ = false;
  int rowHeight_ = 0;
  bool framed_ = true;
};

// Read-only text whose lines may each have a style of their own: the chat's
// conversation. Lines only ever come at the end or all go.
class RichTextArea : public Element {
 public:
  using Element::Element;

  struct Line {
    Line(QString text = {}, bool bold = false, std::optional<QColor> colour = std::nullopt)
        : text(std::move(text)), bold(bold), colour(std::move(colour)) {}
    QString text;
    bool bold = false;
    // The area's text colour when unset.
    std::optional<QColor> colour;
    bool operator==(const Line&) const = default;
  };

  const std::vector<Line>& lines() const { return lines_; }
  // The lines as plain text, one per line.
  QStringList plainLines() const;
  void appendLine(Line line) {
    lines_.push_back(std::move(line));
    notify(StageChange::Content);
  }
  void clear() {
    lines_.clear();
    notify(StageChange::Content);
  }
  // Shows the last line.
  void scrollToEnd() { notify(StageChange::Scroll); }

  bool framed() const { return framed_; }
  void setFramed(bool on) {
    framed_ = on;
    notify(StageChange::Options);
  }

 private:
  std::vector<Line> lines_;
  bool framed_ = true;
};

struct ChatWindowStage {
  ChatWindowStage(Window& window, Element& pan);

  // Window 1 and its panel.
  Window& window;
  Element& Pan;
  // The chat panel, inside Pan, and its three parts. Until a game lays it
  // out it fills Pan as a layout of Pan's size would.
  Element Chat{"Chat", QRect(0, 0, 150, 150), true};
  ListBox Parts{"Parts", QRect(0, 0, 37, 100)};
  RichTextArea Texto{"Texto", QRect(44, 0, 106, 100)};
  TextArea Frase{"Frase", QRect(0, 100, 150, 50)};
  // The poll: it ticks only while the program is the active application.
  Timer Chatter{"Chatter"};
  int pollIntervalMs = 1000;

  // A poll or a posting waiting for the server. A request lets window
  // events in, among them the next tick or another Enter, which must not
  // start a second one.
  bool polling = false;
  bool posting = false;
};

}  // namespace corvant
