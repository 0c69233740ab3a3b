#include "presentation/modelsurface.h"

#include "engine/runtime.h"
#include "stage/stage.h"

namespace corvant {

ModelSurface modelSurface(Runtime& rt) {
  const std::optional<ScreenModel> model = rt.state.modelo.model();
  Stage& st = rt.stage;
  MonitorStage& mst = st.monitor;
  if (model == ScreenModel::Monitor)
    return {&mst.monitorBuffer, &mst.monitorCanvas, rt.state.screen.scale, mst.Monitor.size()};
  if (model == ScreenModel::Picture) return {&st.screenBuffer, &st.screenCanvas, 1.0, st.Tela.size()};
  if (model == ScreenModel::Scrolling) return {&st.TelMod3.picture(), &st.TelMod3.canvas, 1.0, st.Tela3.size()};
  return {};
}

}  // namespace corvant
