#include "stage/surfaces.h"

#include <QPainter>

namespace corvant {

void PictureSurface::copyIn(const QImage& source) {
  if (picture_.isNull()) {
    picture_ = source;
  } else {
    QPainter p(&picture_);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, source);
  }
  update();
}

void TextArea::appendPlainText(const QString& paragraph) {
  text_ = text_.isEmpty() ? paragraph : text_ + QLatin1Char('\n') + paragraph;
  edit(Edit::Appended, paragraph);
}

void TextArea::insertAtEnd(const QString& piece) {
  text_ += piece;
  edit(Edit::Inserted, piece);
}

}  // namespace corvant
