/*
 * ListBoxView rebuilds its list widget from the model's items on every content change and then
 * reapplies frame and row height, because the new items carry no size hint. RichTextView instead
 * counts in shown_ the model lines already in its QTextEdit and appends only the later ones,
 * starting again from an empty box when the model has shrunk or emptied. presentScroll moves the
 * view to its last line.
 */
#include "network/chatviews.h"

#include <QListWidget>
#include <QScrollBar>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

namespace corvant {

ListBoxView::ListBoxView(ListBox& list, QListWidget& widget) : WidgetView(list, widget), list_(list) { presentAll(); }

void ListBoxView::presentContent() {
  auto* l = static_cast<QListWidget*>(widget_.data());
  l->clear();
  l->addItems(list_.items());
  presentOptions();
}

void ListBoxView::presentOptions() {
  auto* l = static_cast<QListWidget*>(widget_.data());
  l->setFrameStyle(list_.framed() ? QFrame::StyledPanel | QFrame::Sunken : QFrame::NoFrame);
  const int height = list_.rowHeight();
  // A row height of zero or less gives each item the default size hint.
  for (int i = 0; i < l->count(); ++i) l->item(i)->setSizeHint(height > 0 ? QSize(0, height) : QSize());
}

RichTextView::RichTextView(RichTextArea& area, QTextEdit& widget) : WidgetView(area, widget), area_(area) {
  widget.setReadOnly(true);
  widget.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  presentAll();
}

void RichTextView::presentContent() {
  auto* e = static_cast<QTextEdit*>(widget_.data());
  const auto& lines = area_.lines();
  // With shown_ at 5 and the model down to 3 lines, the box is emptied, shown_ goes to 0, and all
  // 3 lines are appended again.
  if (lines.size() < shown_ || lines.empty()) {
    e->clear();
    shown_ = 0;
  }
  while (shown_ < lines.size()) appendLast();
}

void RichTextView::appendLast() {
  auto* e = static_cast<QTextEdit*>(widget_.data());
  const RichTextArea::Line& line = area_.lines()[shown_];
  QTextCursor c(e->document());
  c.movePosition(QTextCursor::End);
  // The first line goes into the block an empty document already has.
  if (shown_ > 0) c.insertBlock();
  // A fresh format for each line, so bold or colour from the line before never carries over; a
  // line without a colour keeps the widget's text colour.
  QTextCharFormat format;
  format.setFontWeight(line.bold ? QFont::Bold : QFont::Normal);
  if (line.colour) format.setForeground(*line.colour);
  c.setCharFormat(format);
  c.insertText(line.text);
  ++shown_;
}

void RichTextView::presentOptions() {
  static_cast<QTextEdit*>(widget_.data())
      ->setFrameStyle(area_.framed() ? QFrame::StyledPanel | QFrame::Sunken : QFrame::NoFrame);
}

void RichTextView::presentScroll() {
  auto* e = static_cast<QTextEdit*>(widget_.data());
  e->verticalScrollBar()->setValue(e->verticalScrollBar()->maximum());
}

}  // namespace corvant
