#include "httpserver.h"

#include <httplib.h>

#include <QFile>
#include <exception>

#include "endpoints.h"
#include "filestore.h"
#include "query.h"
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
  const auto file = files.resolve(path.substr(1));
  QFile f(file.value_or(QString()));
  if (!file || !f.open(QIODevice::ReadOnly)) {
    send(res, {404, "Erro: no such file"});
    return;
  }
  const QByteArray bytes = f.readAll();
  res.status = 200;
  res.set_content(bytes.constData(), static_cast<std::size_t>(bytes.size()), "application/octet-stream");
}

}  // namespace

struct HttpServer::Impl {
  Database& database;
  const FileStore& files;
  httplib::Server http;

  void handle(const httplib::Request& req, httplib::Response& res) {
    const auto [rawPath, rawQuery] = splitTarget(req.target);
    const auto path = percentDecode(rawPath);
    if (!path || path->find('\0') != std::string::npos) {
      send(res, badRequest("malformed percent-encoding in the path"));
      return;
    }
    const Method method = req.method == "POST" ? Method::Post : Method::Get;
    if (const Endpoint* endpoint = findEndpoint(*path)) {
      if (endpoint->method != method) {
        send(res, {405, "Erro: wrong method for this endpoint"});
        return;
      }
      const auto query = Query::parse(rawQuery);
      if (!query) {
        send(res, badRequest("malformed percent-encoding in the query"));
        return;
      }
      send(res, endpoint->handler(Call{*query, database, files}));
      return;
    }
    if (path->starts_with(kEndpointPrefix) || method != Method::Get) {
      send(res, {404, "Erro: unknown endpoint"});
      return;
    }
    serveFile(files, *path, res);
  }

  Impl(Database& db, const FileStore& f) : database(db), files(f) {
    http.set_payload_max_length(kMaxBodyBytes);
    // The library's default also sets SO_REUSEPORT, which lets a second
    // server start on a port already in use and quietly take half its
    // connections. A restart only needs SO_REUSEADDR.
    http.set_socket_options([](socket_t sock) {
      int yes = 1;
      setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    http.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
      requestStarted();
      return httplib::Server::HandlerResponse::Unhandled;
    });
    // Every path reaches one handler, which decodes it byte by byte itself.
    const auto all = [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); };
    http.Get(R"([\s\S]*)", all);
    http.Post(R"([\s\S]*)", all);
    http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
      if (!res.body.empty()) return;
      res.set_content(res.status == 413 ? "Erro: the request is too large" : "Erro: the request was refused",
                      kTextType);
    });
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

HttpServer::HttpServer(Database& database, const FileStore& files) : impl_(std::make_unique<Impl>(database, files)) {}

HttpServer::~HttpServer() = default;

int HttpServer::bind(const std::string& host, int port) {
  if (port == 0) return impl_->http.bind_to_any_port(host);
  return impl_->http.bind_to_port(host, port) ? port : -1;
}

bool HttpServer::run() { return impl_->http.listen_after_bind(); }

void HttpServer::stop() { impl_->http.stop(); }

}  // namespace corvant::server
