// The data check: runs the real engine over a game folder (the current
// folder) and lists every fault of its data, each naming the file: a
// catalogue resource that does not load, an object file that does not
// build or names a type the factory has no class for, a font an object
// names that no section loads, a character of a text its font lacks, a text
// key that no language file holds, a text too big for the box that shows
// it, a cursor picture that is not the strip the game registers.
#pragma once

#include <string>
#include <vector>

#include "gui/i_gui_env.h"

namespace data_check {

// One use of a language text key in a data file.
struct key_use {
  std::string file;
  int line = 0;  // 0 where the file has no lines to count (object files)
  std::string key;
  std::string what;  // the attribute or function that names it
};

// Attributes of object files whose values are text keys, as the widgets and
// the game's classes read them.
extern const std::vector<std::string> key_attributes;

// Script functions that take a text key, with the key's argument position.
struct key_function {
  const char* name;
  int argument;
};
extern const std::vector<key_function> key_functions;

// Keys passed as plain string literals to the key functions of a Python
// script; keys built at run time cannot be known and are not listed.
std::vector<key_use> keys_in_script(const std::string& file, const std::string& text);

// A cursor or icon picture the game registers: its file and its frames
// (rows), or a Windows cursor file (frames 0).
struct cursor_entry {
  const char* file;
  int frames;
};

// A resource the game's code asks for by name, and the section that must list it.
struct named_resource {
  const char* section;
  const char* name;
};

// Texts the game shows in one text object of an object file (a balloon, a
// message box) whose rectangle does not grow: in every language file each
// key's text must lay out inside that rectangle in the object's font.
// With one_line, the object is a list that gives each text one line of its
// width: each text must stay on one line.
struct text_box {
  std::string file;     // the object file, as files under data/ are named ("data/menu/x.xml")
  std::string element;  // the text object's name in it
  std::vector<std::string> keys;
  bool one_line = false;
};

// Where the interface round a location lies over the location's levels (its
// sub-levels, close-ups and mini-games), for the layout check. Every level
// is an object file under `levels_folder`; those under `frames_out_folder`
// (the mini-games) show with the interface's frames slid away.
struct layout_rules {
  std::string interface_file;  // the interface's object file; empty: no layout check
  std::string levels_folder;
  std::string frames_out_folder;
  // The interface's children that lie over no level: zones that are not
  // drawn, pictures that fly from place to place, messages a press sends away.
  std::vector<std::string> not_covering;
  std::string guide;       // the guide (its bodies and balloons lie over the tabs while it speaks)
  // What a player presses in a mini-game besides its buttons: element types,
  // each as "type", "type@attribute" (only where that attribute is "1") or
  // "type!attribute" (only where it is not).
  // On a tab they, the buttons and the scene objects a player must press lie
  // clear of the guide; a level whose root has "hor" or "vert" (the spot the
  // differences game) shows its elements a second time moved by them, and
  // both must.
  std::vector<std::string> pressed_types;
  // Tabs (their object files, "data/menu/levels/x.xml") still to be laid
  // out clear of the guide: their faults under it are not told, and one
  // that lies clear is a fault until it leaves the list.
  std::vector<std::string> guide_pending;
  // The task note: no scene object a player must press lies under any part
  // of it (with the frames in).
  std::string task_note;
  // The tool panel: with the frames in it rests slid out by this
  // animation's track (its handle in sight) and slides in while the cursor is
  // at the screen's edge; with the frames out it is hidden with them.
  std::string tool_panel;
  std::string tool_panel_slide;
  int tool_panel_out_track = 0;
  // The tooltip every screen shows: its object file and name.
  std::string tooltip_file, tooltip;
};

// The story slides: in every language file each scene stays fully shown at
// least as long as its caption takes to read at the slide screen's reading
// rate, its "time_show_per_char" (seconds a character).
struct slide_rules {
  std::string screen_file;    // the slide screen's object file; empty: no check
  // Its slide files "slide_<N>.xml": the k-th scene shown, in id order,
  // takes the caption "slide_text_<N>_<k>".
  std::string slides_folder;
};

struct options {
  // The game's object factory; null builds with the GUI library's types
  // only. Every object file is built through it, and any type name it makes
  // a plain object for (other than "object") is a fault.
  e_gui::object_creator creator = nullptr;
  // Runs the game's script interpreter while the object files build, the
  // tree being the scripts' environment, as the game does: a location's
  // scene binds its script when it starts. Once per process.
  bool scripts = false;
  std::vector<cursor_entry> cursors;
  std::vector<named_resource> resources;
  // Animation sequences the game's code plays by name.
  std::vector<std::string> sequences;
  // Particle effects the game's code starts by name; each kind's image must load.
  std::vector<std::string> effects;
  std::vector<text_box> text_boxes;
  layout_rules layout;
  slide_rules slides;
};

struct result {
  // The faults found, each a line naming its file; empty when the data is sound.
  std::vector<std::string> problems;
  // What was checked.
  int sections = 0;
  int resources = 0;
  int object_files = 0;
  int keys = 0;
};

// Starts the application and the GUI manager in the current folder (SDL's
// dummy video and audio drivers must be chosen), reads "data\resource",
// preloads every section, builds every object file under data/ (each under
// the root with a player chosen, for a few update steps, then deleted with
// whatever it opened), checks the keys, fonts and cursors and that texts fit
// their boxes (a text object's own key in its own rectangle, and the
// text_boxes), that objects naming one picture agree on its frame grid and
// that no button or check box shows the whole strip of its looks, the layout
// (below), the story slides' reading time, shuts down and reads the log.
//
// The layout: every button of a level lies wholly on the screen and clear of
// what lies over the level: with the frames in, every child of the interface
// but those not covering (the frames, the task note, the inventory, the hint
// button, the tool panel...); with the frames out, nothing; on a tab
// (a level with a close button), the guide, as does every element a player
// presses there (pressed_types, the scene objects a player must press). The
// middle of every scene object a player must press (one taken, used or
// leading somewhere) of a level shown with the frames in lies clear of the
// frames' children, the tool panel resting slid out, and the whole of it
// clear of the task note. Every tooltip an object
// names, placed as the tooltip places itself beside the cursor at the middle
// and the corners of that object, lies wholly on the screen.
result check_game_folder(const options& opts);

}  // namespace data_check
