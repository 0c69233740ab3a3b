#pragma once
// The chat panel's traffic with the game server: the poll that brings the
// participants and the new messages, and the posting of the typed line.
// Both use the chat's own web client and the multiplayer state (group,
// player, last message shown).
namespace corvant {
struct Runtime;
}

namespace corvant::online {

// One poll: the participants, then the messages after the last one shown.
// A failed request ends the poll with a ScriptError. A poll asked for while
// one is waiting for its reply does nothing.
void pollChat(Runtime& rt);
// Enter in the typing line: posts it, or says in the conversation why not.
// A failed request ends with a ScriptError and leaves the line as typed.
void postChatLine(Runtime& rt);

// What the window delivers: a tick of the poll's clock and Enter in the
// typing line. A failure shows in the error box; it abandons no run that
// the tick or key arrived in the middle of, and the clock keeps going.
void chatTick(Runtime& rt);
void chatEnter(Runtime& rt);
// A press or a key in the conversation: the typing line takes the keyboard.
void chatConversationTouched(Runtime& rt);

}  // namespace corvant::online
