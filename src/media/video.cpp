#include "media/video.h"

#include "runtime/runtime.h"

namespace corvant::media {

bool videoTakesCommand(Runtime&, const std::string&) { return false; }
void stopVideoForRun(Runtime&) {}

}  // namespace corvant::media
