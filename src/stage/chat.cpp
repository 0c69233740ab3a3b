/*
 * Sorts the participant rows, flattens the conversation to plain text, and gives the chat window
 * its starting look.
 */
#include "stage/chat.h"

#include <algorithm>

namespace corvant {

// stable_sort keeps rows that are equal apart from letter case, such as "bob" and "Bob", in the
// order given.
void ListBox::setItems(QStringList items) {
  if (sorted_)
    std::stable_sort(items.begin(), items.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  items_ = std::move(items);
  notify(StageChange::Content);
}

QStringList RichTextArea::plainLines() const {
  QStringList out;
  for (const Line& line : lines_) out << line.text;
  return out;
}

// setSorted(true) sorts the rows, which are still empty here, and notifies once more.
ChatWindowStage::ChatWindowStage(Window& window, Element& pan) : window(window), Pan(pan) {
  Chat.setColours(QColor(0x80, 0x80, 0x80), std::nullopt);
  Parts.setSorted(true);
  Texto.setFramed(false);
  Frase.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

}  // namespace corvant
