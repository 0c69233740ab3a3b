#pragma once
// The configuration list: one text per line of the game's ".ini", addressed by
// index. Values are texts; "*" marks a switch that is on.
#include <optional>
#include <string>
#include <vector>

namespace corvant {

namespace cfg {
// The lines of the configuration file, by index. "*" marks a switch that is
// on; a colour is six hexadecimal digits RRGGBB; a style is the "BIU" flags.
constexpr int kWindowLeft = 0;                // main window's left, written at shutdown, never read
constexpr int kWindowTop = 1;                 // main window's top, written at shutdown, never read
constexpr int kSaveName = 4;                  // save name, written at shutdown, never read
constexpr int kRegisterCount = 5;             // highest register number
constexpr int kIniScp = 6;                    // the script a game starts with
constexpr int kScript = 7;                    // the current script
constexpr int kRetScp = 8;                    // the return script of the "xvlt" alias
constexpr int kObjeto = 9;                    // the current object
constexpr int kPosic = 10;                    // the current location
constexpr int kWidth = 11;                    // main window's client width
constexpr int kHeight = 12;                   // main window's client height
constexpr int kOpeningPicture = 13;           // picture of the opening screen
constexpr int kWindowPicture = 14;            // window background picture
constexpr int kFontName = 15;                 // general font name
constexpr int kFontSize = 16;                 // general font size
constexpr int kVocabularyScript = 17;         // command vocabulary script of the command line
constexpr int kBackgroundColour = 18;         // background colour
constexpr int kTextColour = 19;               // text colour
constexpr int kLinkColour = 20;               // link colour of the HTML page
constexpr int kVisitedLinkColour = 21;        // visited-link colour of the HTML page
constexpr int kViewportLeft = 22;             // viewport left
constexpr int kViewportTop = 23;              // viewport top
constexpr int kViewportWidth = 24;            // viewport width
constexpr int kViewportHeight = 25;           // viewport height
constexpr int kScreenModel = 26;              // screen model applied when the game starts
constexpr int kStripLeft = 27;                // message strip left (from the viewport's unless kStripAbsolute)
constexpr int kStripTop = 28;                 // message strip top (likewise)
constexpr int kStripWidth = 29;               // message strip width
constexpr int kStripHeight = 30;              // message strip height
constexpr int kStripColour = 31;              // message strip colour
constexpr int kMemoFontName = 32;             // memo font name
constexpr int kMemoFontSize = 33;             // memo font size
constexpr int kMemoTextColour = 34;           // memo font colour
constexpr int kStripVisible = 35;             // "*": the message strip shows
constexpr int kCommandLineLeft = 36;          // command line left
constexpr int kCommandLineTop = 37;           // command line top
constexpr int kCommandLineWidth = 38;         // command line width
constexpr int kCommandLineHeight = 39;        // command line height
constexpr int kCommandLineColour = 40;        // command line colour
constexpr int kCommandLineFontName = 41;      // command line font name
constexpr int kCommandLineFontSize = 42;      // command line font size
constexpr int kCommandLineTextColour = 43;    // command line font colour
constexpr int kCommandLineVisible = 44;       // "*": the command line shows
constexpr int kPanelLeft = 45;                // command panel left
constexpr int kPanelTop = 46;                 // command panel top
constexpr int kPanelWidth = 47;               // command panel width
constexpr int kPanelHeight = 48;              // command panel height
constexpr int kScrollingViewportWidth = 49;   // viewport width in screen model 3
constexpr int kScrollingViewportHeight = 50;  // viewport height in screen model 3
constexpr int kHtmlViewportWidth = 51;        // viewport width in screen model 2
constexpr int kHtmlViewportHeight = 52;       // viewport height in screen model 2
constexpr int kPanelVisible = 53;             // "*": the command panel shows
constexpr int kMemoFontStyle = 57;            // memo font style
constexpr int kPictureViewportWidth = 58;     // viewport width in screen model 1
constexpr int kPictureViewportHeight = 59;    // viewport height in screen model 1
constexpr int kEndButtonLeft = 64;            // end button left
constexpr int kEndButtonTop = 65;             // end button top
constexpr int kEndButtonPicture = 66;         // end button picture base name ("U-" / "D-" + it)
constexpr int kFontStyle = 67;                // general font style
constexpr int kCommandLineFontStyle = 68;     // command line font style
constexpr int kEndLabelFontName = 69;         // end button label font name
constexpr int kEndLabelFontSize = 70;         // end button label font size
constexpr int kEndLabelColour = 71;           // end button label font colour
constexpr int kEndLabelCaption = 72;          // end button label caption; empty hides the label
constexpr int kNotUnderstoodText = 73;        // shown for a typed command the vocabulary lacks
constexpr int kSuggestionsHeading = 74;       // written above the suggestions for such a command
constexpr int kNotUnderstoodScript = 75;      // run for such a command in screen model 2
constexpr int kKeyF1Text = 76;                // command typed by the F1 key
constexpr int kKeyF2Text = 77;                // command typed by the F2 key
constexpr int kKeyF4Text = 78;                // command typed by the F4 key
constexpr int kLanguage = 79;                 // language code at start-up
constexpr int kClickSoundsOff = 82;           // "*": no click sounds
constexpr int kOpeningMusicLoops = 85;        // "*": the opening music repeats
constexpr int kOpeningMusicFile = 86;         // opening music file
constexpr int kOpeningMusicVolume = 87;       // opening music volume
constexpr int kStripAbsolute = 88;            // "*": the message strip is placed in the window, not the viewport
constexpr int kScreenPicture = 89;            // screen background picture
constexpr int kBackdrop = 90;                 // full-screen backdrop: a picture file or a colour
constexpr int kScrambled = 91;                // "x": the game's scripts are scrambled
constexpr int kTextEffect = 92;               // text effect of screen model 0
constexpr int kWindowUnshaped = 93;           // "*": the window is not cut to its background picture
constexpr int kPanelColour = 94;              // command panel colour; empty is the background colour
constexpr int kCarriedValue = 95;             // read at start-up, written back unchanged
constexpr int kMapBoxWidth = 96;              // width of the map page's scroll box
constexpr int kMapBoxHeight = 97;             // its height, also the viewport's on the map page
constexpr int kDownloadMissing = 103;         // "*": missing files are downloaded before they are read
constexpr int kDownloadAll = 104;             // "*": every file the server lists is downloaded at start-up
constexpr int kDownloadByDate = 105;          // "*": a file carrying the server's date is not downloaded
constexpr int kPanelPicture = 109;            // command panel background picture

constexpr int kPaddedSize = 110;
constexpr int kMinimumWritten = 101;
// Bounds that keep a mistyped configuration from taking all the memory: more
// registers than any game needs, a window or surface larger than any screen.
constexpr int kMaxRegisterCount = 100000;
constexpr int kMaxWindowSide = 8192;
}  // namespace cfg

// Why a number of the configuration is refused: it does not convert, or it
// lies outside low..high.
std::string numberProblem(const std::string& value, int low, int high);

class ConfigList {
 public:
  std::vector<std::string> lines;

  // Empty text for an index beyond the list.
  const std::string& at(int index) const;
  // Grows the list when needed.
  void set(int index, std::string value);
  bool isOn(int index) const { return at(index) == "*"; }
  void padTo(int count);
  int size() const { return static_cast<int>(lines.size()); }
  // The register count (index 5) when it is a whole number from 0 to the
  // bound; nothing otherwise.
  std::optional<int> registerCount() const;
};

}  // namespace corvant
