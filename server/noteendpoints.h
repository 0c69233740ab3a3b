#pragma once
#include "endpoints.h"

namespace corvant::server {

// ONsavenota.php?Pfx=save&Codx=machine&Autor=author&Cat=category, POST field
// "Nota": stores a note as the next of its game and category; replies "*".
Reply saveNote(const Call& call);
// ONqtdnotas.php?Pfx=save&Cat=category: the number of notes, in decimal.
Reply countNotes(const Call& call);
// ONloadnota.php?Pfx=save&Cat=category&Num=n: the text of note n (from 1),
// or an empty reply when there is no such note.
Reply loadNote(const Call& call);

}  // namespace corvant::server
