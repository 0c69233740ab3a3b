/*
 * Runs the program's web requests on libcurl. Each get or postForm builds a Transfer that owns one
 * request's easy handle, header list, form and reply buffer. perform sets its options and hands it
 * to run, which drives it through a multi handle and calls the client's wait function between
 * steps, so the caller can keep working or abandon the request. All transfers of one client share
 * their cookies in memory through a share handle. A reply is ok only when the transfer completed,
 * was not abandoned, stayed within its byte limit and ended with a 2xx status.
 */
#include "online/curlhttp.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace corvant::online {
namespace {

void initialiseOnce() {
  static std::once_flag once;
  // call_once makes the global initialisation run once, however many clients and connection checks
  // are created.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

constexpr const char* kStandardHeaders[] = {
    "Accept: text/html, */*",
    "Accept-Charset: utf-8",
    "Content-Type: application/json;odata=light;charset=utf-8;",
    "Connection: keep-alive",
    "User-Agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/58.0.3029.96 Safari/537.36",
    "Accept-Language: pt-BR,pt;q=0.8,en-US;q=0.6,en;q=0.4",
    "Cache-Control: no-cache",
};

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct MimeDeleter {
  void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};

// Runs a transfer through the multi interface, calling wait between its
// steps; wait returning false abandons it.
CURLcode run(CURL* easy, const std::function<bool()>& wait, bool& abandoned) {
  CURLM* multi = curl_multi_init();
  curl_multi_add_handle(multi, easy);
  int running = 1;
  while (running) {
    if (curl_multi_perform(multi, &running) != CURLM_OK) break;
    if (!running) break;
    // Waits at most 10 ms for activity, so wait is called between steps even while no data moves;
    // an empty wait function never abandons.
    curl_multi_poll(multi, nullptr, 0, 10, nullptr);
    if (wait && !wait()) {
      abandoned = true;
      break;
    }
  }
  CURLcode code = CURLE_OK;
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi, &left))
    if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) code = msg->data.result;
  // The easy handle is detached before the multi handle goes, so the caller can still read its
  // response code.
  curl_multi_remove_handle(multi, easy);
  curl_multi_cleanup(multi);
  return code;
}

}  // namespace

bool connects(const std::string& url, int timeoutMs, const std::function<bool()>& wait) {
  initialiseOnce();
  const std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!easy) return false;
  curl_easy_setopt(easy.get(), CURLOPT_URL, url.c_str());
  // Only the connection is made and no request is sent; the result is true when the connection is
  // established within the time-out and not abandoned.
  curl_easy_setopt(easy.get(), CURLOPT_CONNECT_ONLY, 1L);
  curl_easy_setopt(easy.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy.get(), CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy.get(), CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutMs));
  bool abandoned = false;
  return run(easy.get(), wait, abandoned) == CURLE_OK && !abandoned;
}

struct CurlHttpClient::Transfer {
  std::unique_ptr<CURL, EasyDeleter> easy{curl_easy_init()};
  std::unique_ptr<curl_slist, ListDeleter> headers;
  std::unique_ptr<curl_mime, MimeDeleter> form;
  std::string body;
  std::size_t maxBytes = kMaxTextReplyBytes;
  bool tooLarge = false;

  static std::size_t write(char* data, std::size_t size, std::size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    const std::size_t bytes = size * count;
    // With a limit of 1000 bytes, 900 already kept and a 200-byte chunk, 1100 exceeds the limit
    // and the transfer stops.
    if (t->body.size() + bytes > t->maxBytes) {
      t->tooLarge = true;
      return 0;  // libcurl ends the transfer with a write error
    }
    t->body.append(data, bytes);
    return bytes;
  }
};

CurlHttpClient::CurlHttpClient(std::function<bool()> wait) : wait_(std::move(wait)) {
  initialiseOnce();
  CURLSH* share = curl_share_init();
  // Only cookies are shared, so a session set by one request goes with the next.
  curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
  share_ = share;
}

CurlHttpClient::~CurlHttpClient() { curl_share_cleanup(static_cast<CURLSH*>(share_)); }

void CurlHttpClient::setTimeouts(int connectMs, int readMs) {
  connectMs_ = connectMs;
  readMs_ = readMs;
}

HttpReply CurlHttpClient::get(const std::string& url, std::size_t maxBytes) {
  Transfer t;
  t.maxBytes = maxBytes;
  if (!t.easy) return {false, 0, {}, "cannot start a web request"};
  curl_easy_setopt(t.easy.get(), CURLOPT_URL, url.c_str());
  return perform(t);
}

HttpReply CurlHttpClient::postForm(const std::string& url, const std::string& field, const std::string& value,
                                   std::size_t maxBytes) {
  Transfer t;
  t.maxBytes = maxBytes;
  if (!t.easy) return {false, 0, {}, "cannot start a web request"};
  curl_easy_setopt(t.easy.get(), CURLOPT_URL, url.c_str());
  t.form.reset(curl_mime_init(t.easy.get()));
  curl_mimepart* part = curl_mime_addpart(t.form.get());
  curl_mime_name(part, field.c_str());
  // One form field; the value is passed with its length, so it may hold any bytes.
  curl_mime_data(part, value.data(), value.size());
  // The form's own multipart type replaces the header set's Content-Type.
  curl_easy_setopt(t.easy.get(), CURLOPT_MIMEPOST, t.form.get());
  return perform(t);
}

HttpReply CurlHttpClient::perform(Transfer& t) {
  CURL* easy = t.easy.get();
  curl_slist* headers = nullptr;
  // With the standard set on, every header is sent except Content-Type on a form post; otherwise
  // only Accept is sent.
  if (standardHeaders_) {
    for (const char* h : kStandardHeaders)
      if (!(t.form && std::string_view(h).starts_with("Content-Type:"))) headers = curl_slist_append(headers, h);
  } else {
    headers = curl_slist_append(headers, "Accept: text/html, */*");
  }
  // libcurl keeps using the list during the transfer, so the Transfer owns it until the request is
  // over.
  t.headers.reset(headers);
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  // The header set offers gzip and deflate; libcurl then unpacks the reply.
  if (standardHeaders_) curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
  curl_easy_setopt(easy, CURLOPT_SHARE, static_cast<CURLSH*>(share_));
  curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");  // cookies on, kept in memory
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::write);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // Addresses come from scripts: web addresses only, never local files.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectMs_));
  // A read time-out: the transfer ends when no byte arrives for that long.
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  // Rounded up to whole seconds: 2500 ms gives 3.
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>((readMs_ + 999) / 1000));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(kTotalTimeoutMs));

  bool abandoned = false;
  const CURLcode code = run(easy, wait_, abandoned);

  HttpReply reply;
  long status = 0;
  // The status is read even on failure; it is 0 when no response arrived.
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  reply.status = static_cast<int>(status);
  // Order matters: an oversized reply also ends with a libcurl write error, so tooLarge is checked
  // before the code to give the clearer message.
  if (abandoned) {
    reply.error = "the request was abandoned: the program is ending";
  } else if (t.tooLarge) {
    reply.error = "the reply is larger than " + std::to_string(t.maxBytes) + " bytes";
  } else if (code != CURLE_OK) {
    reply.error = curl_easy_strerror(code);
  } else if (status < 200 || status >= 300) {
    reply.error = "the server answered with status " + std::to_string(status);
  } else {
    reply.ok = true;
  }
  reply.body = std::move(t.body);
  return reply;
}

}  // namespace corvant::online
