// `getdata` through the runtime (command, parameters, the web client on the
// multi interface, the register) against a bare libcurl GET of the same
// address, on a game server started for the run on loopback. Rounds
// alternate between the two so that both see the same machine load; the
// figures are the medians over the rounds.
//
//   build/bench/corvant_getdata_bench [ROUNDS]
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "../benchhost.h"
#include "engine/runtime.h"
#include "online/curlhttp.h"
#include "serverprocess.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kCalls = 100;

// Keeps the body, as the runtime does.
std::size_t keep(char* data, std::size_t size, std::size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  return size * count;
}

double bareCurl(const std::string& url) {
  const auto start = Clock::now();
  for (int i = 0; i < kCalls; ++i) {
    CURL* easy = curl_easy_init();
    std::string body;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &keep);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    if (curl_easy_perform(easy) != CURLE_OK) std::fprintf(stderr, "bare GET failed\n");
    curl_easy_cleanup(easy);
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double throughCommand(corvant::Runtime& rt, const std::string& url) {
  const corvant::Handler getdata = rt.commands.find("getdata");
  const auto start = Clock::now();
  for (int i = 0; i < kCalls; ++i) {
    rt.interp.clearParams();
    rt.interp.P(1) = "1";
    rt.interp.P(2) = url;
    getdata(rt);
  }
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  if (rt.state.registers[1] != "42") std::fprintf(stderr, "getdata read '%s'\n", rt.state.registers[1].c_str());
  return ms;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  QTemporaryDir dir;
  QDir().mkpath(dir.filePath("files/pages"));
  QFile page(dir.filePath("files/pages/value.txt"));
  if (!page.open(QIODevice::WriteOnly) || page.write("42") != 2) return 1;
  page.close();
  corvant::server::testing::ServerProcess server({"--data", dir.filePath("data").toStdString(), "--listen",
                                                  "127.0.0.1:0", "--files", dir.filePath("files").toStdString()});
  if (server.port() <= 0) {
    std::fprintf(stderr, "the server did not start:\n%s\n", server.log().c_str());
    return 1;
  }
  const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/pages/value.txt";

  corvant::BenchHost host;
  corvant::Runtime rt(host);
  rt.state.registers.assign(251, std::string());
  corvant::online::CurlHttpClient http([&host] {
    host.pumpEvents();
    return true;
  });
  rt.http = &http;

  // One of each first, so neither pays for the first connection's set-up.
  throughCommand(rt, url);
  bareCurl(url);
  std::vector<double> command, bare;
  for (int r = 0; r < rounds; ++r) {
    command.push_back(throughCommand(rt, url));
    bare.push_back(bareCurl(url));
  }
  const double c = median(command), b = median(bare);
  std::printf("%d getdata calls: %.1f ms (%.3f ms each)\n", kCalls, c, c / kCalls);
  std::printf("%d bare libcurl GETs: %.1f ms (%.3f ms each)\n", kCalls, b, b / kCalls);
  std::printf("ratio: %.2fx (median of %d rounds)\n", c / b, rounds);
  return 0;
}
