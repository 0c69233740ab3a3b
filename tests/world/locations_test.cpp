#include <gtest/gtest.h>

#include <QFontMetrics>
#include <algorithm>
#include <QImage>

#include "presentation/layoutgame.h"
#include "windows/mainwindow.h"
#include "runtime/files.h"
#include "support/gamefolder.h"
#include "text/strings.h"

using namespace corvant;
using corvant::test::LoadedGame;
using corvant::test::ScriptedGame;

namespace {

bool traced(const LoadedGame& g, const std::string& part) {
  for (const auto& l : g.trace->lines)
    if (text::contains(l, part)) return true;
  return false;
}

const std::string& exitOf(const GameState& s, Direction d) { return s.exits[static_cast<size_t>(d)]; }

}  // namespace

// ---- Location and exits, without windows ------------------------------------

TEST(LocationExits, EveryExitWordSetsItsOwnExit) {
  const struct {
    const char* word;
    Direction direction;
  } cases[] = {
      {"norte=", Direction::North}, {"north=", Direction::North}, {"sul=", Direction::South},
      {"south=", Direction::South}, {"leste=", Direction::East},  {"east=", Direction::East},
      {"oeste=", Direction::West},  {"west", Direction::West},    {"subir=", Direction::Up},
      {"comedown=", Direction::Up}, {"descer=", Direction::Down}, {"godown=", Direction::Down},
      {"entrar=", Direction::In},   {"getin=", Direction::In},    {"sair=", Direction::Out},
      {"getout=", Direction::Out},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    LoadedGame g;
    g.script("t", {"reg= 7,beco", std::string(c.word) + " $sete"});
    g.rt.state.registerNames.at(7) = "sete";
    ASSERT_TRUE(g.freshRun("t"));
    for (int d = 0; d < kDirectionCount; ++d) {
      EXPECT_EQ(g.rt.state.exits[static_cast<size_t>(d)], Direction(d) == c.direction ? "beco" : "") << d;
    }
  }
}

TEST(LocationExits, ExitsSurviveLocationChangesUntilCleardir) {
  LoadedGame g;
  g.script("patio", {"/ the courtyard"});
  g.script("t", {"norte= corredor", "west oeste1", "west= outro", "local= patio", "setpos= sala"});
  ASSERT_TRUE(g.freshRun("t"));
  const GameState& s = g.rt.state;
  EXPECT_EQ(s.posic, "sala");
  EXPECT_EQ(exitOf(s, Direction::North), "corredor");
  // "west=" is not a command: only the bare word sets the west exit.
  EXPECT_EQ(exitOf(s, Direction::West), "oeste1");
  EXPECT_TRUE(traced(g, "local= patio"));
  EXPECT_FALSE(traced(g, "patio <- n\xE3o existe este script"));
  EXPECT_TRUE(traced(g, "setpos= sala <- n\xE3o existe este script"));

  // A new run, an empty location and an exit cleared by an empty name.
  g.script("u", {"posic=", "norte=", "sul= porao"});
  ASSERT_TRUE(g.freshRun("u"));
  EXPECT_EQ(s.posic, "");
  EXPECT_EQ(exitOf(s, Direction::North), "");
  EXPECT_EQ(exitOf(s, Direction::South), "porao");
  EXPECT_EQ(exitOf(s, Direction::West), "oeste1");
  g.script("v", {"cleardir"});
  ASSERT_TRUE(g.freshRun("v"));
  for (const auto& e : s.exits) EXPECT_EQ(e, "");
}

