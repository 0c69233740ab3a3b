// The host the benchmarks run the engine under: no window, no waits, and a
// script failure printed rather than boxed, so a broken benchmark says why.
#pragma once

#include <QCoreApplication>

#include <cstdio>
#include <string>

#include "runtime/host.h"

namespace corvant {

class BenchHost : public Host {
 public:
  // For benchmarks whose work goes through queued events.
  explicit BenchHost(bool pumpsEvents = false) : pumpsEvents_(pumpsEvents) {}
  void pumpEvents() override {
    if (pumpsEvents_) QCoreApplication::processEvents();
  }
  void sleepMs(int) override {}
  void requestQuit(int, QuitBy) override {}
  bool quitting() const override { return false; }
  bool runsStopped() const override { return false; }
  void showError(const std::string& m) override { std::fprintf(stderr, "%s\n", m.c_str()); }
  void openExternal(const std::string&) override {}
  std::string productName() const override { return "bench"; }

 private:
  bool pumpsEvents_;
};

}  // namespace corvant
