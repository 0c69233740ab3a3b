#include <gtest/gtest.h>

#include <QFile>
#include <QScrollBar>
#include <QTest>

#include "imaging/picture.h"
#include "presentation/layoutgame.h"
#include "windows/mainwindow.h"
#include "world/mappage.h"

using namespace corvant;
using corvant::test::ScriptedGame;

namespace {

// A map page of 200 x 150, the command line and the panel shown, and a
// 600 x 400 map whose every pixel tells where it is.
struct MapGame : ScriptedGame {
  MapGame()
      : ScriptedGame({{96, "200"}, {97, "150"}, {24, "300"}, {25, "220"}, {58, "320"}, {59, "240"}, {35, "*"},
                      {36, "0"}, {37, "350"}, {38, "200"}, {39, "20"}, {44, "*"}, {45, "320"}, {46, "0"},
                      {47, "300"}, {48, "100"}, {53, "*"}}) {
    QImage map(600, 400, QImage::Format_RGB32);
    for (int y = 0; y < map.height(); ++y)
      for (int x = 0; x < map.width(); ++x) map.setPixel(x, y, at(x, y));
    EXPECT_TRUE(map.save(f.path() + "base.bmp"));
    // A piece to paste: red with a magenta corner.
    QImage piece(8, 8, QImage::Format_RGB32);
    piece.fill(Qt::red);
    piece.setPixel(0, 0, qRgb(255, 0, 255));
    EXPECT_TRUE(piece.save(f.path() + "peca.bmp"));
    f.write("volta.scp", {"reg= 1,voltou"});
  }
  static QRgb at(int x, int y) { return qRgb((x * 7) & 255, (y * 5) & 255, (x + y) & 255); }
  static void plain(const QString& path, QSize size, QColor colour) {
    QImage i(size, QImage::Format_RGB32);
    i.fill(colour);
    EXPECT_TRUE(i.save(path));
  }
  Runtime& rt() { return p->rt(); }
  TForm1& w() { return p->window(); }
  MapState& map() { return rt().state.map; }
  const LinkRecord& record(int i) { return rt().state.links.records[static_cast<size_t>(i)]; }
  QPoint scroll() {
    return {w().Sbc1->horizontalScrollBar()->value(), w().Sbc1->verticalScrollBar()->value()};
  }
  const std::vector<std::string>& errors() { return p->host.errors; }
};

}  // namespace