TEST(LocationExits, GetdirCopiesAnExitIntoARegister) {
  const struct {
    std::string line;
    std::string reg5;
    std::string note;
  } cases[] = {
      {"getdir 5,leste", "corredor", "getdir 5,leste"},
      {"getdir 5,entrar", "casa", "getdir 5,entrar"},
      {"getdir 5,sul", "velho", " <--- dire\xE7\xE3o desconhecida"},
      {"getdir 5,east", "velho", " <--- dire\xE7\xE3o desconhecida"},
      {"getdir 251,leste", "velho", "getdir 251 <--- registrador fora de faixa"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    LoadedGame g;
    g.script("t", {"leste= corredor", "entrar= casa", "reg= 5,velho", c.line});
    ASSERT_TRUE(g.freshRun("t"));
    EXPECT_EQ(g.reg(5), c.reg5);
    EXPECT_TRUE(traced(g, c.note));
  }
  // An empty register parameter is register 0; a negative one ends the run.
  LoadedGame g;
  g.script("t", {"leste= corredor", "getdir ,leste"});
  ASSERT_TRUE(g.freshRun("t"));
  EXPECT_EQ(g.reg(0), "corredor");
  g.script("u", {"getdir -1,leste", "reg= 1,depois"});
  EXPECT_FALSE(g.freshRun("u"));
  EXPECT_EQ(g.reg(1), "");
}

TEST(LocationExits, IfnorAndSistersRunTheirCommandOnlyWhileTheExitIsSet) {
  const struct {
    const char* word;
    Direction direction;
  } cases[] = {{"ifnor", Direction::North},
               {"ifsul", Direction::South},
               {"ifles", Direction::East},
               {"ifoes", Direction::West}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    LoadedGame g;
    g.script("t", {std::string(c.word) + " reg=,3,pode ir"});
    ASSERT_TRUE(g.freshRun("t"));
    EXPECT_EQ(g.reg(3), "");
    EXPECT_TRUE(traced(g, std::string(c.word) + " reg=,3,pode ir,,,,,,"));
    g.rt.state.exits[static_cast<size_t>(c.direction)] = "fora";
    ASSERT_TRUE(g.freshRun("t"));
    EXPECT_EQ(g.reg(3), "pode ir");
    EXPECT_TRUE(traced(g, "Exec: reg= 3,pode ir"));
  }
  // The embedded command may itself be a condition.
  LoadedGame g;
  g.rt.state.exits[0] = "a";
  g.script("t", {"ifnor ifsul,reg=,1,x", "ifnor ifnor,reg=,2,y"});
  ASSERT_TRUE(g.freshRun("t"));
  EXPECT_EQ(g.reg(1), "");
  EXPECT_EQ(g.reg(2), "y");
}

TEST(LocationExits, LocationTestsJumpOnTheCurrentLocation) {
  LoadedGame g;
  g.script("sala", {"/"});
  g.script("t", {"local= sala", "ifloc= $lugar,aqui", "reg= 1,passou", ":aqui", "reg= 2,chegou"});
  g.rt.state.registerNames.at(9) = "lugar";
  g.rt.state.registers.at(9) = "sala";
  ASSERT_TRUE(g.freshRun("t"));
  EXPECT_EQ(g.reg(1), "");
  EXPECT_EQ(g.reg(2), "chegou");

  struct {
    std::vector<std::string> lines;
    bool jumps;
    std::string note;
  } cases[] = {
      // Another location: no jump.
      {{"local= cozinha", "ifpos= sala,aqui"}, false, "ifpos= sala"},
      // Only locations with a script count, even the current one.
      {{"local= cozinha", "ifloc= cozinha,aqui"}, false, "cozinha <--- script do local n\xE3o existe"},
      {{"local= sala", "ifloc= sala,nenhum"}, false, "sala <--- n\xE3o existe este label no script"},
      // The negative test compares the key as written and checks no script.
      {{"local= sala", "ifloc# $lugar,aqui"}, true, "ifloc# aqui"},
      {{"local= sala", "ifpos# sala,aqui"}, false, "ifpos# "},
      {{"local= cozinha", "ifloc# sala,aqui"}, true, "ifloc# aqui"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.lines[1]);
    g.trace->lines.clear();
    std::vector<std::string> lines = c.lines;
    for (const char* l : {"reg= 1,passou", "fim", ":aqui", "reg= 2,chegou"}) lines.push_back(l);
    g.script("c", lines);
    g.rt.state.registers.at(1).clear();
    g.rt.state.registers.at(2).clear();
    ASSERT_TRUE(g.freshRun("c"));
    EXPECT_EQ(g.reg(2), c.jumps ? "chegou" : "");
    EXPECT_EQ(g.reg(1), c.jumps ? "" : "passou");
    EXPECT_TRUE(traced(g, c.note));
  }
}

TEST(LocationExits, SetdirPointsTheFoldersAtASubfolder) {
  LoadedGame g;
  g.folder.write("cap2/sala.scp", {"reg= 4,cap2"});
  g.script("sala", {"reg= 4,raiz"});
  const Paths& paths = g.rt.state.paths;
  g.script("t", {"reg= 8,cap2", "setdir patadv,#8", "setdir= patgrf,cap2"});
  ASSERT_TRUE(g.freshRun("t"));
  EXPECT_EQ(files::resolve(paths.adventureFolder), files::resolve(g.folder.path() + "cap2/"));
  EXPECT_EQ(files::resolve(paths.graphicsFolder), files::resolve(g.folder.path() + "cap2/"));
  ASSERT_TRUE(g.freshRun("sala"));
  EXPECT_EQ(g.reg(4), "cap2");
  g.folder.write("cap2/t.scp", {"setdir patadv", "setdir outra,x"});
  ASSERT_TRUE(g.freshRun("t"));
  EXPECT_EQ(paths.adventureFolder, g.folder.path());
  EXPECT_EQ(files::resolve(paths.graphicsFolder), files::resolve(g.folder.path() + "cap2/"));
  ASSERT_TRUE(g.freshRun("sala"));
  EXPECT_EQ(g.reg(4), "raiz");
}

// ---- Link buttons, with the whole program -------------------------------------

namespace {

// Panel on, the viewport of model "2" 500 wide, a 50 x 20 picture with a
// magenta corner and a picture wider than that viewport.
struct LinkButtons : ScriptedGame {
  LinkButtons()
      : ScriptedGame({{18, "000000"}, {19, "FFFFFF"}, {20, "00FF00"}, {24, "300"}, {25, "200"}, {58, "320"},
                      {59, "240"}, {49, "400"}, {50, "260"}, {51, "500"}, {52, "280"}, {45, "0"}, {46, "300"},
                      {47, "300"}, {48, "100"}, {53, "*"}}) {
    QImage door(50, 20, QImage::Format_RGB32);
    door.fill(Qt::blue);
    door.setPixel(0, 0, qRgb(255, 0, 255));
    door.save(f.path() + "porta.bmp");
    QImage wide(600, 10, QImage::Format_RGB32);
    wide.fill(Qt::gray);
    wide.save(f.path() + "largo.bmp");
    rt().state.paths.fileBase = "file:///jogo/";
  }
  Runtime& rt() { return p->rt(); }
  TForm1& w() { return p->window(); }
  LinkTable& links() { return rt().state.links; }
  const LinkRecord& record(int i) { return links().records[static_cast<size_t>(i)]; }
  // The page also holds its header and trailer around the lines a run adds.
  bool pageHas(const std::string& line) {
    const auto& page = rt().state.page.buffer;
    return std::find(page.begin(), page.end(), line) != page.end();
  }
};

// Whether any pixel of the row segment has the colour.
bool rowHas(const QImage& image, int y, int x0, int x1, QRgb colour) {
  for (int x = x0; x <= x1; ++x)
    if (image.pixel(x, y) == colour) return true;
  return false;
}

}  // namespace

TEST_F(LinkButtons, ScreenLinksOnThePictureScreen) {
  links().records[0].kind = "fig";
  ASSERT_TRUE(run({"lnkscr= porta.bmp,sala,10,20,,,,porta2.bmp,clique.wav"}));
  const LinkRecord& pic = record(0);
  EXPECT_EQ(pic.kind, "fig");
  EXPECT_TRUE(pic.active);
  EXPECT_EQ(pic.picture, "porta.bmp");
  EXPECT_EQ(pic.target, "sala");
  EXPECT_EQ(pic.pressedPicture, "porta2.bmp");
  EXPECT_EQ(pic.pressSound, "clique.wav");
  EXPECT_EQ(QRect(pic.x, pic.y, pic.width, pic.height), QRect(10, 20, 50, 20));
  EXPECT_EQ(pic.cursor, 1);
  EXPECT_TRUE(traced("lnkscr= porta.bmp,sala,10,20,0,0,,porta2.bmp,clique.wav"));
  // Drawn at its own size, magenta left out; the run ends by showing it.
  const QImage& screen = w().Tela->picture();
  EXPECT_EQ(screen.pixel(59, 39), qRgb(0, 0, 255));
  EXPECT_EQ(screen.pixel(10, 20), qRgb(0, 0, 0));
  EXPECT_EQ(screen.pixel(60, 40), qRgb(0, 0, 0));

  // Stretched into the given rectangle; no target means no cursor.
  ASSERT_TRUE(run({"lnkscr= porta.bmp,,100,100,10,5"}));
  EXPECT_EQ(QRect(record(0).x, record(0).y, record(0).width, record(0).height), QRect(100, 100, 10, 5));
  EXPECT_EQ(record(0).cursor, 0);
  EXPECT_EQ(w().Tela->picture().pixel(109, 104), qRgb(0, 0, 255));
  EXPECT_EQ(w().Tela->picture().pixel(110, 104), qRgb(0, 0, 0));

  // An empty text is an invisible clickable area; not-numbers count as 0.
  ASSERT_TRUE(run({"lnkscr= ,sala,100,50,40,30,2", "lnkscr= ,x,a,b"}));
  EXPECT_EQ(QRect(record(0).x, record(0).y, record(0).width, record(0).height), QRect(100, 50, 40, 30));
  EXPECT_EQ(record(0).cursor, 2);
  EXPECT_EQ(QRect(record(1).x, record(1).y, record(1).width, record(1).height), QRect(0, 0, 0, 0));
  EXPECT_EQ(w().Tela->picture().pixel(120, 60), qRgb(0, 0, 0));

  // A missing picture uses no record; a cursor type that is not a number
  // ends the run.
  ASSERT_TRUE(run({"lnkscr= falta.gif,sala", "lnkscr= ,a"}));
  EXPECT_TRUE(traced("lnkscr= falta.gif <--- arquivo n\xE3o existe"));
  EXPECT_EQ(record(0).target, "a");
  EXPECT_FALSE(run({"lnkscr= ,a,1,2,3,4,seta"}));
}

TEST_F(LinkButtons, ScreenLinkTextIsMeasuredAndUnderlined) {
  ASSERT_TRUE(run({"szelink= 2", "poslink= 3", "lnkscr= Norte~ja,@norte,20,30"}));
  const LinkRecord& rec = record(0);
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(12);
  const QFontMetrics metrics(font, &w().screenBuffer);
  EXPECT_EQ(rec.width, metrics.horizontalAdvance(QStringLiteral("Norte ja")));
  EXPECT_EQ(rec.height, metrics.height());
  EXPECT_EQ(rec.picture, "Norte~ja");
  EXPECT_EQ(rec.target, "@norte");
  EXPECT_TRUE(traced("lnkscr= Norte,@norte,20,30,0,0,,,"));
  const QImage& screen = w().Tela->picture();
  const QRgb green = qRgb(0, 255, 0);
  // The text in the link colour inside its rectangle, and the line of two
  // pixels at 12 + 6 - 1 + 3 under its top.
  bool inked = false;
  for (int y = 30; y < 30 + rec.height && !inked; ++y) inked = rowHas(screen, y, 20, 20 + rec.width - 1, green);
  EXPECT_TRUE(inked);
  const int u = 30 + 12 + 6 - 1 + 3;
  for (int x : {20, 20 + rec.width - 1}) {
    EXPECT_EQ(screen.pixel(x, u), green) << x;
    EXPECT_EQ(screen.pixel(x, u + 1), green) << x;
  }
  EXPECT_EQ(screen.pixel(20 + rec.width, u), qRgb(0, 0, 0));
  EXPECT_NE(screen.pixel(25, u + 2), green);
  // The screen keeps the link's font and colour for the text that follows.
  EXPECT_EQ(w().screenCanvas.font.family(), font.family());
  EXPECT_EQ(w().screenCanvas.font.pointSize(), 12);
  EXPECT_EQ(w().screenCanvas.fontColour, QColor(green));
  // Without a line size nothing is drawn under it.
  ASSERT_TRUE(run({"szelink= 0", "poslink= 3", "lnkscr= Norte~ja,@norte,20,100"}));
  EXPECT_FALSE(rowHas(w().Tela->picture(), 100 + 12 + 6 - 1 + 3, 20, 20 + record(0).width - 1, green));
}

TEST_F(LinkButtons, BackgroundLinkTextIsUnderlinedInTheLinkColour) {
  // k = 12 + 6 - 1 + offset rows under the top; a pen of five rows is
  // centred on that row.
  struct Case {
    std::vector<std::string> setup;
    int top, thickness;
  } cases[] = {{{"szelink= 5"}, 17 - 2, 5}, {{"szelink= 5", "poslink= 3"}, 20 - 2, 5}, {{"szelink= 1"}, 17, 1}};
  const QRgb green = qRgb(0, 255, 0);
  int y = 20;
  for (const Case& c : cases) {
    std::vector<std::string> lines = c.setup;
    lines.push_back("linkpainel= WWWWWWWW,three,40," + std::to_string(y));
    SCOPED_TRACE(lines.front() + " at " + std::to_string(y));
    ASSERT_TRUE(run(lines));
    const LinkRecord& rec = record(40);
    ASSERT_EQ(rec.y, y);
    ASSERT_GT(rec.width, 0);
    const QImage& panel = w().Imp->picture();
    for (int row = c.top; row < c.top + c.thickness; ++row) {
      EXPECT_EQ(panel.pixel(40, y + row), green) << row;
      EXPECT_EQ(panel.pixel(40 + rec.width - 1, y + row), green) << row;
    }
    EXPECT_FALSE(rowHas(panel, y + c.top - 1, 40, 40 + rec.width - 1, green));
    EXPECT_FALSE(rowHas(panel, y + c.top + c.thickness, 40, 40 + rec.width - 1, green));
    EXPECT_NE(panel.pixel(40 + rec.width, y + c.top), green);
    y += 60;
  }
  // No line at all without a line size.
  ASSERT_TRUE(run({"szelink= 0", "linkpainel= WWWWWWWW,three,40,200"}));
  EXPECT_FALSE(rowHas(w().Imp->picture(), 200 + 17, 40, 40 + record(40).width - 1, green));
}

TEST_F(LinkButtons, ScreenLinksInTheOtherModels) {
  ASSERT_TRUE(run({"modo= 0", "lnkscr= ,sala,1,2,3,4"}));
  EXPECT_TRUE(traced(",sala <--- n\xE3o funciona no modelo \"0\""));
  EXPECT_FALSE(record(0).active);

  // Model 3: at the page's text cursor, which then moves past the picture.
  ASSERT_TRUE(run({"modo= 3", "autocls off"}));
  rt().state.page.writeX = 10;
  rt().state.page.writeY = 30;
  ASSERT_TRUE(run({"lnkscr= porta.bmp,x,,,,,,,", "lnkscr= Texto,y"}));
  const LinkRecord& pic = record(60);
  EXPECT_EQ(QRect(pic.x, pic.y, pic.width, pic.height), QRect(10, 30, 50, 20));
  EXPECT_EQ(pic.target, "x");
  EXPECT_EQ(pic.cursor, 1);
  EXPECT_EQ(w().TelMod3->picture().pixel(59, 49), qRgb(0, 0, 255));
  // The text goes where the picture ended and leaves the cursor there.
  const LinkRecord& txt = record(61);
  EXPECT_EQ(QPoint(txt.x, txt.y), QPoint(60, 30));
  EXPECT_GT(txt.width, 0);
  EXPECT_EQ(rt().state.page.writeX, 60);
  EXPECT_EQ(rt().state.page.writeY, 30);
  EXPECT_TRUE(rowHas(w().TelMod3->picture(), 30 + txt.height / 2, 60, 60 + txt.width, qRgb(0, 255, 0)) ||
              rowHas(w().TelMod3->picture(), 30 + txt.height / 2 + 1, 60, 60 + txt.width, qRgb(0, 255, 0)));
  ASSERT_TRUE(run({"lnkscr= ,z,5,b,7"}));
  EXPECT_EQ(QRect(record(60).x, record(60).y, record(60).width, record(60).height), QRect(5, 0, 7, 0));

  // A picture below the page's end makes the page taller, in the background
  // colour.
  ASSERT_TRUE(run({"corfnd= 800000", "lnkscr= porta.bmp,x,10,245"}));
  const QImage& page = w().TelMod3->picture();
  EXPECT_EQ(page.height(), 245 + 20 + 10);
  EXPECT_EQ(page.pixel(200, 270), qRgb(0x80, 0, 0));
  EXPECT_EQ(page.pixel(59, 264), qRgb(0, 0, 255));
}

TEST_F(LinkButtons, ScreenLinksBecomeLinesOfTheHtmlPage) {
  ASSERT_TRUE(run({"modo= 2"}));
  const std::string img = "<img src=file:///jogo/";
  const struct {
    std::string line;
    std::string page;
  } cases[] = {
      {"lnkscr= porta.bmp,sala,,,center",
       "<div align=center><a href=Scp=sala>" + img + "porta.bmp width=50 height=20 border=0 ></div></a>"},
      {"lnkscr= porta.bmp,,80,40,left", img + "porta.bmp width=80 height=40 border=0 align=left>"},
      {"lnkscr= porta.bmp,sala,,7,right", "<a href=Scp=sala>" + img + "porta.bmp width=50 height=7 border=0 align=right></a>"},
      {"lnkscr= porta.bmp,sala,,,top", "<a href=Scp=sala>" + img + "porta.bmp width=50 height=20 border=0 ></a>"},
      // Wider than the viewport: the viewport's width and no height.
      {"lnkscr= largo.bmp,sala,700,10", "<a href=Scp=sala>" + img + "largo.bmp width=500 border=0 ></a>"},
      {"lnkscr= Norte,@norte",
       "<font face=Arial color=#FFFFFF style=\"Font-Size:12\"><a href=Scp=@norte>Norte</font></a>"},
      {"lnkscr= a\xA7" "b~c^d",
       "<font face=Arial color=#FFFFFF style=\"Font-Size:12\">a<br>b&nbsp;c,d</font>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_TRUE(run({c.line}));
    EXPECT_TRUE(pageHas(c.page));
  }
  ASSERT_TRUE(run({"fonte= Verdana,10,000000,x,y,z", "lnkscr= Sul,sul"}));
  EXPECT_TRUE(pageHas("<font face=Verdana color=#000000 style=\"Font-Size:10\"><b><em><u><a href=Scp=sul>Sul"
                      "</u></em></b></font></a>"));
  // No link record is used.
  for (int i = 0; i < 100; ++i) EXPECT_FALSE(record(i).active) << i;
}

TEST_F(LinkButtons, PanelLinksAndExitButtons) {
  ASSERT_TRUE(run({"lnkfnc= porta.bmp,sala,10,20,,,3,b.bmp,c.wav", "linkfunc= Ir,,100,5", "lnkfnc= porta.bmp,x,0,0,5,5"}));
  const LinkRecord& pic = record(20);
  EXPECT_EQ(QRect(pic.x, pic.y, pic.width, pic.height), QRect(10, 20, 50, 20));
  EXPECT_EQ(pic.cursor, 3);
  EXPECT_EQ(pic.pressedPicture, "b.bmp");
  EXPECT_EQ(pic.pressSound, "c.wav");
  // Drawn as it is: magenta stays on the panel.
  const QImage& panel = w().TelCmd->picture();
  EXPECT_EQ(panel.pixel(10, 20), qRgb(255, 0, 255));
  EXPECT_EQ(panel.pixel(59, 39), qRgb(0, 0, 255));
  // Text in the text colour, sized by its measure.
  const LinkRecord& txt = record(21);
  EXPECT_GT(txt.width, 0);
  EXPECT_EQ(txt.cursor, 0);
  bool white = false;
  for (int y = 5; y < 5 + txt.height && !white; ++y) white = rowHas(panel, y, 100, 100 + txt.width, qRgb(255, 255, 255));
  EXPECT_TRUE(white);
  EXPECT_EQ(panel.pixel(100, 5 + 12 + 6 - 1), qRgb(0, 255, 0));
  // A picture stretched into its rectangle.
  EXPECT_EQ(panel.pixel(4, 4), qRgb(0, 0, 255));
  EXPECT_EQ(QRect(record(22).x, record(22).y, record(22).width, record(22).height), QRect(0, 0, 5, 5));
  // Numbers are required.
  EXPECT_FALSE(run({"lnkfnc= x,y,1,2,tres"}));
  // A missing bitmap is left out; a missing PNG fails the run, naming it.
  p->host.errors.clear();
  ASSERT_TRUE(run({"lnkfnc= falta.bmp,sala,1,2"}));
  EXPECT_FALSE(run({"norte= sala", "ifdir= norte,falta.png,1,2"}));
  ASSERT_EQ(p->host.errors.size(), 1u);
  EXPECT_NE(p->host.errors[0].find("falta.png"), std::string::npos) << p->host.errors[0];
  ASSERT_TRUE(run({"cleardir"}));

  // Exit buttons: only for an exit that is set, to its script.
  ASSERT_TRUE(run({"ifdir= norte,porta.bmp,10,20"}));
  EXPECT_TRUE(traced("porta.bmp <--- n\xE3o existe movimento nesta dire\xE7\xE3o"));
  EXPECT_FALSE(record(20).active);
  ASSERT_TRUE(run({"norte= corredor", "ifdir= norte,porta.bmp,10,20", "ifdir= sul,porta.bmp", "ifdir= north,x"}));
  EXPECT_TRUE(traced("Exec: lnkfnc= "));
  const LinkRecord& exit = record(20);
  EXPECT_EQ(exit.target, "corredor");
  EXPECT_EQ(exit.picture, "porta.bmp");
  EXPECT_EQ(QRect(exit.x, exit.y, exit.width, exit.height), QRect(10, 20, 50, 20));
  EXPECT_EQ(exit.cursor, 1);
  EXPECT_FALSE(record(21).active);

  // With the panel hidden nothing is recorded.
  ASSERT_TRUE(run({"visible= on,off", "lnkfnc= a,b", "ifdir= norte,a"}));
  EXPECT_FALSE(record(20).active);
}
