#pragma once
// The views of the chat panel's own kinds of component: the participants
// list and the conversation.
#include "stage/chat.h"
#include "windows/stageviews.h"

class QListWidget;
class QTextEdit;

namespace corvant {

class ListBoxView : public WidgetView {
 public:
  ListBoxView(ListBox& list, QListWidget& widget);

 private:
  void presentContent() override;
  void presentOptions() override;
  ListBox& list_;
};

// Lines come one at a time at the end, each in its own style; the text the
// box already shows is never laid out again.
class RichTextView : public WidgetView {
 public:
  RichTextView(RichTextArea& area, QTextEdit& widget);

 private:
  void presentContent() override;
  void presentOptions() override;
  void presentScroll() override;
  void appendLast();
  RichTextArea& area_;
  std::size_t shown_ = 0;
};

}  // namespace corvant
