#include "httpserver.h"

#include <httplib.h>

#include <QFile>
#include <exception>
#include <optional>

#include "connectionguard.h"
#include "endpoints.h"
#include "filestore.h"
#include "query.h"
#include "ratelimit.h"
#include "requestlog.h"

namespace corvant::server {
namespace {

constexpr const char* kTextType = "text/plain; charset=windows-1252";

void send(httplib::Response& res, const Reply& reply) {
  res.status = reply.status;
  res.set_content(reply.body, kTextType);
}

// Everything below the files root that is not an endpoint: the game files
// (html/brenthal/<save name>/...) and the folders of `downlist`.
void serveFile(const FileStore& files, const std::string& path, httplib::Response& res) {
  const auto file = files.resolve(path);
  QFile f(file.value_or(QString()));
  if (!file || !f.open(QIODevice::ReadOnly)) {
    send(res, {404, "Erro: no such file"});
    return;
  }
  const QByteArray bytes = f.readAll();
  res.status = 200;
  res.set_content(bytes.constData(), static_cast<std::size_t>(bytes.size()), "application/octet-stream");
}

// The error reply's text; a read the connection guard cut short gets the
// status that says why instead of the library's 400.
void explainError(httplib::Response& res) {
  if (const ReadFault fault = currentReadFault(); fault != ReadFault::None) {
    const FaultReply reply = faultReply(fault);
    res.status = reply.status;
    res.set_content(std::string(reply.text), kTextType);
    return;
  }
  if (!res.body.empty()) return;
  res.set_content(res.status == 413 ? "Erro: the request is too large" : "Erro: the request was refused", kTextType);
}

ConnectionLimits connectionLimits(const ServerLimits& limits) {
  return {std::chrono::seconds(limits.requestTimeoutSeconds), limits.maxHeaderBytes, limits.maxConnections};
}

}  // namespace

// The fields of a POST body: multipart (what the runtime sends, one text
// field) or URL-encoded. Empty when a URL-encoded body is badly encoded.
std::optional<Query> formOf(const httplib::Request& req) {
  Query form;
  if (req.method != "POST") return form;
  if (req.is_multipart_form_data()) {
    for (const auto& [name, field] : req.files) form.add(name, field.content);
    return form;
  }
  if (req.get_header_value("Content-Type").starts_with("application/x-www-form-urlencoded"))
    return Query::parse(req.body);
  return form;
}

struct HttpServer::Impl {
  Database& database;
  const FileStore& files;
  const Settings& settings;
  const std::string basePath;  // begins and ends with '/'
  RateLimiter rate;
  GuardedServer http;
  socket_t listening = INVALID_SOCKET;

  void handle(const httplib::Request& req, httplib::Response& res) {
    const auto [rawPath, rawQuery] = splitTarget(req.target);
    const auto decoded = percentDecode(rawPath);
    if (!decoded || decoded->find('\0') != std::string::npos) {
      send(res, badRequest("malformed percent-encoding in the path"));
      return;
    }
    if (!decoded->starts_with(basePath)) {
      send(res, {404, "Erro: not below this server's base path " + basePath});
      return;
    }
    const std::string path = decoded->substr(basePath.size());
    const Method method = req.method == "POST" ? Method::Post : Method::Get;
    if (const Endpoint* endpoint = findEndpoint(path)) {
      if (endpoint->method != method) {
        send(res, {405, "Erro: wrong method for this endpoint"});
        return;
      }
      const auto query = Query::parse(rawQuery);
      if (!query || query->hasNul()) {
        send(res, badRequest("malformed percent-encoding in the query"));
        return;
      }
      if (const auto game = query->value("Pfx"); game && !settings.servesGame(*game)) {
        send(res, {404, "Erro: this server does not serve the game " + *game});
        return;
      }
      const auto form = formOf(req);
      if (!form || form->hasNul()) {
        send(res, badRequest("malformed percent-encoding in the form"));
        return;
      }
      send(res, endpoint->handler(Call{*query, *form, database, files, settings}));
      return;
    }
    if (path.starts_with(kEndpointPrefix) || method != Method::Get) {
      send(res, {404, "Erro: unknown endpoint"});
      return;
    }
    if (const auto game = FileStore::gameOfPath(path); game && !settings.servesGame(*game)) {
      send(res, {404, "Erro: no such file"});
      return;
    }
    serveFile(files, path, res);
  }

