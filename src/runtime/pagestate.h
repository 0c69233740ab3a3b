#pragma once
// The pages scripts write into as plain data: the HTML page of model "2"
// and where the model 3 page receives its next text or picture.
#include <cstddef>
#include <string>
#include <vector>

namespace corvant {

struct PageState {
  // The lines the HTML page of model "2" is written from, and the closing
  // tags of the styles its header opened.
  std::vector<std::string> buffer;
  std::string styleCloser;
  // The page's length when it was last completed: a run that added nothing
  // (a timer tick) leaves the shown page alone.
  size_t completedLength = 0;
  // Where the model 3 page receives its next text or picture.
  int writeX = 0, writeY = 0;
};

}  // namespace corvant
