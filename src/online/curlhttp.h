#pragma once
// The web client on libcurl. Each request runs through libcurl's multi
// interface on the calling thread; between steps of the transfer it calls
// the wait function, which delivers window events, so a slow server never
// freezes the window. The client's requests share one cookie store.
#include <functional>
#include <string>

#include "runtime/http.h"

namespace corvant::online {

class CurlHttpClient : public HttpClient {
 public:
  // wait runs about every 10 ms while a transfer is under way; returning
  // false abandons the transfer (the program is ending).
  explicit CurlHttpClient(std::function<bool()> wait = {});
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  void setRequestHeaders() override { standardHeaders_ = true; }
  void setTimeouts(int connectMs, int readMs) override;
  HttpReply get(const std::string& url, std::size_t maxBytes = kMaxTextReplyBytes) override;
  HttpReply postForm(const std::string& url, const std::string& field, const std::string& value,
                     std::size_t maxBytes = kMaxTextReplyBytes) override;

 private:
  struct Transfer;
  HttpReply perform(Transfer& transfer);

  std::function<bool()> wait_;
  void* share_ = nullptr;  // CURLSH*: the cookies
  bool standardHeaders_ = false;
  // Until a game sets its own, a stalled server still ends a request.
  int connectMs_ = 30000;
  int readMs_ = 30000;
};

// Whether a connection to the address's host and port opens within
// timeoutMs (nothing is sent). The host name is looked up without holding
// the window; wait runs between steps as for a request.
bool connects(const std::string& url, int timeoutMs, const std::function<bool()>& wait);

}  // namespace corvant::online
