#pragma once
// The map page: the map picture in its scroll box and the player marker.
#include <QImage>
#include <QString>

#include <optional>
#include <string>

namespace corvant {

struct Runtime;
struct Stage;

// Makes what Sbc1 scrolls as large as the map, and never smaller than the
// part in view.
void fitMapArea(Stage& st);

// Puts the scroll box and the marker back where the map state says.
void refreshMapView(Runtime& rt);

// The map picture, made the size of its component (in the background
// colour) when nothing has been loaded into it yet, so there is always
// something to draw on and save.
QImage& mapPicture(Runtime& rt);

// graphics folder + `name`, when the game may write there
// (files::writablePath).
std::optional<QString> mapFilePath(const Runtime& rt, const std::string& name);
// Writes the map picture to graphics folder + `name`, whole or not at all.
// The type follows the name (".png", ".jpg", else a bitmap), so the picture
// loader reads the file back. A failure fails the run naming the file; a name
// outside the game folder writes nothing and notes it in the trace.
void saveMap(Runtime& rt, const std::string& name);
// The same, to the map file name `loadmap=` set.
void saveMapFile(Runtime& rt);

// The marker's picture from a file of the graphics folder; with
// `magentaClear` magenta pixels show the map through. A file that does not
// load leaves the marker as it was.
void loadMarker(Runtime& rt, const std::string& name, bool magentaClear);
// The figure the marker shows until a script gives it another: 29 x 46.
QImage defaultMarker();

}  // namespace corvant