TEST_F(MapGame, LoadmapPrefersTheRevealedMapFile) {
  const QString dir = f.path();
  const struct {
    std::string line;
    std::vector<std::string> present;
    std::string fileName;
    QSize shown;
  } cases[] = {
      {"loadmap= base.bmp", {}, "mapa.bmp", {600, 400}},
      {"loadmap= base.bmp", {"mapa.bmp"}, "mapa.bmp", {100, 90}},
      // Only a ".bmp" name is kept for saving, but any existing file loads.
      {"loadmap= base.bmp,mapa.jpg", {"mapa.jpg", "mapa.bmp"}, "mapa.bmp", {70, 60}},
      {"loadmap= base.bmp,salvo.bmp", {"mapa.bmp"}, "salvo.bmp", {600, 400}},
      {"loadmap= base.bmp,salvo.bmp", {"salvo.bmp"}, "salvo.bmp", {120, 80}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    for (const char* name : {"mapa.bmp", "mapa.jpg", "salvo.bmp"}) QFile::remove(dir + name);
    for (const auto& name : c.present) {
      if (name == "mapa.bmp") plain(dir + "mapa.bmp", {100, 90}, Qt::green);
      if (name == "salvo.bmp") plain(dir + "salvo.bmp", {120, 80}, Qt::blue);
      if (name == "mapa.jpg") {
        QImage j(70, 60, QImage::Format_RGB32);
        j.fill(Qt::yellow);
        ASSERT_TRUE(imaging::saveJpeg(j, dir + "mapa.jpg"));
      }
    }
    ASSERT_TRUE(run({c.line}));
    EXPECT_EQ(map().fileName, c.fileName);
    EXPECT_EQ(w().MapJog->picture().size(), c.shown);
    EXPECT_EQ(w().MapJog->size(), c.shown);
  }
}

TEST_F(MapGame, AddmapPastesAPieceAndSavesTheWholeMap) {
  plain(f.path() + "verde.bmp", {100, 100}, Qt::green);
  ASSERT_TRUE(run({"loadmap= verde.bmp", "addmap= 10,20,peca.bmp,mapa.bmp"}));
  EXPECT_TRUE(traced("addmap= 10,20,peca.bmp,mapa.bmp"));
  QImage saved(f.path() + "mapa.bmp");
  ASSERT_EQ(saved.size(), QSize(100, 100));
  EXPECT_EQ(saved.pixel(10, 20), qRgb(0, 255, 0));  // magenta stays see-through
  EXPECT_EQ(saved.pixel(11, 20), qRgb(255, 0, 0));
  EXPECT_EQ(saved.pixel(17, 27), qRgb(255, 0, 0));
  EXPECT_EQ(saved.pixel(18, 27), qRgb(0, 255, 0));
  EXPECT_EQ(saved.pixel(9, 21), qRgb(0, 255, 0));

  // The next session's loadmap finds the revealed map, and later pieces add
  // to it.
  ASSERT_TRUE(run({"loadmap= verde.bmp", "addmap= x,50,peca.bmp,mapa.bmp"}));
  saved.load(f.path() + "mapa.bmp");
  EXPECT_EQ(saved.pixel(11, 20), qRgb(255, 0, 0));
  EXPECT_EQ(saved.pixel(1, 50), qRgb(255, 0, 0));

  // A name with another type gets a file of that type, which loads back.
  ASSERT_TRUE(run({"addmap= 30,30,peca.bmp,copia.png"}));
  QImage png;
  ASSERT_TRUE(png.load(f.path() + "copia.png", "PNG"));
  ASSERT_TRUE(run({"loadmap= base.bmp,copia.png"}));
  EXPECT_EQ(w().MapJog->picture().size(), QSize(100, 100));
  EXPECT_EQ(w().MapJog->picture().pixel(31, 31), qRgb(255, 0, 0));
  EXPECT_EQ(map().fileName, "mapa.bmp");

  // A missing piece changes nothing and writes nothing.
  ASSERT_TRUE(run({"addmap= 1,1,falta.bmp,outro.bmp"}));
  EXPECT_TRUE(traced("addmap= 1,1,falta.bmp <--- arquivo n\xE3o encontrado"));
  EXPECT_FALSE(f.exists("outro.bmp"));
  ASSERT_TRUE(errors().empty());
  // No name to save to, or one that cannot be written, ends the run.
  EXPECT_FALSE(run({"addmap= 1,1,peca.bmp", "reg= 1,depois"}));
  EXPECT_EQ(rt().state.registers.at(1), "");
  EXPECT_FALSE(run({"addmap= 1,1,peca.bmp,nada/mapa.bmp"}));
  ASSERT_EQ(errors().size(), 2u);
  EXPECT_NE(errors().back().find("nada/mapa.bmp"), std::string::npos);
}

TEST_F(MapGame, ASeeThroughPngPieceShowsTheMapNotThePictureLoadedBefore) {
  plain(f.path() + "verde.bmp", {100, 100}, Qt::green);
  // Blue in the middle, a fully transparent border of two pixels.
  QImage framed(8, 8, QImage::Format_ARGB32);
  framed.fill(Qt::transparent);
  for (int y = 2; y < 6; ++y)
    for (int x = 2; x < 6; ++x) framed.setPixel(x, y, qRgba(0, 0, 255, 255));
  ASSERT_TRUE(framed.save(f.path() + "moldura.png"));
  // The red piece goes through the loading buffer first, at the same size.
  ASSERT_TRUE(run({"loadmap= verde.bmp", "addmap= 50,50,peca.bmp,mapa.bmp", "addmap= 10,10,moldura.png,mapa.bmp"}));
  QImage saved(f.path() + "mapa.bmp");
  EXPECT_EQ(saved.pixel(13, 13), qRgb(0, 0, 255));
  EXPECT_EQ(saved.pixel(11, 11), qRgb(0, 255, 0));  // the border: the map, not the red piece
  EXPECT_EQ(saved.pixel(16, 16), qRgb(0, 255, 0));
  EXPECT_TRUE(errors().empty());
}

TEST_F(MapGame, DisplayOnTheMapSavesTheMapFile) {
  ASSERT_TRUE(run({"loadmap= base.bmp,revelado.bmp", "display= peca.bmp,map,50,60"}));
  QImage saved(f.path() + "revelado.bmp");
  ASSERT_EQ(saved.size(), QSize(600, 400));
  EXPECT_EQ(saved.pixel(51, 61), qRgb(255, 0, 0));
  EXPECT_EQ(saved.pixel(50, 60), at(50, 60));
  EXPECT_EQ(saved.pixel(300, 300), at(300, 300));
}

TEST_F(MapGame, ShowmapScrollsAndPlacesTheMarker) {
  ASSERT_TRUE(run({"loadmap= base.bmp", "posmap= 100,80,200,0", "showmap= on"}));
  EXPECT_TRUE(traced("posmap= 100,80,200,0"));
  EXPECT_EQ(w().Abok1->currentIndex(), TForm1::PageMapa);
  EXPECT_EQ(w().Abok1->size(), QSize(200, 150));
  EXPECT_TRUE(w().Input->isHidden());
  EXPECT_EQ(scroll(), QPoint(200, 0));
  // The marker counts from the corner of the part in view: map point (300, 80).
  EXPECT_EQ(w().Voce->pos(), QPoint(300, 80));
  EXPECT_EQ(w().Voce->size(), QSize(29, 46));

  // Only the marker moves; a bare "on" keeps it.
  ASSERT_TRUE(run({"showmap= on,,40,50"}));
  EXPECT_EQ(w().Voce->pos(), QPoint(240, 50));
  ASSERT_TRUE(run({"posmap= a,,10,20", "showmap= on"}));
  EXPECT_EQ(scroll(), QPoint(10, 20));
  EXPECT_EQ(w().Voce->pos(), QPoint(10, 20));

  // Every run ends with the stored positions back while the map shows.
  ASSERT_TRUE(run({"posmap= 5,6,7,8"}));
  w().Voce->move(400, 300);
  w().Sbc1->horizontalScrollBar()->setValue(90);
  ASSERT_TRUE(run({"/ anything"}));
  EXPECT_EQ(scroll(), QPoint(7, 8));
  EXPECT_EQ(w().Voce->pos(), QPoint(12, 14));

  // Off: the page of model "1" with its strip, command line and height; the
  // map page's width stays.
  ASSERT_TRUE(run({"showmap= off"}));
  EXPECT_EQ(w().Abok1->currentIndex(), TForm1::Page1);
  EXPECT_EQ(w().Abok1->size(), QSize(200, 220));
  EXPECT_FALSE(w().Input->isHidden());
  EXPECT_FALSE(w().Msg->isHidden());
  ASSERT_TRUE(run({"showmap= maybe"}));
  EXPECT_EQ(w().Abok1->currentIndex(), TForm1::Page1);
}

TEST_F(MapGame, ShowmapOffRestoresEachModelsPage) {
  // Model 2 reaches down to the bottom of the command line (37 + 39).
  ASSERT_TRUE(run({"modo= 2"}));
  ASSERT_TRUE(run({"showmap= on", "showmap= off"}));
  EXPECT_EQ(w().Abok1->currentIndex(), TForm1::Page2);
  EXPECT_EQ(w().Abok1->width(), 300);
  EXPECT_EQ(w().Abok1->height(), 350 + 20 - w().Abok1->y());
  EXPECT_TRUE(w().Input->isHidden());
  ASSERT_TRUE(run({"modo= 0"}));
  ASSERT_TRUE(run({"showmap= on", "showmap= off"}));
  EXPECT_EQ(w().Abok1->currentIndex(), TForm1::Page0);
  EXPECT_EQ(w().Abok1->size(), QSize(200, 220));
  EXPECT_FALSE(w().Input->isHidden());
}

TEST_F(MapGame, ThumbnailsAreMapButtons) {
  ASSERT_TRUE(run({"loadmap= base.bmp", "picmap= 1,2", "defpicmap= lado,1,2"}));
  EXPECT_TRUE(traced("picmap= 1,2"));
  EXPECT_TRUE(traced("defpicmap= lado <--- local inexistente"));
  EXPECT_FALSE(record(0).active);
  EXPECT_FALSE(record(20).active);
  EXPECT_FALSE(record(40).active);
  EXPECT_EQ(map().thumbTarget, "");

  const struct {
    std::string target;
    PictureWidget* TForm1::*surface;
    int record;
  } cases[] = {{"tel", &TForm1::Tela, 0}, {"fnc", &TForm1::TelCmd, 20}, {"pan", &TForm1::Imp, 40}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    // Whoever set the record's press sound and kind keeps them.
    rt().state.links.records[static_cast<size_t>(c.record)].pressSound = "som.wav";
    rt().state.links.records[static_cast<size_t>(c.record)].kind = "fig";
    ASSERT_TRUE(run({"defpicmap= " + c.target + ",10,10", "picmap= 300,200"}));
    EXPECT_TRUE(traced("defpicmap= " + c.target + ",10,10,50,50"));
    const QImage& shown = (w().*c.surface)->picture();
    for (QPoint d : {QPoint(0, 0), QPoint(49, 0), QPoint(0, 49), QPoint(49, 49), QPoint(17, 31)})
      EXPECT_EQ(shown.pixel(QPoint(10, 10) + d), at(300 + d.x(), 200 + d.y())) << d.x() << "," << d.y();
    EXPECT_NE(shown.pixel(60, 60), at(350, 250));
    const LinkRecord& rec = record(c.record);
    EXPECT_TRUE(rec.active);
    EXPECT_EQ(rec.target, "picFmap");
    EXPECT_EQ(rec.picture, "");
    EXPECT_EQ(rec.pressedPicture, "");
    EXPECT_EQ(QRect(rec.x, rec.y, rec.width, rec.height), QRect(10, 10, 50, 50));
    EXPECT_EQ(rec.cursor, 1);
    EXPECT_EQ(rec.pressSound, "som.wav");
    EXPECT_EQ(rec.kind, "fig");
  }

  // Without a source the last one shows again; the size has its defaults.
  ASSERT_TRUE(run({"defpicmap= fnc,a,5,20,x", "picmap="}));
  EXPECT_TRUE(traced("defpicmap= fnc,0,5,20,50"));
  EXPECT_TRUE(traced("picmap= 300,200"));
  const QImage& panel = w().TelCmd->picture();
  EXPECT_EQ(panel.pixel(0, 5), at(300, 200));
  EXPECT_EQ(panel.pixel(19, 54), at(319, 249));
  ASSERT_TRUE(run({"picmap= ,7"}));
  EXPECT_EQ(w().TelCmd->picture().pixel(0, 5), at(300, 7));
}

TEST_F(MapGame, TheMarkerAndTheMapFollowTheMouse) {
  rt().state.retScp = "volta";
  ASSERT_TRUE(run({"loadmap= base.bmp", "posmap= 20,30,100,50", "showmap= on"}));
  ASSERT_EQ(scroll(), QPoint(100, 50));
  ASSERT_EQ(w().Voce->pos(), QPoint(120, 80));

  // The map: the grabbed point stays under the pointer.
  QTest::mousePress(w().MapJog, Qt::LeftButton, {}, QPoint(300, 200));
  EXPECT_EQ(rt().state.screen.pressButton, "btlf");
  EXPECT_EQ(rt().state.links.mouseState, 1);
  EXPECT_EQ(rt().state.screen.lastPressX, 300);
  EXPECT_EQ(rt().state.screen.lastPressY, 200);
  QTest::mouseMove(w().MapJog, QPoint(280, 190));
  EXPECT_EQ(scroll(), QPoint(120, 60));
  QTest::mouseRelease(w().MapJog, Qt::LeftButton, {}, QPoint(300, 200));
  EXPECT_EQ(rt().state.screen.pressButton, "");
  EXPECT_EQ(rt().state.links.mouseState, 0);
  // Moving without a press scrolls nothing.
  QTest::mouseMove(w().MapJog, QPoint(250, 150));
  EXPECT_EQ(scroll(), QPoint(120, 60));

  // The marker follows the pointer, and the release after dragging it is a
  // click: the map closes and the return script runs.
  QTest::mousePress(w().Voce, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseMove(w().Voce, QPoint(15, 25));
  EXPECT_EQ(w().Voce->pos(), QPoint(130, 100));
  EXPECT_EQ(rt().state.registers.at(1), "");
  QTest::mouseRelease(w().Voce, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(rt().state.registers.at(1), "voltou");
  EXPECT_EQ(rt().state.script, "volta");
  EXPECT_EQ(w().Abok1->currentIndex(), TForm1::Page1);
  // Where it was dragged is not kept.
  EXPECT_EQ(map().markerX, 20);
  EXPECT_EQ(map().markerY, 30);
  EXPECT_TRUE(errors().empty());
}

// A map smaller than its box: the marker still lies above it wherever the
// box shows, whole, and a click on it is a click on the marker.
TEST_F(MapGame, TheMarkerShowsWholeOverAMapSmallerThanTheBox) {
  plain(f.path() + "small.bmp", QSize(120, 60), Qt::darkGreen);
  plain(f.path() + "mk.bmp", QSize(40, 40), Qt::yellow);
  rt().state.retScp = "volta";
  ASSERT_TRUE(run({"loadmap= small.bmp", "showmap= on,mk.bmp,100,80"}));
  QWidget* view = w().Sbc1->viewport();
  ASSERT_GE(view->width(), 140);  // the box, less its frame
  ASSERT_GE(view->height(), 120);
  EXPECT_EQ(scroll(), QPoint(0, 0));
  const QRect marker(w().Voce->mapTo(view, QPoint(0, 0)), w().Voce->size());
  EXPECT_EQ(marker, QRect(100, 80, 40, 40));
  EXPECT_TRUE(w().Voce->isVisibleTo(view));
  // Nothing above it cuts it: the whole of it is what the box shows there.
  for (QPoint at : {QPoint(101, 81), QPoint(138, 118), QPoint(138, 70 + 40)})
    EXPECT_EQ(view->childAt(at), w().Voce) << at.x() << "," << at.y();
  EXPECT_TRUE(view->rect().contains(marker));

  QWidget* hit = view->childAt(QPoint(120, 100));
  ASSERT_NE(hit, nullptr);
  QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(view, QPoint(120, 100)));
  EXPECT_EQ(rt().state.registers.at(1), "voltou");
  EXPECT_TRUE(errors().empty());
}
