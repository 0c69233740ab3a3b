/*
 * Carries the chat's two kinds of request: pollChat asks for the participants and then for the
 * messages after lastMessage, and postChatLine sends the typing line as a form. Each request goes
 * to an address rebuilt from the current multiplayer state. pollChat pumps events after each
 * request, so the window's events can come in mid-poll. The polling and posting flags, held by a
 * Waiting, make a repeat of the same work return at once. chatTick and chatEnter run the work
 * guarded and then put back the run-in-progress flag.
 */
#include "online/chatpoll.h"

#include <string>
#include <vector>

#include "engine/guard.h"
#include "engine/runtime.h"
#include "online/replies.h"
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
  // The destructor clears the flag even when a ScriptError leaves the request early, so one failed
  // poll does not block every later one.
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

void takeParticipants(Runtime& rt, const std::vector<std::string>& lines) {
  // An unreadable participants reply leaves the list as it was.
  const auto participants = readParticipants(lines);
  if (!participants) return;
  QStringList people;
  for (const std::string& p : *participants) people << text::toQString(p);
  rt.stage.chat.Parts.setItems(people);
}

void append(RichTextArea& texto, const std::string& line) { texto.appendLine({text::toQString(line)}); }

void takeMessages(Runtime& rt, const std::vector<std::string>& lines) {
  RichTextArea& texto = rt.stage.chat.Texto;
  long long& last = rt.state.online.multiplayer.lastMessage;
  // Each message adds its sender in bold link colour, its text plainly, and a blank line after any
  // message with a sender. lastMessage moves to each message's number, so the next poll asks only
  // for later ones.
  for (const ChatMessage& m : readChatMessages(lines, last)) {
    if (!m.sender.empty()) texto.appendLine({text::toQString(m.sender), true, linkColour(rt)});
    if (!m.said.empty()) append(texto, m.said);
    if (!m.sender.empty()) append(texto, "");
    last = m.number;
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

  takeParticipants(rt, replyLines(bodyOrFail(http.get(chatAddress(rt, "MPgetjgs.php")), "participants")));
  // Events come in between the two requests, and chatAddress reads group and place again for the
  // second one.
  rt.pumpEvents();
  const std::string since = text::intToText(rt.state.online.multiplayer.lastMessage);
  const auto messages =
      replyLines(bodyOrFail(http.get(chatAddress(rt, "MPgetmsg.php") + "&NuMsg=" + since), "messages"));
  rt.pumpEvents();
  takeMessages(rt, messages);
}

void postChatLine(Runtime& rt) {
  ChatWindowStage& chat = rt.stage.chat;
  if (chat.posting) return;
  const MultiplayerState& mp = rt.state.online.multiplayer;
  std::string problem;
  if (mp.player.empty()) problem = kNoNick;
  // When both are missing, the missing-group message is the one shown, because it is assigned
  // last.
  if (mp.group.empty()) problem = kNoGroup;
  if (!problem.empty()) return showProblem(chat.Texto, problem);

  Waiting waiting(chat.posting);
  HttpClient& http = client(rt);
  http.setRequestHeaders();
  const std::string said = text::fromQString(chat.Frase.text());
  const std::string reply = bodyOrFail(http.postForm(chatAddress(rt, "MPputmsg.php"), "Texto", said), "posting");
  // Reached only when the post succeeded; a failure throws in bodyOrFail and keeps the typed line.
  chat.Frase.clear();
  // The line comes back with the next poll.
  if (!reply.empty() && reply[0] == '*') return;
  // Any other reply, an empty one included, is shown after the ERRO prefix.
  showProblem(chat.Texto, reply);
}

void chatTick(Runtime& rt) { guarded(rt, pollChat); }
void chatEnter(Runtime& rt) { guarded(rt, postChatLine); }
void chatConversationTouched(Runtime& rt) { rt.stage.chat.Frase.setFocus(); }

}  // namespace corvant::online
