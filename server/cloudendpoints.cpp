// Cloud saves: a game's registers, its three state values and its object
// records, kept under an identifier and protected by a code.
#include "cloudendpoints.h"

#include <QDateTime>
#include <QSqlQuery>
#include <optional>
#include <stdexcept>

#include "attemptlimit.h"
#include "database.h"
#include "password.h"
#include "requiredkeys.h"

namespace corvant::server {
namespace {

// The texts the game puts into a register and shows the player (Windows-1252).
constexpr const char* kSaved = "Dados salvos!";
constexpr const char* kWrongCode = "Senha incorreta!";
constexpr const char* kUnknownSave = "Idx n\xE3o encontrado!";
constexpr const char* kTooLarge = "Dados grandes demais para salvar!";
constexpr const char* kTooManyAttempts = "Muitas tentativas! Aguarde um minuto.";
// The first line of a download that carries a save.
constexpr const char* kFound = "100";
constexpr const char* kEndOfRegisters = "fim-fim";

constexpr std::size_t kMaxSaveBytes = 512 * 1024;  // of each "RegsObj"
constexpr std::size_t kMaxStateBytes = 1024;       // a script name or a location

AttemptLimiter& wrongCodes() {
  static AttemptLimiter limiter(5, std::chrono::minutes(1));
  return limiter;
}

Reply status(const char* text) { return {200, text}; }

void run(QSqlQuery& q, const char* what) {
  if (!q.exec()) throw std::runtime_error(std::string(what) + ": " + q.lastError().text().toStdString());
}

QString now() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODate); }

// A value the download gives back as one line. A line break inside it would
// split it in two there and shift every line after it, so it becomes a blank.
std::string oneLine(std::string value) {
  for (char& c : value)
    if (c == '\r' || c == '\n') c = ' ';
  return value;
}

// The items of an upload, each ended by separator (a last one without it
// counts too), as the download's lines, each ended by "\n".
std::string asLines(std::string_view text, std::string_view separator) {
  std::string lines;
  while (!text.empty()) {
    const std::size_t end = text.find(separator);
    lines += oneLine(std::string(text.substr(0, end))) + '\n';
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + separator.size());
  }
  return lines;
}

struct Owner {
  std::string game, ident, code;
  std::string limitKey() const { return game + '\0' + ident; }
};

// The stored hash of the save's code, when the save exists.
std::optional<std::string> codeHash(QSqlDatabase db, const Owner& owner) {
  QSqlQuery q(db);
  q.prepare(QStringLiteral("SELECT code_hash FROM cloud_saves WHERE game = ? AND ident = ?"));
  q.addBindValue(stored(owner.game));
  q.addBindValue(stored(owner.ident));
  run(q, "reading a save's code");
  if (!q.next()) return std::nullopt;
  return fromStored(q.value(0).toString());
}

// Checks code against hash; a wrong one counts against the save.
bool rightCode(const Owner& owner, const std::string& hash) {
  if (codeMatches(hash, owner.code)) return true;
  wrongCodes().failed(owner.limitKey(), AttemptLimiter::Clock::now());
  return false;
}

struct State {
  std::string registers, location, returnScript, script;
};

// Cmd=0: the save becomes these registers and state, without objects. The
// first upload under an identifier creates the save with its code.
Reply storeFresh(QSqlDatabase db, const Owner& owner, const State& state) {
  // Two first uploads may race: the one that loses the insert finds the save
  // made and checks its code against it like any later upload.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (const auto hash = codeHash(db, owner)) {
      if (!rightCode(owner, *hash)) return status(kWrongCode);
      QSqlQuery q(db);
      q.prepare(QStringLiteral(
          "UPDATE cloud_saves SET registers = ?, location = ?, return_script = ?, script = ?, objects = '', "
          "updated = ? WHERE game = ? AND ident = ?"));
      int i = 0;
      for (const QString& value : {stored(state.registers), stored(state.location), stored(state.returnScript),
                                   stored(state.script), now(), stored(owner.game), stored(owner.ident)})
        q.bindValue(i++, value);
      run(q, "storing a save");
      return status(kSaved);
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral(
        "INSERT INTO cloud_saves (game, ident, code_hash, registers, location, return_script, script, objects, "
        "updated) VALUES (?, ?, ?, ?, ?, ?, ?, '', ?)"));
    int i = 0;
    for (const QString& value :
         {stored(owner.game), stored(owner.ident), QString::fromLatin1(hashCode(owner.code)), stored(state.registers),
          stored(state.location), stored(state.returnScript), stored(state.script), now()})
      q.bindValue(i++, value);
    if (q.exec()) return status(kSaved);
    if (!isKeyConflict(q.lastError()))
      throw std::runtime_error("creating a save: " + q.lastError().text().toStdString());
  }
  throw std::runtime_error("creating a save: the identifier is taken and cannot be read");
}

