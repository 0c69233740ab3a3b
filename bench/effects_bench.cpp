// What each screen effect costs on an 800 x 600 back buffer, set against a
// plain copy of the same buffer in the same binary, and what one frame of
// rain with 150 drops costs. Transitions are measured one step at a time:
// the step is what a game waits between.
#include <benchmark/benchmark.h>

#include <QImage>

#include <cstdint>
#include <cstring>
#include <vector>

#include "benchhost.h"
#include "engine/runtime.h"
#include "presentation/effects.h"
#include "presentation/rain.h"
#include "runtime/host.h"

using namespace corvant;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// Gradients with a little noise, as a painted scene.
QImage scene(uint32_t seed) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  uint32_t noise = seed;
  for (int y = 0; y < kHeight; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < kWidth; ++x) {
      noise = noise * 1664525u + 1013904223u;
      const int jitter = static_cast<int>(noise >> 29);
      line[x] = qRgb((x * 255 / kWidth + jitter) & 255, (y * 255 / kHeight + jitter) & 255, (x + y) & 255);
    }
  }
  return image;
}

// The baseline: copying the buffer's pixels once.
void BM_Memcpy(benchmark::State& state) {
  const QImage source = scene(1);
  QImage target(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    std::memcpy(target.bits(), source.constBits(), static_cast<size_t>(source.sizeInBytes()));
    benchmark::DoNotOptimize(target.bits());
  }
}
BENCHMARK(BM_Memcpy);

// Runs `effect` on a fresh back buffer (and effects buffer) each time; the
// copies back to the untouched pictures are outside the timing.
template <typename F>
void runEffect(benchmark::State& state, F effect) {
  const QImage backSource = scene(1), effectsSource = scene(2);
  QImage back = backSource.copy(), effects = effectsSource.copy();
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(back.bits(), backSource.constBits(), static_cast<size_t>(back.sizeInBytes()));
    std::memcpy(effects.bits(), effectsSource.constBits(), static_cast<size_t>(effects.sizeInBytes()));
    state.ResumeTiming();
    effect(back, effects);
    benchmark::DoNotOptimize(back.bits());
  }
}

#define EFFECT(name, body)                                                                          \
  void BM_##name(benchmark::State& state) {                                                         \
    runEffect(state, []([[maybe_unused]] QImage& b, [[maybe_unused]] QImage& e) { body; });        \
  }                                                                                                 \
  BENCHMARK(BM_##name)

EFFECT(Tone, fx::tone(b, b.rect(), 0x806040, 20));
EFFECT(ToneGrey, fx::tone(b, b.rect(), 0, 0));
EFFECT(Negative, fx::negative(b, b.rect()));
EFFECT(ClearFx, e.fill(Qt::black));
EFFECT(FadeOffStep, fx::fadeStep(b, qRgb(0, 0, 0), 8));
EFFECT(FadeOnStep, fx::fadeToward(e, b, 8));
EFFECT(Blur, fx::convolve(b, fx::blurKernel()));
EFFECT(Sharpen, fx::convolve(b, fx::sharpenKernel(1)));
EFFECT(Emboss, fx::convolve(b, fx::embossKernel(128)));
EFFECT(PersianaBlade, fx::blindsStep(b, e, 3, 10));
EFFECT(PersianaAllBlades, for (int k = 0; k < 10; ++k) fx::blindsStep(b, e, k, 10));
EFFECT(ScrollUpStep, fx::slideStep(b, e, fx::Slide::Up, 60));
EFFECT(ScrollDownStep, fx::slideStep(b, e, fx::Slide::Down, 60));
EFFECT(ScrollDirStep, fx::slideStep(b, e, fx::Slide::Left, 80));
EFFECT(ScrollEsqStep, fx::slideStep(b, e, fx::Slide::Right, 80));
EFFECT(EspelhoVert, fx::flipRows(b));
EFFECT(EspelhoHorz, fx::flipColumns(b));
EFFECT(Duplicar, e = b.copy());
EFFECT(Trocar, fx::copyOnto(b, e));
EFFECT(Cinza, fx::luminance(b));
EFFECT(Scanline, fx::scanlines(b, qRgb(0, 0, 0), 1));
EFFECT(Brilho, fx::boost(b, 20, 20, 20));
EFFECT(Filtro, fx::boost(b, 255, 128, 0));
EFFECT(Fundir, fx::blend(b, e, 100));

// One tick of the rain: the snapshot, 150 drops (151 drawn), no mask, onto
// the screen.
void BM_RainFrame(benchmark::State& state) {
  BenchHost host;
  Runtime rt(host);
  Stage& st = rt.stage;
  st.Tela.setGeometry(QRect(0, 0, kWidth, kHeight));
  st.Tela.setPicture(scene(3));
  st.screenBuffer = scene(1);
  rt.random.seed(1);
  clearRain(rt);
  makeRain(rt);
  st.weather.rainPicture = "rain.bmp";
  startRain(rt);
  for (auto _ : state) {
    rainTick(rt);
    benchmark::DoNotOptimize(st.Tela.picture().constBits());
  }
}
BENCHMARK(BM_RainFrame);

}  // namespace


