#include "presentation/narrator.h"

#include <algorithm>

#include "presentation/speech.h"
#include "stage/stage.h"

namespace corvant {

// One watched component: what was last read of it, and how to tell what is
// new since.
class Narrator::Watch : public ElementView {
 public:
  Watch(Narrator& narrator, Element& element) : narrator_(narrator), element_(element) { element_.listen(this); }
  ~Watch() override { element_.listen(nullptr); }
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;

  void present(StageChange change) override {
    if (!matters(change)) return;
    noteChange();
    narrator_.changed(*this);
  }
  // What to read now; what is read becomes what was last read. A hidden
  // component's text counts as read without a word: the player never saw
  // it either.
  QString read() {
    QString text = take();
    return element_.isHidden() ? QString() : text;
  }
  virtual QString take() = 0;

 protected:
  virtual bool matters(StageChange change) const { return change == StageChange::Content; }
  virtual void noteChange() {}

 private:
  Narrator& narrator_;
  Element& element_;
};

namespace {

// A page of text that grows: only what was added is read. A page emptied
// starts again, so the same text written after a clear is read again.
class AreaWatch : public Narrator::Watch {
 public:
  AreaWatch(Narrator& n, TextArea& area) : Watch(n, area), area_(area), read_(area.text()) {}
  QString take() override {
    const QString added = Narrator::addedText(read_, area_.text());
    read_ = area_.text();
    return added;
  }

 private:
  void noteChange() override {
    if (area_.isEmpty()) read_.clear();
  }
  TextArea& area_;
  QString read_;
};

// A text shown whole (a subtitle, a line set into the command line, the
// text drawn into a picture): read whole each time it changes to another
// text.
template <typename Component, const QString& (Component::*Text)() const>
class WholeWatch : public Narrator::Watch {
 public:
  WholeWatch(Narrator& n, Component& c) : Watch(n, c), c_(c), read_((c.*Text)()) {}
  QString take() override {
    const QString now = (c_.*Text)();
    if (now == read_) return {};
    read_ = now;
    return now;
  }

 private:
  Component& c_;
  QString read_;
};

using LabelWatch = WholeWatch<TextLabel, &TextLabel::text>;

// The words drawn into a picture (the text viewer's page, the scrolling
// screen): what was added to them, as on a page of text.
class PictureTextWatch : public Narrator::Watch {
 public:
  PictureTextWatch(Narrator& n, PictureSurface& picture)
      : Watch(n, picture), picture_(picture), read_(picture.drawnText()) {}
  QString take() override {
    const QString added = Narrator::addedText(read_, picture_.drawnText());
    read_ = picture_.drawnText();
    return added;
  }

 private:
  PictureSurface& picture_;
  QString read_;
};

// The command lines and the input box: their text (a command a key typed,
// the answer a box offers) is read when they show, and when a script
// changes it while they show; a hidden one says nothing.
template <typename Component, const QString& (Component::*Text)() const>
class PromptWatch : public Narrator::Watch {
 public:
  PromptWatch(Narrator& n, Component& c) : Watch(n, c), c_(c) {}
  QString take() override {
    if (shown_ == read_) return {};
    read_ = shown_;
    return read_;
  }

 private:
  bool matters(StageChange change) const override {
    return change == StageChange::Content || change == StageChange::Visibility;
  }
  // The text as the script left it: what the player types afterwards,
  // before the next flush, is not the prompt's.
  void noteChange() override {
    shown_ = c_.isHidden() ? QString() : (c_.*Text)();
    if (c_.isHidden()) read_.clear();
  }
  Component& c_;
  QString shown_, read_;
};

using LineWatch = PromptWatch<LineInput, &LineInput::text>;
using InputBoxWatch = PromptWatch<TextArea, &TextArea::text>;

bool startsLine(const QString& s, qsizetype at) { return at == 0 || s[at - 1] == QLatin1Char('\n'); }

}  // namespace

QString Narrator::addedText(const QString& before, const QString& now) {
  if (now.startsWith(before)) return now.mid(before.size());
  // The longest whole-line tail of `before` that `now` begins with, ending
  // at a line end of `now`.
  for (qsizetype at = 0; at < before.size(); ++at) {
    if (!startsLine(before, at)) continue;
    const QStringView tail = QStringView(before).mid(at);
    if (tail.size() > now.size() || !QStringView(now).startsWith(tail)) continue;
    if (tail.size() == now.size() || now[tail.size()] == QLatin1Char('\n')) return now.mid(tail.size());
  }
  return now;
}

Narrator::Narrator(Stage& st, SpeechQueue& queue, std::function<void()> changed)
    : queue_(queue), onChange_(std::move(changed)) {
  auto add = [this](auto watch) { watches_.push_back(std::move(watch)); };
  add(std::make_unique<AreaWatch>(*this, st.MsgMd0));
  add(std::make_unique<AreaWatch>(*this, st.Msg));
  add(std::make_unique<LabelWatch>(*this, st.Legda));
  add(std::make_unique<LabelWatch>(*this, st.monitor.Legda));
  add(std::make_unique<PictureTextWatch>(*this, st.memo.moImg));
  add(std::make_unique<PictureTextWatch>(*this, st.monitor.memo.moImg));
  add(std::make_unique<PictureTextWatch>(*this, st.Tela3));
  add(std::make_unique<LineWatch>(*this, st.Input));
  add(std::make_unique<LineWatch>(*this, st.monitor.Inpt4));
  add(std::make_unique<InputBoxWatch>(*this, st.InputReg));
}

Narrator::~Narrator() = default;

void Narrator::changed(Watch& watch) {
  if (std::find(pending_.begin(), pending_.end(), &watch) == pending_.end()) pending_.push_back(&watch);
  if (onChange_) onChange_();
}

void Narrator::passOver() {
  const std::vector<Watch*> changed = std::move(pending_);
  pending_.clear();
  for (Watch* watch : changed) watch->take();
}

void Narrator::flush() {
  const std::vector<Watch*> changed = std::move(pending_);
  pending_.clear();
  for (Watch* watch : changed) queue_.add(watch->read());
}

}  // namespace corvant
