#pragma once
// The object records: eight text lines per object, in object-list order.
// Typed operations over them, for the object commands and for anything else
// that looks an object up.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvant {
struct GameState;
constexpr int kRecordLines = 8;

// The lines of one record, in the order of the object file.
enum class ObjectField { Key = 0, Name, Description, Location, Shape, Tag1, Tag2, Tag3 };

// The location of the objects the player carries.
inline constexpr std::string_view kCarried = "jog";

// Rebuilds object records from the objects' own files: all of them when
// `key` is empty or "todos", else every record of that key. Then saves ".obx".
// A missing object file, or one with fewer than eight lines, fails the run.
void rebuildRecords(GameState& s, const std::string& key);

// The number of objects: the object list's length, or fewer when a damaged
// save holds fewer whole records than that.
size_t objectCount(const GameState& s);
// The first object, in object-list order, whose key line equals `key`
// exactly (case and all).
std::optional<size_t> findObject(const GameState& s, std::string_view key);
std::string& objectField(GameState& s, size_t object, ObjectField field);
const std::string& objectField(const GameState& s, size_t object, ObjectField field);

// The field a property word of the commands names: "nom", "dsc", "loc",
// "shp", "tag" or "tag1", "tag2", "tag3". Any other word names none.
std::optional<ObjectField> fieldByProperty(std::string_view word);

// "loc", "@loc" and "@pos" stand for the current location; any other place
// is itself.
bool namesCurrentLocation(std::string_view place);
std::string placeOrCurrent(const GameState& s, const std::string& place);

// The objects whose location is `place`, in object-list order.
std::vector<size_t> objectsAt(const GameState& s, std::string_view place);
// Gives every object at `from` the location `to`, in object-list order, and
// returns their keys.
std::vector<std::string> moveAll(GameState& s, std::string_view from, const std::string& to);

// A listing as the game says it: the items from the last back to the first,
// "." after the first item, " e " after the second and ", " after the others.
// A, B, C give "C, B e A."; one item A gives "A."; none gives "".
std::string joinListing(const std::vector<std::string>& items);

}  // namespace corvant
