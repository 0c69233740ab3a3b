/*
 * Tests the script runtime's object commands: moving, reading and writing object records,
 * comparing tags, testing where objects are, counting and listing them, and drawing grids and
 * single objects on each surface. The WorldObjects fixture runs scripts on a loaded game without
 * windows and reads the saved records back from "game.obx". Most cases reset the records to
 * kRecords and compare the whole saved vector, so a command that changes any line other than the
 * expected one fails. The ObjectScreen fixture runs through a ScriptedGame with windows and
 * picture files, and inspects link records and pixels.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>

#include "engine/trace.h"
#include "presentation/layout.h"
#include "presentation/layoutgame.h"
#include "windows/mainwindow.h"
#include "support/gamefolder.h"
#include "text/strings.h"
#include "windows/monitorwindow.h"
#include "world/objects.h"

using namespace corvant;
using corvant::test::ScriptedGame;
using corvant::test::LoadedGame;

namespace {

// Five objects in object-list order; "key" and "Key" differ only in case.
// apple, book and coin lie in "sala", key is carried, Key lies in "quarto".
const std::vector<std::string> kKeys = {"apple", "book", "coin", "key", "Key"};
// Each row is one object's eight record lines, laid out flat so object i's lines start at i *
// kRecordLines. Only apple has tags, which lets the tag tests tell the three tags apart. "jog" as
// a location is what the getters and conditions treat as carried.
const std::vector<std::string> kRecords = {
    "apple", "Apple",     "an apple",    "sala",   "red.bmp",   "10", "b", "abc",  //
    "book",  "Book",      "a book",      "sala",   "green.bmp", "",   "",  "",     //
    "coin",  "Coin",      "a coin",      "sala",   "blue.bmp",  "",   "",  "",     //
    "key",   "Small key", "a small key", "jog",    "red.bmp",   "",   "",  "",     //
    "Key",   "Big key",   "a big key",   "quarto", "green.bmp", "",   "",  "",     //
};
// Positions in kKeys and rows of kRecords, for use with line().
constexpr size_t kApple = 0, kBook = 1, kCoin = 2, kKey = 3, kBigKey = 4;

// Seeds the list, the records, the current location ("sala") and the current object ("key"). Every
// test relies on this starting state.
void putObjects(GameState& s) {
  s.objectList = kKeys;
  s.objectRecords = kRecords;
  s.posic = "sala";
  s.objeto = "key";
}

// With no blank, find returns npos and substr keeps the whole string, so a bare word comes back
// unchanged.
std::string firstWord(const std::string& line) { return line.substr(0, line.find(' ')); }

// Index of field f of an object in the flat record vector, matching the layout of kRecords.
size_t line(size_t object, ObjectField f) { return object * kRecordLines + static_cast<size_t>(f); }

// A loaded game without windows, holding the five objects. Runs end by
// saving the records, which the tests read back from the ".obx" file.
struct WorldObjects : ::testing::Test {
  // Runs before any script, so every run starts from the five objects.
  WorldObjects() { putObjects(g.rt.state); }
  // Registers the lines as script "t" and starts a fresh run of it. The return value reports
  // whether the run ended without failing.
  bool run(const std::vector<std::string>& lines) {
    g.script("t", lines);
    // Cleared before the run, so traceOf sees only this run's lines and never an older line with
    // the same prefix.
    g.trace->lines.clear();
    return g.freshRun("t");
  }
  // The runs end by saving, so this vector is the records as the command left them.
  std::vector<std::string> saved() const { return g.folder.read("game.obx"); }
  // What script line n traced, without its line-number prefix.
  std::string traceOf(int n) const {
    // The first trace line carrying this prefix wins. A line that traced nothing yields a readable
    // placeholder, so EXPECT_EQ shows which line was silent.
    const std::string prefix = traceLinePrefix(n);
    for (const auto& l : g.trace->lines)
      if (text::startsWith(l, prefix)) return l.substr(prefix.size());
    return "(no trace for line " + std::to_string(n) + ")";
  }
  // Runs `condition` and reports "J" when it jumped to ":yes", "NJ" when not.
  std::string jumped(const std::string& condition) {
    // Register 1 is cleared so the result holds only this run's letters.
    g.rt.state.registers[1].clear();
    // reg$ appends. A jump skips the "N" line and reaches only "reg$ 1,J", which gives "J". No
    // jump runs both lines and gives "NJ".
    EXPECT_TRUE(run({condition, "reg$ 1,N", ":yes", "reg$ 1,J"})) << condition;
    return g.reg(1);
  }
  LoadedGame g;
};

}  // namespace

// Each case resets the records, runs one move, and expects only that object's location line to
// differ. Take-words give "jog". Drop-words and the place words "loc", "@loc" and "@pos" give the
// current location "sala". "criaobj book,key" stores "key" literally, because a non-place word is
// kept as written.
TEST_F(WorldObjects, MovesRewriteOnlyTheLocationLineOfTheNamedObject) {
  struct Case {
    const char* line;
    size_t object;
    const char* location;
  } cases[] = {
      {"pegobj coin", kCoin, "jog"},      {"pegobj= coin", kCoin, "jog"},    {"pegaobj= coin", kCoin, "jog"},
      {"pegaobj coin", kCoin, "jog"},     {"getobj coin", kCoin, "jog"},     {"soltaobj= Key", kBigKey, "sala"},
      {"soltaobj Key", kBigKey, "sala"},  {"dropobj key", kKey, "sala"},     {"poeobj= apple,caixa", kApple, "caixa"},
      {"poeobj Key,loc", kBigKey, "sala"}, {"criaobj Key,@loc", kBigKey, "sala"},
      {"poeobj= Key,@pos", kBigKey, "sala"}, {"criaobj book,key", kBook, "key"},
  };
  for (const auto& c : cases) {
    g.rt.state.objectRecords = kRecords;
    ASSERT_TRUE(run({c.line})) << c.line;
    std::vector<std::string> expected = kRecords;
    expected[line(c.object, ObjectField::Location)] = c.location;
    EXPECT_EQ(saved(), expected) << c.line;
  }
  // The trace shows the place word already resolved: "@pos" is written as "sala".
  ASSERT_TRUE(run({"poeobj= coin,@pos"}));
  EXPECT_EQ(traceOf(0), "poeobj= coin,sala");
  // The key is already carried, and the trace holds just the command with no note.
  ASSERT_TRUE(run({"pegobj key"}));
  EXPECT_EQ(traceOf(0), "pegobj key");
}

TEST_F(WorldObjects, KeysAreComparedExactly) {
  // "pegobj Key" moves only the big key, so both keys end in "jog". "pegobj KEY" matches neither
  // key and gets the not-found note.
  ASSERT_TRUE(run({"pegobj Key", "getlocobj= 1,key", "getlocobj= 2,Key", "pegobj KEY"}));
  EXPECT_EQ(g.reg(1), "jog");
  EXPECT_EQ(g.reg(2), "jog");
  EXPECT_EQ(saved()[line(kKey, ObjectField::Location)], "jog");
  EXPECT_EQ(saved()[line(kBigKey, ObjectField::Location)], "jog");
  EXPECT_EQ(traceOf(3), "pegobj KEY <--- objeto n\xE3o existe");

  // The key line of the record decides, not the object list: a record whose key
  // was rewritten answers to its new key.
  ASSERT_TRUE(run({"setobj= book,nom,Livro"}));
  // Only the key line is rewritten. The object list still says "book", yet "book" is then not
  // found and "livro" is.
  g.rt.state.objectRecords[line(kBook, ObjectField::Key)] = "livro";
  ASSERT_TRUE(run({"getnomobj= 3,livro", "getnomobj= 4,book"}));
  EXPECT_EQ(g.reg(3), "Livro");
  // Parameters are traced run together ("4book") when the object is unknown.
  EXPECT_EQ(traceOf(1), "getnomobj= 4book <--- objeto n\xE3o existe");
}

// Every case runs the same jump harness as jumped(). Register 5 is preset as a witness register
// and must stay "old". The records must match kRecords and the current object must stay "key".
// "setobj= apple,,x" names a real object but no property, and is refused the same way.
TEST_F(WorldObjects, UnknownObjectsChangeNothingAndSaySo) {
  struct Case {
    const char* line;
    const char* trace;
  } cases[] = {
      {"getnomobj= 5,pear", "5pear <--- objeto n\xE3o existe"},
      {"getobj= 5,pear,nom", "5pear <--- objeto n\xE3o existe"},
      {"setnomobj= pear,x", "pear <--- este objeto n\xE3o existe!"},
      {"setobj= pear,nom,x", "pear <--- este objeto n\xE3o existe!"},
      {"setobj= apple,,x", "apple <--- n\xE3o informou a propriedade"},
      {"pegobj pear", "pear <--- objeto n\xE3o existe"},
      {"soltaobj= pear", "pear <--- objeto n\xE3o existe"},
      {"poeobj= pear,loc", "pear,sala <--- objeto n\xE3o existe"},
      {"ifobj= pear,sala,yes", "pear <--- objeto n\xE3o existe"},
      {"iftag2> pear,a,yes", "pear <--- objeto n\xE3o existe"},
      {"temos? pear,yes", "pear, <--- objeto n\xE3o existe"},
      {"objeto= pear", "pear <--- objeto n\xE3o existe"},
      // These three say nothing at all.
      {"tem? pear,yes", ""},
      {"aquitem? pear,yes", ""},
      {"showobj= pear,dsc", ""},
  };
  for (const auto& c : cases) {
    // Register 5 is the target of the getters among the cases. "old" proves a failed lookup writes
    // nothing.
    g.rt.state.registers[5] = "old";
    g.rt.state.registers[1].clear();
    ASSERT_TRUE(run({c.line, "reg$ 1,N", ":yes", "reg$ 1,J"})) << c.line;
    // The trace is the command word, one blank and the note. For the three silent words the note
    // is empty, so only the word and the blank remain.
    EXPECT_EQ(traceOf(0), firstWord(c.line) + " " + c.trace);
    EXPECT_EQ(g.reg(1), "NJ") << c.line;
    EXPECT_EQ(g.reg(5), "old") << c.line;
    EXPECT_EQ(saved(), kRecords) << c.line;
    // "objeto= pear" must not replace the current object with an unknown key.
    EXPECT_EQ(g.rt.state.objeto, "key") << c.line;
  }
}

// Tag2 and Tag3 get distinct values first, so a getter that read the wrong tag would show. "tag"
// and "tag1" both read Tag1 ("10").
TEST_F(WorldObjects, GettersCopyTheirFieldIntoTheRegister) {
  g.rt.state.objectRecords[line(kApple, ObjectField::Tag2)] = "second";
  g.rt.state.objectRecords[line(kApple, ObjectField::Tag3)] = "third";
  struct Case {
    const char* line;
    const char* value;
  } cases[] = {
      {"getnomobj= 7,apple", "Apple"},  {"getdscobj= 7,apple", "an apple"}, {"getlocobj= 7,apple", "sala"},
      {"getshpobj= 7,apple", "red.bmp"}, {"gettagobj= 7,apple", "10"},      {"gettag= 7,apple", "10"},
      {"gettag1obj= 7,apple", "10"},    {"gettag1= 7,apple", "10"},         {"gettag2obj= 7,apple", "second"},
      {"gettag2= 7,apple", "second"},   {"gettag3obj= 7,apple", "third"},   {"gettag3= 7,apple", "third"},
      {"getobj= 7,apple,nom", "Apple"}, {"getobj= 7,apple,dsc", "an apple"}, {"getobj= 7,apple,loc", "sala"},
      {"getobj= 7,apple,shp", "red.bmp"}, {"getobj= 7,apple,tag", "10"},    {"getobj= 7,apple,tag1", "10"},
      {"getobj= 7,apple,tag2", "second"}, {"getobj= 7,apple,tag3", "third"},
      // A property word that names no field leaves the register alone.
      {"getobj= 7,apple,colour", "old"},
  };
  for (const auto& c : cases) {
    // Preset so the "colour" case can show the register was left alone.
    g.rt.state.registers[7] = "old";
    ASSERT_TRUE(run({c.line})) << c.line;
    EXPECT_EQ(g.reg(7), c.value) << c.line;
    // The trace joins register and key without a comma and ends with what the register holds
    // afterwards. That is why the "colour" case traces "old".
    EXPECT_EQ(traceOf(0), firstWord(c.line) + " 7apple," + c.value) << c.line;
  }
  // "$" + name gives the register of that name.
  g.rt.state.registerNames[9] = "bolsa";
  ASSERT_TRUE(run({"getdscobj= $bolsa,coin"}));
  EXPECT_EQ(g.reg(9), "a coin");
}

// Each case resets the records and expects only the book's chosen field to differ. A nullptr value
// expects no change at all. In that case the field member is unused.
TEST_F(WorldObjects, SettersWriteTheirFieldAndPlaceWordsMeanTheCurrentLocation) {
  struct Case {
    const char* line;
    ObjectField field;
    const char* value;  // nullptr: nothing changes
  } cases[] = {
      {"setnomobj= book,Tome", ObjectField::Name, "Tome"},
      {"setdscobj= book,a tome", ObjectField::Description, "a tome"},
      {"setlocobj= book,caixa", ObjectField::Location, "caixa"},
      {"setshpobj= book,tome.png", ObjectField::Shape, "tome.png"},
      {"settagobj= book,t", ObjectField::Tag1, "t"},
      {"settag= book,t", ObjectField::Tag1, "t"},
      {"settag1obj= book,t", ObjectField::Tag1, "t"},
      {"settag1= book,t", ObjectField::Tag1, "t"},
      {"settag2obj= book,t", ObjectField::Tag2, "t"},
      {"settag2= book,t", ObjectField::Tag2, "t"},
      {"settag3obj= book,t", ObjectField::Tag3, "t"},
      {"settag3= book,t", ObjectField::Tag3, "t"},
      {"setobj= book,tag2,t", ObjectField::Tag2, "t"},
      {"setobj= book,nom,Tome", ObjectField::Name, "Tome"},
      // "loc", "@loc" and "@pos" are the current location, whatever the field.
      {"setobj= book,dsc,loc", ObjectField::Description, "quarto"},
      {"settag3= book,@pos", ObjectField::Tag3, "quarto"},
      {"setlocobj= book,@loc", ObjectField::Location, "quarto"},
      {"setobj= book,colour,red", ObjectField::Name, nullptr},
  };
  // Set to "quarto" so resolved place words differ from the book's own location "sala".
  g.rt.state.posic = "quarto";
  for (const auto& c : cases) {
    g.rt.state.objectRecords = kRecords;
    ASSERT_TRUE(run({c.line})) << c.line;
    std::vector<std::string> expected = kRecords;
    if (c.value) expected[line(kBook, c.field)] = c.value;
    EXPECT_EQ(saved(), expected) << c.line;
  }
}

// 251 and 300 are above the register count and get a range note. Register 0 keeps "zero", which
// shows such numbers do not fall back to register 0.
TEST_F(WorldObjects, RegisterNumbers) {
  // Above the register count: a note and nothing written.
  g.rt.state.registers[0] = "zero";
  // The third line's trace is not checked; its run only has to finish.
  ASSERT_TRUE(run({"getnomobj= 251,apple", "lstobj= 300,sala", "lstobjlnk= 251,sala", "getultobj= 251"}));
  EXPECT_EQ(traceOf(0), "getnomobj= 251 <--- registrador fora de faixa");
  EXPECT_EQ(traceOf(1), "lstobj= 300 <--- registrador fora de faixa");
  EXPECT_EQ(traceOf(3), "getultobj= 251 <--- registrador fora de faixa");
  EXPECT_EQ(g.reg(0), "zero");
  // Empty and non-numeric numbers are register 0.
  ASSERT_TRUE(run({"getultobj= x", "getnomobj= ,coin"}));
  EXPECT_EQ(g.reg(0), "Coin");

  // A negative number fails the run; so does any number outside the
  // register list in conta, which has no range note.
  for (const char* failing : {"getnomobj= -1,apple", "lstobj= -1,sala", "getultobj= -2", "conta sala,251",
                              "conta sala,-1", "count jog,9999"}) {
    // Errors pile up across runs, so each case compares against the count taken just before it.
    const size_t errors = g.host.errors.size();
    EXPECT_FALSE(run({failing})) << failing;
    EXPECT_EQ(g.host.errors.size(), errors + 1) << failing;
  }
}

// Tags compare as text. "10" is below "5" because '1' < '5'. "10" is above "09" because '1' > '0'.
// "10.0" and "010" are not equal to "10". A prefix ranks below the longer text, and case counts.
// The book's byte 0xE9 has to rank above 'z' for both book cases to hold.
TEST_F(WorldObjects, TagsCompareAsTextByCharacterCode) {
  auto& r = g.rt.state.objectRecords;
  r[line(kApple, ObjectField::Tag1)] = "10";
  r[line(kApple, ObjectField::Tag2)] = "b";
  r[line(kApple, ObjectField::Tag3)] = "abc";
  // Only the book's Tag1 changes. Its other tags stay empty.
  r[line(kBook, ObjectField::Tag1)] = "\xE9";  // é: above every ASCII letter
  struct Case {
    const char* condition;
    const char* result;
  } cases[] = {
      {"iftag> apple,5,yes", "NJ"},   {"iftag< apple,5,yes", "J"},    // "10" < "5" as text
      {"iftag1> apple,09,yes", "J"},  {"iftag= apple,10,yes", "J"},   {"iftag1= apple,10.0,yes", "NJ"},
      {"iftag# apple,10,yes", "NJ"},  {"iftag1# apple,010,yes", "J"}, {"iftag2> apple,a,yes", "J"},
      {"iftag2< apple,a,yes", "NJ"},  {"iftag2= apple,b,yes", "J"},   {"iftag2# apple,10,yes", "J"},
      {"iftag3< apple,abcd,yes", "J"}, {"iftag3> apple,ab,yes", "J"},  // a prefix is the smaller
      {"iftag3= apple,ABC,yes", "NJ"}, {"iftag3# apple,abc,yes", "NJ"}, {"iftag1< book,z,yes", "NJ"},
      {"iftag> book,z,yes", "J"},
  };
  for (const auto& c : cases) EXPECT_EQ(jumped(c.condition), c.result) << c.condition;

  // A jump continues as goto, which adds the label.
  jumped("iftag2> apple,a,yes");
  // A taken jump's trace ends with its note and the label that goto appends ("yes").
  EXPECT_EQ(traceOf(0), "iftag2> applea,yes <- saltouyes");
  jumped("iftag2< apple,a,yes");
  // A refused jump gets its own note and no label.
  EXPECT_EQ(traceOf(0), "iftag2< applea,yes <- n\xE3o saltou");
}

// Apple, book and coin lie in "sala", which is also the current location. "key" is carried and
// "Key" lies in "quarto". tem?, temos? and have? test for a carried object. aquitem? and objhere?
// test for one in the current location, so the carried key is not "here". ifobj= and ifobj#
// compare with a place, and place words resolve first.
TEST_F(WorldObjects, WhereConditions) {
  g.rt.state.objeto = "key";
  struct Case {
    const char* condition;
    const char* result;
  } cases[] = {
      {"ifobj= apple,sala,yes", "J"},  {"ifobj= apple,loc,yes", "J"},  {"ifobj= apple,@pos,yes", "J"},
      {"ifobj= Key,sala,yes", "NJ"},   {"ifobj# Key,@loc,yes", "J"},   {"ifobj# apple,sala,yes", "NJ"},
      {"tem? key,yes", "J"},           {"tem? Key,yes", "NJ"},         {"temos? key,yes", "J"},
      {"have? apple,yes", "NJ"},       {"temos? ,yes", "J"},           {"aquitem? apple,yes", "J"},
      {"aquitem? key,yes", "NJ"},      {"objhere? coin,yes", "J"},
  };
  for (const auto& c : cases) EXPECT_EQ(jumped(c.condition), c.result) << c.condition;

  // An empty key in temos? is the current object.
  g.rt.state.objeto = "Key";
  EXPECT_EQ(jumped("temos? ,yes"), "NJ");
  EXPECT_EQ(traceOf(0), "temos? Key,yes <- n\xE3o saltou");
  jumped("ifobj= apple,loc,yes");
  // ifobj traces the resolved place joined to the key, then the jump note.
  EXPECT_EQ(traceOf(0), "ifobj= applesala,yes <- saltouyes");
  jumped("tem? Key,yes");
  // tem? traces only its word and a blank, whatever the outcome.
  EXPECT_EQ(traceOf(0), "tem? ");
}

TEST_F(WorldObjects, CountsAndListings) {
  // Counts: "sala" holds 3 and "jog" holds the key (1). "loc" resolves to "sala" (3). An unused
  // place gives 0. "$seis" names no register, so its count goes to register 0.
  ASSERT_TRUE(run({"conta sala,3", "count jog,4", "conta loc,5", "conta nowhere,6", "conta @pos,$seis"}));
  EXPECT_EQ(g.reg(3), "3");
  EXPECT_EQ(g.reg(4), "1");
  EXPECT_EQ(g.reg(5), "3");
  EXPECT_EQ(g.reg(6), "0");
  EXPECT_EQ(g.reg(0), "3");  // "$seis" names no register
  EXPECT_EQ(traceOf(0), "conta sala,3");
  // The trace shows "loc" resolved to "sala".
  EXPECT_EQ(traceOf(2), "conta sala,5");

  // Register 9 is preset so the empty listing of "nowhere" shows the register is overwritten, not
  // skipped.
  g.rt.state.registers[9] = "old";
  ASSERT_TRUE(run({"lstobj= 7,sala", "listobj= 8,jog", "lstobj 9,nowhere"}));
  // Descriptions are gathered in object-list order, and joinListing then writes them from the last
  // one back.
  EXPECT_EQ(g.reg(7), "a coin, a book e an apple.");
  EXPECT_EQ(g.reg(8), "a small key.");
  EXPECT_EQ(g.reg(9), "");
  EXPECT_EQ(traceOf(0), "lstobj= 7,sala");
  // After apple is taken, "jog" holds apple and key. In list order apple comes first, so the
  // joined text starts with the key.
  ASSERT_TRUE(run({"pegobj apple", "listobj 7,jog"}));
  EXPECT_EQ(g.reg(7), "a small key e an apple.");
}

// The screen model setting picks the link form. Models 0 and 3 give no listing. Models 1 and 4
// give "@description|key|" tokens. Model 2 gives HTML anchors whose href is "Scp=" plus the key.
// Every spelling of the command must behave alike.
TEST_F(WorldObjects, LinkListingsFollowTheScreenModel) {
  struct Case {
    const char* model;
    const char* listing;
  } cases[] = {
      {"0", ""},
      {"3", ""},
      {"1", "@a coin|coin|, @a book|book| e @an apple|apple|."},
      {"4", "@a coin|coin|, @a book|book| e @an apple|apple|."},
      {"2", "<a href=Scp=coin>a coin</a>, <a href=Scp=book>a book</a> e <a href=Scp=apple>an apple</a>."},
  };
  for (const auto& c : cases) {
    g.rt.state.modelo = ScreenModelSetting::fromText(c.model);
    for (const char* word : {"lstobjlnk=", "lstobjlnk", "listobjlink=", "listobjlink"}) {
      // Reset before each spelling so an empty result cannot be left over from the last one.
      g.rt.state.registers[7] = "old";
      ASSERT_TRUE(run({std::string(word) + " 7,sala"})) << word;
      EXPECT_EQ(g.reg(7), c.listing) << c.model << " " << word;
    }
  }
}

TEST(ObjectListing, JoinsFromTheLastItemBack) {
  // Joining: empty gives "", one item gets a closing period. Items are written from the last one
  // back, separated by ", ", with " e " before the final one.
  EXPECT_EQ(joinListing({}), "");
  EXPECT_EQ(joinListing({"A"}), "A.");
  EXPECT_EQ(joinListing({"A", "B"}), "B e A.");
  EXPECT_EQ(joinListing({"A", "B", "C", "D"}), "D, C, B e A.");
}

TEST_F(WorldObjects, TheCurrentObject) {
  // "$quatro" names no register, so lastobj writes to register 0. "objeto= pear" is refused, so
  // the last lastobj still sees "coin".
  ASSERT_TRUE(run({"objeto= Key", "getultobj= 4", "object= coin", "lastobj= $quatro", "objeto= pear", "lastobj= 6"}));
  EXPECT_EQ(g.reg(4), "Key");
  EXPECT_EQ(g.reg(0), "coin");  // "$quatro" names no register: register 0
  EXPECT_EQ(g.reg(6), "coin");
  EXPECT_EQ(traceOf(0), "objeto= Key");
  EXPECT_EQ(traceOf(1), "getultobj= 4,Key");
  EXPECT_EQ(g.rt.state.objeto, "coin");
}

// Each object's ".obj" file is written from its slice of kRecords, since the reset commands
// restore records from those files.
TEST_F(WorldObjects, MovingEverythingTracesTwoLinesAndResetRestoresTheFiles) {
  for (size_t i = 0; i < kKeys.size(); ++i) {
    const auto first = kRecords.begin() + static_cast<long>(i * kRecordLines);
    g.folder.write(kKeys[i] + ".obj", std::vector<std::string>(first, first + kRecordLines));
  }
  // "tiratudo loc,caixa" moves sala's three objects into "caixa". "putall jog,Key" puts the
  // carried key inside the object "Key". "poetudo caixa,jog" then carries the three. The last line
  // proves the run went on past all three.
  ASSERT_TRUE(run({"tiratudo loc,caixa", "putall jog,Key", "poetudo caixa,jog", "reg= 1,after"}));
  std::vector<std::string> expected = kRecords;
  for (size_t o : {kApple, kBook, kCoin}) expected[line(o, ObjectField::Location)] = "jog";
  expected[line(kKey, ObjectField::Location)] = "Key";
  EXPECT_EQ(saved(), expected);
  // The note goes out as a line of its own; the moved keys follow on the
  // command's own line.
  const auto& l = g.trace->lines;
  auto at = std::find(l.begin(), l.end(),
                      traceLinePrefix(0) + "tiratudo sala,caixa  <- objetos em sala que ser\xE3o colocados em caixa.");
  ASSERT_NE(at, l.end());
  // The trace line just after the note lists the moved keys, each followed by a blank.
  EXPECT_EQ(*(at + 1), "  apple book coin ");
  EXPECT_NE(std::find(l.begin(), l.end(),
                      traceLinePrefix(1) + "putall jog,Key  <- objetos colocados pelo jogador no objeto Key."),
            l.end());
  EXPECT_NE(std::find(l.begin(), l.end(), "  key "), l.end());
  // poetudo traces the command with a trailing blank and no note.
  EXPECT_NE(std::find(l.begin(), l.end(), traceLinePrefix(2) + "poetudo caixa,jog "), l.end());
  EXPECT_EQ(g.reg(1), "after");

  // Restores every object from its ".obj" file.
  ASSERT_TRUE(run({"reset objs"}));
  EXPECT_EQ(saved(), kRecords);
  // Only the book is restored; apple and coin stay where tiratudo put them.
  ASSERT_TRUE(run({"tiratudo sala,jog", "reset obj,book"}));
  expected = kRecords;
  for (size_t o : {kApple, kCoin}) expected[line(o, ObjectField::Location)] = "jog";
  EXPECT_EQ(saved(), expected);
}

// "fnc" fills panel links from slot 20. A width of 60 in 2 columns gives 30-pixel cells: apple at
// (10,20), book at (40,20), coin on the next row at (10,50). The cursor is 1 and the picture and
// sound fields are empty.
TEST_F(WorldObjects, GridLinksWithoutWindowsAndZeroColumns) {
  ASSERT_TRUE(run({"dispobj= sala,fnc,10,20,60,60,2"}));
  EXPECT_EQ(traceOf(0), "dispobj= sala,fnc,10,20,60,60,2");
  const auto& rec = g.rt.state.links.records;
  struct {
    int index, x, y;
    const char* target;
  } cells[] = {{20, 10, 20, "apple"}, {21, 40, 20, "book"}, {22, 10, 50, "coin"}};
  for (const auto& c : cells) {
    const LinkRecord& r = rec[static_cast<size_t>(c.index)];
    EXPECT_TRUE(r.active) << c.index;
    EXPECT_EQ(QRect(r.x, r.y, r.width, r.height), QRect(c.x, c.y, 30, 30)) << c.index;
    EXPECT_EQ(r.target, c.target);
    EXPECT_EQ(r.cursor, 1);
    EXPECT_TRUE(r.picture.empty() && r.kind.empty() && r.pressedPicture.empty() && r.pressSound.empty());
  }
  // Only the three objects in "sala" are placed, so the slot after them stays inactive.
  EXPECT_FALSE(rec[23].active);
  // Zero columns fail the run, whether the other numbers are given or left empty.
  for (const char* failing : {"dispobj= sala,fnc,0,0,60,60,0", "dispobj= jog,tel,,,,,0"}) {
    EXPECT_FALSE(run({failing})) << failing;
  }
  // Sizes no screen has run without harm: the grid's arithmetic cannot overflow.
  for (const char* odd : {"dispobj= sala,fnc,0,0,-2147483648,60,-1", "dispobj= sala,tel,2147483647,-2147483648,2147483647,2147483647,-2147483648",
                          "dispobj= sala,fnc,0,0,2147483647,2147483647,1"}) {
    EXPECT_TRUE(run({odd})) << odd;
  }
}

// --- On the screen ----------------------------------------------------------

namespace {

// A solid square, so any pixel inside a drawn copy has the colour.
QImage filled(QColor c) {
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(c);
  return image;
}

// The program on a game folder holding the five objects and their pictures
// (red, green and blue squares), with a command panel of 400 x 100.
struct ObjectScreen : ScriptedGame {
  // Each pair sets a configuration index before the program starts. The panel size matches the
  // fixture's comment.
  ObjectScreen()
      : ScriptedGame({{18, "102030"}, {45, "0"}, {46, "300"}, {47, "400"}, {48, "100"}, {53, "*"}, {92, "direto"},
                      {35, "*"}}) {
    // green.bmp and blue.bmp are saved into the game folder here; the ObjectScreen tests also
    // expect red.bmp drawn in red.
    filled(Qt::green).save(f.path() + "green.bmp");
    filled(Qt::blue).save(f.path() + "blue.bmp");
    putObjects(state());
  }
  GameState& state() { return p->rt().state; }
  TForm1& w() { return p->window(); }
  const LinkRecord& link(int i) { return state().links.records[static_cast<size_t>(i)]; }
  // The colour at the middle of a link's rectangle on `image`.
  QRgb middleOf(const QImage& image, int i) {
    const LinkRecord& r = link(i);
    return image.pixel(r.x + r.width / 2, r.y + r.height / 2);
  }
};

// Thresholds leave room for blended edge pixels of drawn text.
bool isGreen(QRgb p) { return qGreen(p) > 150 && qRed(p) < 90 && qBlue(p) < 90; }

// QRect's right and bottom are inclusive, so the loops use <=.
int greenPixels(const QImage& image, const QRect& area) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) n += isGreen(image.pixel(x, y));
  return n;
}

}  // namespace

// "fnc" draws onto the panel buffer with links from slot 20. "tel" draws on the screen picture
// from slot 0. "pan" draws on the window picture from the background group's counter.
TEST_F(ObjectScreen, GridsDrawPicturesWithLinksOnEachSurface) {
  ASSERT_TRUE(run({"dispobj= sala,fnc,10,20,60,60,2"}));
  EXPECT_EQ(middleOf(w().panelBuffer, 20), qRgb(255, 0, 0));
  EXPECT_EQ(middleOf(w().panelBuffer, 21), qRgb(0, 255, 0));
  EXPECT_EQ(middleOf(w().panelBuffer, 22), qRgb(0, 0, 255));
  EXPECT_EQ(link(22).target, "coin");

  // The rows stop at the height: the third object would start a row at 20.
  ASSERT_TRUE(run({"dispobj= sala,tel,0,0,40,20,2"}));
  EXPECT_TRUE(link(0).active && link(1).active);
  EXPECT_FALSE(link(2).active);
  EXPECT_EQ(middleOf(w().Tela->picture(), 1), qRgb(0, 255, 0));
  EXPECT_EQ(link(1).target, "book");

  // The window background keeps its links across runs; the grid goes on at
  // the group's counter.
  const int slot = state().links.nextSlot(LinkGroup::Background);
  ASSERT_TRUE(run({"dispobj= loc,pan,30,30,30,30,1"}));
  EXPECT_EQ(link(slot).target, "apple");
  EXPECT_EQ(middleOf(w().Imp->picture(), slot), qRgb(255, 0, 0));
  EXPECT_EQ(state().links.nextSlot(LinkGroup::Background), slot + 1);

  // Another target word shows nothing.
  ASSERT_TRUE(run({"dispobj= sala,xyz,0,0,60,60,2"}));
  for (int i : {0, 20}) EXPECT_FALSE(link(i).active);
}

// Without parameters the grid shows the carried objects on the panel at (0,0), sized to the panel,
// in 5 columns. A 400-wide panel would give 80-pixel cells.
TEST_F(ObjectScreen, AGridWithoutParametersShowsTheCarriedObjectsOnThePanel) {
  const QSize panel = w().panelBuffer.size();
  ASSERT_GT(panel.width(), 0);
  ASSERT_TRUE(run({"dispobj="}));
  EXPECT_TRUE(traced("dispobj= jog,fnc,0,0," + std::to_string(panel.width()) + "," + std::to_string(panel.height()) +
                     ",5"));
  const int cell = panel.width() / 5;
  EXPECT_EQ(QRect(link(20).x, link(20).y, link(20).width, link(20).height), QRect(0, 0, cell, cell));
  EXPECT_EQ(link(20).target, "key");
  // Only the key is carried, so no second cell exists.
  EXPECT_FALSE(link(21).active);
}

TEST_F(ObjectScreen, TheTextScreenShowsNoGridOnTheScreen) {
  // Text mode has no picture screen, so a "tel" grid places no links.
  ASSERT_TRUE(run({"modo= 0"}));
  ASSERT_TRUE(run({"dispobj= sala,tel,0,0,60,60,2"}));
  EXPECT_FALSE(link(0).active);
}

TEST_F(ObjectScreen, TheHtmlPageReceivesTheGridAsLinkedPictures) {
  // In the HTML mode the grid goes to the page as a positioned block, and no link record is used.
  ASSERT_TRUE(run({"modo= 2"}));
  ASSERT_TRUE(run({"dispobj= sala,tel,10,20,60,60,2"}));
  const std::string base = state().paths.fileBase;
  const std::vector<std::string> grid = {
      "<div style=\"width:60px; height:60px; position:absolute; top:20px; left:10px;\">",
      // A row on one line: no blank between its pictures.
      "<a href=Scp=apple><img src=" + base + "red.bmp width=30 height=30 border=0></a>"
      "<a href=Scp=book><img src=" + base + "green.bmp width=30 height=30 border=0></a><br>",
      "<a href=Scp=coin><img src=" + base + "blue.bmp width=30 height=30 border=0></a>",
      "</div>",
  };
  const auto& page = state().page.buffer;
  EXPECT_NE(std::search(page.begin(), page.end(), grid.begin(), grid.end()), page.end())
      << text::joinLines(page);
  EXPECT_FALSE(link(0).active);
}

TEST_F(ObjectScreen, TheMonitorGridIsScaledAndLinkedOnTheScreenGroup) {
  // The monitor scales positions and cell sizes by the screen scale; each cell's size is the
  // truncated scaled size plus one. Links use the screen group from slot 0, and the panel's slot
  // 20 stays unused.
  ASSERT_TRUE(run({"modo= 4"}));
  ASSERT_TRUE(run({"dispobj= sala,fnc,10,20,60,60,2"}));
  const double scale = state().screen.scale;
  const int cell = static_cast<int>(30 * scale) + 1;
  const int x = static_cast<int>(10 * scale), y = static_cast<int>(20 * scale);
  EXPECT_EQ(QRect(link(0).x, link(0).y, link(0).width, link(0).height), QRect(x, y, cell, cell));
  EXPECT_EQ(QRect(link(1).x, link(1).y, link(1).width, link(1).height), QRect(x + cell, y, cell, cell));
  EXPECT_EQ(QRect(link(2).x, link(2).y, link(2).width, link(2).height), QRect(x, y + cell, cell, cell));
  EXPECT_FALSE(link(20).active);
  const QImage& shown = p->program->monitorWindow().Monitor->picture();
  EXPECT_EQ(middleOf(shown, 0), qRgb(255, 0, 0));
  EXPECT_EQ(middleOf(shown, 2), qRgb(0, 0, 255));
}

TEST_F(ObjectScreen, ShowObjectInTheTextScreen) {
  // autocls off keeps earlier text, so the widget holds all three requests' output.
  ASSERT_TRUE(run({"modo= 0", "autocls off"}));
  ASSERT_TRUE(run({"efeito= direto", "showobj= apple,tit", "showobj= coin,dsc", "showobj= coin,shp"}));
  EXPECT_EQ(w().MsgMd0->toPlainText(), "Apple\n\na coin\n");
}

TEST_F(ObjectScreen, ShowObjectOnThePictureScreen) {
  // dsc on "tel" and tit on "msg" both write into the same message box, in order.
  ASSERT_TRUE(run({"showobj= apple,dsc,tel", "showobj= book,tit,msg"}));
  EXPECT_EQ(w().Msg->toPlainText(), "an apple\nBook");

  // book fills (5,5) to (24,24), so (24,24) is green and (25,25) is not. coin has no size and gets
  // 180 x 180 from (40,40), so (219,219) is blue. apple has no position, and its picture covers
  // (100,100).
  ASSERT_TRUE(run({"showobj= book,shp,fnc,5,5,20,20", "showobj= coin,shp,pan,40,40", "showobj= apple,shp,tel"}));
  EXPECT_EQ(w().panelBuffer.pixel(24, 24), qRgb(0, 255, 0));
  EXPECT_FALSE(isGreen(w().panelBuffer.pixel(25, 25)));
  EXPECT_EQ(w().Imp->picture().pixel(40 + 179, 40 + 179), qRgb(0, 0, 255));  // 180 x 180 when not given
  EXPECT_EQ(w().Tela->picture().pixel(100, 100), qRgb(255, 0, 0));

  // A title in its box: larger by P8, in colour P9, cut at the box's edges;
  // the screen's font and colour come back afterwards.
  const QRect box(200, 10, 300, 20);
  ASSERT_TRUE(run({"showobj= apple,tit,tel,200,10,300,20,6,00FF00"}));
  const QImage& screen = w().Tela->picture();
  EXPECT_GT(greenPixels(screen, box), 0);
  // All green pixels on the screen lie inside the box, so the title was cut at its edges.
  EXPECT_EQ(greenPixels(screen, QRect(0, 0, screen.width(), screen.height())), greenPixels(screen, box));
  EXPECT_EQ(w().screenCanvas.font.pointSize(), state().text.fontSize);
  EXPECT_EQ(w().screenCanvas.fontColour, textColour(p->rt()));

  // Copied before the run so the test can see the panel changed.
  const QImage panelBefore = w().panelBuffer;
  ASSERT_TRUE(run({"showobj= apple,tit,fnc,0,0"}));
  EXPECT_NE(w().panelBuffer, panelBefore);
  // A colour that is not hexadecimal fails the run.
  EXPECT_FALSE(run({"showobj= apple,tit,tel,0,0,,,,nothex"}));
  // Without a colour the title is written in the text colour.
  ASSERT_TRUE(run({"showobj= apple,tit,tel,0,0"}));
}

// On the page a title becomes a font tag with the given colour and a larger size. A description
// ends with a line break. A picture's width is 180 when not given. The align word is written only
// when given.
TEST_F(ObjectScreen, ShowObjectOnTheHtmlPage) {
  ASSERT_TRUE(run({"modo= 2"}));
  ASSERT_TRUE(run({"showobj= apple,tit,x,y,FF0000", "showobj= apple,dsc", "showobj= apple,shp,,left,,,50",
                   "showobj= coin,shp,,,,x,20"}));
  const std::string base = state().paths.fileBase;
  const std::vector<std::string> lines = {
      "<font color=#FF0000 style=\"font-size:1.3em; \">Apple</font>",
      "an apple<br>",
      "<img src=" + base + "red.bmp width=180 height=50 border=0 align=left>",
      "<img src=" + base + "blue.bmp width=180 height=20 border=0 >",
  };
  const auto& page = state().page.buffer;
  EXPECT_NE(std::search(page.begin(), page.end(), lines.begin(), lines.end()), page.end()) << text::joinLines(page);
}

TEST_F(ObjectScreen, PreloadingReadsThePicturesOfThePlaceOnly) {
  // The file exists but is no picture, so reading it fails.
  f.writeRaw("bad.png", "not a picture");
  state().objectRecords[line(kBigKey, ObjectField::Shape)] = "bad.png";
  // "sala" and "jog" do not hold the big key, so its picture is never read and both runs succeed.
  ASSERT_TRUE(run({"listaobjetos loc", "listaobjetos jog"}));
  state().posic = "quarto";
  // Its place is now "quarto", so its bad picture is read and the run fails.
  EXPECT_FALSE(run({"listaobjetos loc"}));
}
