#include "online/chatpoll.h"

#include <string>
#include <vector>

#include "engine/guard.h"
#include "engine/runtime.h"
#include "presentation/layout.h"
#include "runtime/scripterror.h"
#include "text/cp1252.h"
#include "text/numbers.h"
#include "text/urlencode.h"

namespace corvant::online {
namespace {

// Windows-1252 bytes.
const char* const kNoNick = "N\xE3o definiu um apelido (nick) para jogar.";
const char* const kNoGroup = "N\xE3o est\xE1 em um grupo.";

// Clears a waiting flag however the request ends.
class Waiting {
 public:
  explicit Waiting(bool& flag) : flag_(flag) { flag_ = true; }
  ~Waiting() { flag_ = false; }
  Waiting(const Waiting&) = delete;
  Waiting& operator=(const Waiting&) = delete;

 private:
  bool& flag_;
};

// The address of a chat endpoint, with the values as they are now: a
// request lets events in, and a run among them may change group or place.
std::string chatAddress(const Runtime& rt, const char* page) {
  const GameState& s = rt.state;
  const MultiplayerState& mp = s.online.multiplayer;
  return s.online.prefix() + page + "?Pfx=" + text::percentEncode(s.saveName()) +
         "&Grupo=" + text::percentEncode(mp.group) + "&Posic=" + text::percentEncode(s.posic) +
         "&Nick=" + text::percentEncode(mp.player);
}

HttpClient& client(Runtime& rt) {
  if (!rt.chatHttp) throw ScriptError("The chat cannot reach the game server: this program has no network access.");
  return *rt.chatHttp;
}

std::string bodyOrFail(const HttpReply& reply, const std::string& what) {
  if (!reply.ok) throw ScriptError("The chat's " + what + " request failed: " + reply.error);
  return reply.body;
}

// Lines split at CR LF, CR or LF; a break at the very end opens no line.
std::vector<std::string> splitLines(const std::string& body) {
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  while (start < body.size()) {
    const auto end = body.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(body.substr(start));
      break;
    }
    lines.push_back(body.substr(start, end - start));
    start = end + (body.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

void takeParticipants(Runtime& rt, const std::vector<std::string>& lines) {
  // Anything but a bare "*" first (a refusal, an empty reply) keeps the list.
  if (lines.empty() || lines.front() != "*") return;
  QStringList people;
  for (auto it = lines.begin() + 1; it != lines.end(); ++it) people << text::toQString(*it);
  rt.stage.chat.Parts.setItems(people);
}

void append(RichTextArea& texto, const std::string& line) { texto.appendLine({text::toQString(line)}); }

// Three lines a message: "*|" and its number, the sender, the text. The
// messages come in ascending number; one numbered below the last shown
// means the reply is not what it should be, and reading stops there.
void takeMessages(Runtime& rt, const std::vector<std::string>& lines) {
  RichTextArea& texto = rt.stage.chat.Texto;
  long long& last = rt.state.online.multiplayer.lastMessage;
  const auto line = [&lines](std::size_t i) { return i < lines.size() ? lines[i] : std::string(); };
  for (std::size_t i = 0; i < lines.size(); i += 3) {
    const std::string& header = lines[i];
    if (header.size() < 2 || header[0] != '*' || header[1] != '|') break;
    const long long number = text::parseIntOr(std::string_view(header).substr(2), 0);
    if (number < last) break;
    const std::string sender = line(i + 1), said = line(i + 2);
    if (!sender.empty()) texto.appendLine({text::toQString(sender), true, linkColour(rt)});
    if (!said.empty()) append(texto, said);
    if (!sender.empty()) append(texto, "");
    last = number;
    texto.scrollToEnd();
  }
}

void showProblem(RichTextArea& texto, const std::string& problem) {
  append(texto, "ERRO: " + problem);
  append(texto, "");
}

// Runs chat work from a window event through the guarded path.
void guarded(Runtime& rt, void (*work)(Runtime&)) {
  // The chat's failure ends no script: a run this event interrupted goes on.
  const bool running = rt.state.driver.runInProgress;
  runGuarded(rt, [&rt, work] { work(rt); });
  rt.state.driver.runInProgress = running;
}

}  // namespace

void pollChat(Runtime& rt) {
  ChatWindowStage& chat = rt.stage.chat;
  if (chat.polling) return;
  Waiting waiting(chat.polling);
  HttpClient& http = client(rt);

  takeParticipants(rt, splitLines(bodyOrFail(http.get(chatAddress(rt, "MPgetjgs.php")), "participants")));
  rt.pumpEvents();
  const std::string since = text::intToText(rt.state.online.multiplayer.lastMessage);
  const auto messages =
      splitLines(bodyOrFail(http.get(chatAddress(rt, "MPgetmsg.php") + "&NuMsg=" + since), "messages"));
  rt.pumpEvents();
  takeMessages(rt, messages);
}

void postChatLine(Runtime& rt) {
  ChatWindowStage& chat = rt.stage.chat;
  if (chat.posting) return;
  const MultiplayerState& mp = rt.state.online.multiplayer;
  std::string problem;
  if (mp.player.empty()) problem = kNoNick;
  if (mp.group.empty()) problem = kNoGroup;
  if (!problem.empty()) return showProblem(chat.Texto, problem);

  Waiting waiting(chat.posting);
  HttpClient& http = client(rt);
  http.setRequestHeaders();
  const std::string said = text::fromQString(chat.Frase.text());
  const std::string reply = bodyOrFail(http.postForm(chatAddress(rt, "MPputmsg.php"), "Texto", said), "posting");
  chat.Frase.clear();
  // The line comes back with the next poll.
  if (!reply.empty() && reply[0] == '*') return;
  showProblem(chat.Texto, reply);
}

void chatTick(Runtime& rt) { guarded(rt, pollChat); }
void chatEnter(Runtime& rt) { guarded(rt, postChatLine); }
void chatConversationTouched(Runtime& rt) { rt.stage.chat.Frase.setFocus(); }

}  // namespace corvant::online
