// What one composition of the picture viewer costs: a "360" view of
// 800 x 400 from a panorama 3200 pixels wide, with five hot spots (two
// pictures with see-through parts, a fixed picture and two texts) whose
// pictures have been seen before, turning a little every time and crossing
// the seam now and then.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "benchhost.h"
#include "engine/runtime.h"
#include "presentation/viewer.h"

using namespace corvant;

namespace {

constexpr int kViewWidth = 800;
constexpr int kViewHeight = 400;
constexpr int kPanoramaWidth = 3200;

QImage panorama() {
  QImage image(kPanoramaWidth, kViewHeight, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) line[x] = qRgb(x % 256, y % 256, (x / 13 + y / 7) % 256);
  }
  return image;
}

// A round sign on a magenta ground, saved as PNG with an alpha edge.
void writeSpotPicture(const QString& path, QColor colour) {
  QImage image(96, 96, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(colour);
  painter.drawEllipse(4, 4, 88, 88);
  painter.end();
  image.save(path);
}

struct ViewerScene {
  ViewerScene() : rt(host) {
    rt.state.paths.graphicsFolder = dir.path() + "/";
    writeSpotPicture(dir.path() + "/sign.png", Qt::darkGreen);
    writeSpotPicture(dir.path() + "/rock.png", Qt::gray);
    QImage badge(64, 48, QImage::Format_RGB32);
    badge.fill(Qt::darkBlue);
    badge.save(dir.path() + "/badge.bmp");

    Stage& st = rt.stage;
    st.Tela.setGeometry(0, 0, kViewWidth, kViewHeight);
    st.Tela.setPicture(QImage(kViewWidth, kViewHeight, QImage::Format_RGB32));
    st.VzrBuf.setPicture(panorama());
    rt.state.viewerMode = "360";
    ViewerState& v = st.viewer;
    v.active = true;
    v.view = QRect(0, 0, kViewWidth, kViewHeight);
    const struct {
      const char* kind;
      int x, y;
      const char* picture;
      const char* style;
    } spots[] = {
        {"fig", 300, 200, "sign.png", ""},
        {"fig", 3100, 120, "rock.png", ""},
        {"img", 700, 20, "badge.bmp", ""},
        {"lnk", 1400, 300, "To the lake", "FFFFFFBiU"},
        {"txt", 20, 360, "Look around", "FFFF00Biu"},
    };
    for (const auto& s : spots) {
      LinkRecord rec;
      rec.kind = s.kind;
      rec.x = s.x;
      rec.y = s.y;
      rec.width = rec.height = 96;
      rec.picture = s.picture;
      rec.pressedPicture = s.style;
      rec.target = "lake";
      rt.state.links.add(LinkGroup::Viewer, rec);
    }
  }
  BenchHost host;
  QTemporaryDir dir;
  Runtime rt;
};

void BM_ViewerCompose360(benchmark::State& state) {
  ViewerScene scene;
  Runtime& rt = scene.rt;
  int pan = 0;
  // Pictures seen before: every one decoded once already.
  composeViewer(rt, rt.stage.Tela, QRect(pan, 0, kViewWidth, kViewHeight));
  for (auto _ : state) {
    pan = (pan + 37) % kPanoramaWidth;
    composeViewer(rt, rt.stage.Tela, QRect(pan, 0, kViewWidth, kViewHeight));
    benchmark::DoNotOptimize(rt.stage.Tela.picture().constBits());
  }
}
BENCHMARK(BM_ViewerCompose360)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
