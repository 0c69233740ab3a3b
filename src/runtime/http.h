#pragma once
// The game's web client as the engine sees it. A request blocks the script
// that makes it until the reply is in, while the window goes on answering.
// A client keeps what its requests leave behind: cookies, whether the
// standard header set is on, the time-outs.
#include <cstddef>
#include <string>

namespace corvant {

// The most a reply may carry: a game file, and anything else (endpoint
// replies, pages read into registers). A larger reply is a failure.
inline constexpr std::size_t kMaxFileReplyBytes = 64u << 20;
inline constexpr std::size_t kMaxTextReplyBytes = 1u << 20;

struct HttpReply {
  bool ok = false;    // a reply with a 2xx status arrived
  int status = 0;     // the reply's status; 0 when none arrived
  std::string body;   // the reply's bytes as sent
  std::string error;  // why it failed, for the trace and the error box
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // From now on this client's requests carry the standard header set
  // (Accept-Charset, Content-Type, Connection, User-Agent, Accept-Encoding,
  // Accept-Language, Cache-Control) instead of a bare Accept.
  virtual void setRequestHeaders() = 0;
  // Connect and read time-outs of this client's later requests (a read
  // time-out ends a transfer when no byte has come for that long). Every
  // request also ends after kTotalTimeoutMs.
  virtual void setTimeouts(int connectMs, int readMs) = 0;
  // url: an absolute http or https address whose query values are already
  // percent-encoded.
  virtual HttpReply get(const std::string& url, std::size_t maxBytes = kMaxTextReplyBytes) = 0;
  // A multipart form with one text field; value is sent as its bytes.
  virtual HttpReply postForm(const std::string& url, const std::string& field, const std::string& value,
                             std::size_t maxBytes = kMaxTextReplyBytes) = 0;

  static constexpr int kTotalTimeoutMs = 120000;
};

}  // namespace corvant
