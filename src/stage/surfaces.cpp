/*
 * Carries out the picture and text-area edits that need more than their header: copying a picture
 * in, keeping a capped log of drawn words, and adding text that reports what kind of edit it was.
 */
#include "stage/surfaces.h"

#include <QPainter>

namespace corvant {

void PictureSurface::copyIn(const QImage& source) {
  if (picture_.isNull()) {
    picture_ = source;
  } else {
    QPainter p(&picture_);
    // Source mode replaces pixels, alpha included, instead of blending over them.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, source);
  }
  update();
}

void PictureSurface::addDrawnText(const QString& words) {
  if (words.trimmed().isEmpty()) return;
  QString text = drawnText_.isEmpty() ? words.trimmed() : drawnText_ + QLatin1Char('\n') + words.trimmed();
  while (text.count(QLatin1Char('\n')) >= kDrawnLines) text.remove(0, text.indexOf(QLatin1Char('\n')) + 1);
  setDrawnText(text);
}

void TextArea::appendPlainText(const QString& paragraph) {
  // An empty area takes the paragraph with no leading break.
  text_ = text_.isEmpty() ? paragraph : text_ + QLatin1Char('\n') + paragraph;
  edit(Edit::Appended, paragraph);
}

void TextArea::insertAtEnd(const QString& piece) {
  text_ += piece;
  edit(Edit::Inserted, piece);
}

}  // namespace corvant