  Impl(Database& db, const FileStore& f, const Settings& s, std::string base, int threads, const ServerLimits& limits)
      : database(db),
        files(f),
        settings(s),
        basePath(std::move(base)),
        rate(limits.requestsPerSecond, limits.burst),
        http(connectionLimits(limits), threads) {
    // A worker serves one connection at a time. Players poll about once a
    // second and stay connected between polls, so a connection kept open
    // for the next request would hold a worker idle and a thousand players
    // would need a thousand workers. Each connection carries one request.
    http.set_keep_alive_max_count(1);
    http.set_payload_max_length(kMaxBodyBytes);
    // The runtime keeps its connection open and the chat polls every second:
    // without this each small reply waits ~40 ms on the delayed ACK.
    http.set_tcp_nodelay(true);
    // The library's default also sets SO_REUSEPORT, which lets a second
    // server start on a port already in use and quietly take half its
    // connections. A restart only needs SO_REUSEADDR.
    http.set_socket_options([this](socket_t sock) {
      int yes = 1;
      setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
      listening = sock;
    });
    http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
      requestStarted();
      // An HTTP error, not a text for the script: a client this fast is not
      // a game being played, and the runtime stops a script on an error.
      if (const int wait = rate.take(req.remote_addr, RateLimiter::Clock::now())) {
        res.status = 429;
        res.set_header("Retry-After", std::to_string(wait));
        send(res, {429, "Erro: too many requests; try again in " + std::to_string(wait) + " s"});
        return httplib::Server::HandlerResponse::Handled;
      }
      return httplib::Server::HandlerResponse::Unhandled;
    });
    // Every path reaches one handler, which decodes it byte by byte itself.
    const auto all = [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); };
    http.Get(R"([\s\S]*)", all);
    http.Post(R"([\s\S]*)", all);
    http.set_error_handler([](const httplib::Request&, httplib::Response& res) { explainError(res); });
    http.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr e) {
      std::string what = "unknown";
      try {
        std::rethrow_exception(e);
      } catch (const std::exception& ex) {
        what = ex.what();
      } catch (...) {
      }
      const std::string line = "error in " + req.method + ' ' + req.path + ": " + what + '\n';
      std::fwrite(line.data(), 1, line.size(), stderr);
      send(res, {500, "Erro: the server failed; try again"});
    });
    http.set_logger([](const httplib::Request& req, const httplib::Response& res) {
      logRequest(req.method, req.target, res.status);
    });
  }
};

HttpServer::HttpServer(Database& database, const FileStore& files, const Settings& settings, std::string basePath,
                       int threads, const ServerLimits& limits)
    : impl_(std::make_unique<Impl>(database, files, settings, std::move(basePath), threads, limits)) {}

HttpServer::~HttpServer() = default;

int HttpServer::bind(const std::string& host, int port) {
  const int bound = port == 0 ? impl_->http.bind_to_any_port(host) : impl_->http.bind_to_port(host, port) ? port : -1;
  // The library listens with a queue of five waiting connections; a thousand
  // players reconnecting for each poll overflow it, and each connection
  // dropped from it waits a second or more for its retry. Listening again
  // on the same socket only enlarges the queue.
  if (bound > 0 && impl_->listening != INVALID_SOCKET) ::listen(impl_->listening, SOMAXCONN);
  return bound;
}

bool HttpServer::run() { return impl_->http.listen_after_bind(); }

void HttpServer::stop() { impl_->http.stopServing(); }

}  // namespace corvant::server