// Cmd=1: the objects of an existing save.
Reply storeObjects(QSqlDatabase db, const Owner& owner, const std::string& objects) {
  const auto hash = codeHash(db, owner);
  if (!hash) return status(kUnknownSave);
  if (!rightCode(owner, *hash)) return status(kWrongCode);
  QSqlQuery q(db);
  q.prepare(QStringLiteral("UPDATE cloud_saves SET objects = ?, updated = ? WHERE game = ? AND ident = ?"));
  q.addBindValue(stored(objects));
  q.addBindValue(now());
  q.addBindValue(stored(owner.game));
  q.addBindValue(stored(owner.ident));
  run(q, "storing a save's objects");
  return status(kSaved);
}

// The game, identifier and code every cloud request carries.
Owner ownerOf(RequiredKeys& query) {
  Owner owner;
  owner.game = query.need("Pfx", RequiredKeys::Empty::Refused);
  owner.ident = query.need("Idx", RequiredKeys::Empty::Refused);
  owner.code = query.need("Codigo", RequiredKeys::Empty::Refused);
  return owner;
}

}  // namespace

Reply uploadSave(const Call& call) {
  RequiredKeys query(call.query);
  const Owner owner = ownerOf(query);
  const std::string command = query.need("Cmd", RequiredKeys::Empty::Refused);
  if (query.refusal()) return *query.refusal();
  if (command != "0" && command != "1") return badRequest("Cmd must be 0 (registers) or 1 (objects)");
  State state;
  if (command == "0") {
    state.script = oneLine(query.need("Script", RequiredKeys::Empty::Allowed, kMaxStateBytes));
    state.returnScript = oneLine(query.need("ScpRet", RequiredKeys::Empty::Allowed, kMaxStateBytes));
    state.location = oneLine(query.need("Posic", RequiredKeys::Empty::Allowed, kMaxStateBytes));
    if (query.refusal()) return *query.refusal();
  }
  const auto data = call.form.value("RegsObj");
  if (!data) return badRequest("the form field RegsObj is missing");
  if (data->size() > kMaxSaveBytes) return status(kTooLarge);
  if (!wrongCodes().allowed(owner.limitKey(), AttemptLimiter::Clock::now())) return status(kTooManyAttempts);

  QSqlDatabase db = call.database.connection();
  const DurableWrites durable(db);
  if (command == "1") return storeObjects(db, owner, asLines(*data, "|"));
  state.registers = asLines(*data, "\r\n");
  return storeFresh(db, owner, state);
}

Reply downloadSave(const Call& call) {
  RequiredKeys query(call.query);
  const Owner owner = ownerOf(query);
  if (query.refusal()) return *query.refusal();
  if (!wrongCodes().allowed(owner.limitKey(), AttemptLimiter::Clock::now())) return status(kTooManyAttempts);

  QSqlQuery q(call.database.connection());
  q.prepare(
      QStringLiteral("SELECT code_hash, registers, location, return_script, script, objects FROM cloud_saves "
                     "WHERE game = ? AND ident = ?"));
  q.addBindValue(stored(owner.game));
  q.addBindValue(stored(owner.ident));
  run(q, "reading a save");
  if (!q.next()) return status(kUnknownSave);
  if (!rightCode(owner, fromStored(q.value(0).toString()))) return status(kWrongCode);
  // The runtime reads the location, then the return script, then the script.
  std::string body = std::string(kFound) + '\n' + fromStored(q.value(1).toString()) + kEndOfRegisters + '\n';
  for (int column : {2, 3, 4}) body += fromStored(q.value(column).toString()) + '\n';
  body += fromStored(q.value(5).toString());
  return {200, body};
}

}  // namespace corvant::server
