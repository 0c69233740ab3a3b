#pragma once
// The picture loader every surface uses, and drawing a picture file onto a
// surface. Magenta (red 255, green 0, blue 255) is transparent throughout.
#include <QColor>
#include <QImage>
#include <QRect>

#include <string>

namespace corvant {

struct Runtime;
struct Stage;

// The components a picture can be loaded into or drawn onto.
enum class Surface { Tela, TelCmd, Imp, MapJog, TelMod3, Hud, BufShp, TelAber, BtFim, VzrBuf };

// Model "3": the page TelMod3 shown on the scrolling screen Tela3, with the
// words drawn on it.
void showScrollingPage(Stage& st);

// Whether a name is a picture file (it holds ".gif", ".png", ".jpg" or
// ".bmp" anywhere); commands that take "a picture or a text" decide by it.
bool namesPicture(const std::string& name);

// Loads graphics folder + name into the surface. "Tela" and "TelCmd" are
// redirected: the picture goes through BufShp onto the screen or panel back
// buffer, magenta left out. An empty name clears the surface's picture. A
// JPEG, BMP or GIF that cannot be read leaves the surface as it was; a PNG
// that cannot be read fails the run with its message.
void loadPicture(Runtime& rt, const std::string& name, Surface target);

// Loads the file into BufShp and draws it at (x, y) on the surface, at its
// own size when width or height is 0, stretched otherwise; magenta is left
// out. In model "1" "Tela" means the screen back buffer and "TelCmd" always
// means the panel back buffer. Returns the size drawn (empty when nothing
// was loaded).
QSize drawPictureFile(Runtime& rt, const std::string& name, int x, int y, int width, int height, Surface target);

// Draws `picture` onto `target` over `area`, stretched when the sizes
// differ, leaving magenta pixels and the picture's own transparent parts out.
void drawTransparent(QImage& target, const QImage& picture, const QRect& area);

// The line under a text link whose top-left corner is (x, y): `width` long,
// font size + font size div 2 - 1 + the underline offset rows down, in
// `colour`, as thick as the link line size of the text settings (centred on
// its row as a wide pen draws it). A link line size of 0 draws nothing.
void drawLinkLine(Runtime& rt, QImage& surface, QColor colour, int x, int y, int width);

}  // namespace corvant
