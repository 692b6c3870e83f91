/*
 * Checks a game's data folder by running the game's own loaders on it, and collects each fault as
 * one line of text in result::problems. run() builds an app and a GUI manager from the catalogue,
 * then runs the checks in a fixed order: sections, object files, scripts, keys, text boxes,
 * layout, story slides and cursors. The object-file and script passes only gather key uses and
 * text objects into members; check_keys and check_text_boxes use them afterwards. The log and the
 * message boxes are read last, once the app has shut down.
 */
#include "data/data_check.h"

#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <typeinfo>

#include "common/gui_window_start.h"
#include "common/test_support.h"
#include "engine/e_app.h"
#include "engine/e_font.h"
#include "engine/e_image.h"
#include "engine/e_text.h"
#include "engine/e_text_manager.h"
#include "engine/e_xml.h"
#include "game/base/script_host.h"
#include "game/base/user_mgr.h"
#include "gui/gui_manager.h"
#include "gui/gui_resource.h"
#include "gui/o_baloon.h"
#include "gui/o_obj.h"
#include "particles/e_particle_settings.h"
#include "platform/cursor_file.h"

namespace data_check {

// A scene object's "gdtxt" and the key of __quest__.set_mdown_text are key
// parts that the scene completes with the location number: checked so
// completed, for the files of a location's folder ("loc_N").
const std::vector<std::string> key_attributes = {"key_text", "key_text_tooltips", "gftxt", "title_txt", "help_txt"};

// Each entry pairs a function name with the zero-based index of the argument that holds the key;
// set_mdown_text's key is its third argument.
const std::vector<key_function> key_functions = {{"add_task", 1}, {"mess_hero", 1}, {"mess_hero_modal", 1},
                                                 {"set_mdown_text", 2}};

namespace {

// ---------------------------------------------------------------------------
// Python scripts

// The text of a string literal starting at text[i] (a quote, possibly after
// r/b/u prefixes already skipped); i moves past it. False when it is not closed.
bool read_literal(const std::string& text, size_t& i, std::string& out, int& line) {
  const char quote = text[i];
  // compare clamps at the end of the text, so a quote near the end simply does not count as a
  // triple quote.
  const bool triple = text.compare(i, 3, std::string(3, quote)) == 0;
  i += triple ? 3 : 1;
  out.clear();
  while (i < text.size()) {
    // A backslash and the character after it are copied raw, so an escaped quote never ends the
    // literal: "a\"b" yields a\"b.
    if (text[i] == '\\' && i + 1 < text.size()) {
      out += text.substr(i, 2);
      i += 2;
      continue;
    }
    // A newline in a single-quoted literal means it was never closed; inside a triple-quoted one
    // the newline is counted so the caller's line numbers stay right.
    if (text[i] == '\n') {
      if (!triple) return false;
      ++line;
    }
    // Inside a triple-quoted literal a lone quote is ordinary text; only three quotes in a row
    // close it.
    if (text[i] == quote && (!triple || text.compare(i, 3, std::string(3, quote)) == 0)) {
      i += triple ? 3 : 1;
      return true;
    }
    out += text[i++];
  }
  return false;
}

bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The number of the location whose folder ("loc_N") holds the file, "" for
// none.
std::string location_of(const std::string& path) {
  // Every "loc_" is tried, but it counts only when digits follow and then a slash or backslash:
  // "data/loc_12/a.xml" gives "12", while "loc_12.xml" and "loc_x/" give nothing.
  for (size_t at = path.find("loc_"); at != std::string::npos; at = path.find("loc_", at + 1)) {
    size_t end = at + 4;
    while (end < path.size() && std::isdigit(static_cast<unsigned char>(path[end]))) ++end;
    const bool folder = end > at + 4 && end < path.size() && (path[end] == '/' || path[end] == '\\');
    if (folder) return path.substr(at + 4, end - at - 4);
  }
  return std::string();
}

// The arguments of a call whose '(' is at text[i]: each argument's source text
// and, when it is one plain string literal, that literal.
struct argument {
  // True only when the argument is exactly one string literal at bracket depth 0, with nothing
  // else in it.
  bool literal = false;
  std::string value;
};

std::vector<argument> read_arguments(const std::string& text, size_t i, int line) {
  // Starts with one argument, so "f()" yields a single empty argument that is not a literal.
  std::vector<argument> args(1);
  std::string current;
  int depth = 0;
  int literals = 0;
  bool other = false;
  for (++i; i < text.size(); ++i) {
    const char c = text[i];
    // read_literal leaves i past the closing quote, and --i cancels the loop's ++i. A literal
    // inside brackets is skipped but not counted, and an unclosed one ends the reading.
    if (c == '"' || c == '\'') {
      std::string value;
      if (!read_literal(text, i, value, line)) break;
      --i;
      if (depth == 0) {
        args.back().value = value;
        ++literals;
      }
      continue;
    }
    if (c == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
      continue;
    }
    // Any bracket makes the current argument non-literal, so f(x) or a list counts as other text.
    if (c == '(' || c == '[' || c == '{') {
      ++depth;
      other = true;
    } else if (c == ')' || c == ']' || c == '}') {
      // A closing bracket at depth 0 is the call's own ')', which ends the arguments.
      if (depth == 0) break;
      --depth;
    } else if (c == ',' && depth == 0) {
      // Closes the finished argument: 'a' 'b' has two literals and is rejected, and 'a' + b has
      // other text and is rejected too.
      args.back().literal = literals == 1 && !other;
      args.emplace_back();
      literals = 0;
      other = false;
    } else if (!std::isspace(static_cast<unsigned char>(c))) {
      other = true;
    }
  }
  args.back().literal = literals == 1 && !other;
  return args;
}

// ---------------------------------------------------------------------------
// Files

std::vector<std::string> files_under(const std::string& folder, const std::string& extension) {
  // Iterates with an error_code, so a missing folder or an error ends the walk quietly and keeps
  // what was found; sorting fixes the order of reported problems, and generic_string gives forward
  // slashes.
  std::vector<std::string> out;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file() && it->path().extension() == extension) out.push_back(it->path().generic_string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The kinds of XML file under data/ that are not object files, by their first element.
bool is_object_file(const s_xml_node* first) {
  static const std::set<std::string> others = {"game", "font", "animations", "emmiter", "atlas_set"};
  // A null first element counts as no object file.
  return first && others.count(first->name) == 0;
}

std::string describe(char16_t c) {
  char buffer[32];
  // Prints the code unit as four or more hex digits: 0xE9 gives "U+00E9".
  std::snprintf(buffer, sizeof buffer, "U+%04X", unsigned(c));
  return buffer;
}

// preload_section wants a listener; this one ignores all progress.
class waiting_listener : public e_gui::s_listener_preload {
 public:
  void on_preload_progress(const char*, const char*, float) override {}
};

struct language {
  std::string file;
  // Each language file has its own storage, so a key that is missing in one language is reported
  // against that file.
  std::unique_ptr<e_engine::i_text_storage> texts;
};

// Update steps each object file's screen runs before it is deleted, and
// their length, as the game's loop makes them.
constexpr int settle_steps = 3;
// Three steps of 10 ms give each object file 30 ms of game time before it is deleted.
constexpr uint32_t update_step_ms = 10;

class checker {
 public:
  checker(const options& opts, result& out) : m_opts(opts), m_out(out) {}

  void run() {
    const std::string home = test_support::temp_dir();
    // Points the app's user data at a fresh temporary folder; the log is then read from the path
    // built under it.
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    const std::string log_path = home + "Quillmoor/Tarnwick/Ambervale/logs/log.txt";
    // Boxes recorded before this run, by earlier tests, are dropped so that they are not reported
    // here.
    test_support::clear_messages();
    m_app.reset(e_engine::create_app("Quillmoor", "Tarnwick\\Ambervale"));
    // When start fails, no check runs, but the teardown, the log and the message boxes are still
    // read, so the cause is reported.
    if (start()) {
      check_sections();
      check_object_files();
      check_scripts();
      check_keys();
      check_text_boxes();
      check_layout();
      check_slides();
      check_cursors();
    }
    // The text storages and the manager are released before the app that made them is shut down.
    m_languages.clear();
    m_mgr.reset();
    m_app->shutdown();
    m_app.reset();
    read_log(log_path);
    report_messages("");
  }

 private:
  void add(const std::string& problem) { m_out.problems.push_back(problem); }

  // The message boxes shown since the last report, each after the prefix
  // (the file that showed it, when one did).
  void report_messages(const std::string& prefix) {
    // messages() is cumulative, so m_messages_reported marks how many were already reported and
    // each box is reported once, against the file built just before it.
    const auto shown = test_support::messages();
    for (size_t i = m_messages_reported; i < shown.size(); ++i)
      add(prefix + "message box \"" + shown[i].caption + "\": " + shown[i].text);
    m_messages_reported = shown.size();
  }

  bool start() {
    int w = 0, h = 0;
    std::string title;
    {
      // The catalogue gives the window before anything starts, as in the game.
      std::unique_ptr<e_gui::s_gui_manager> probe(e_gui::create_gui_manager(m_app.get()));
      // This manager lives only in this block: it reads the window size and title, and it is
      // destroyed before the real window opens with them.
      if (!probe->load_resources("data\\resource")) {
        add("data/resource.xml: the catalogue cannot be read");
        return false;
      }
      w = probe->get_resource()->get_width();
      h = probe->get_resource()->get_height();
      title = probe->get_resource()->get_game_name();
    }
    SDL_Window* window = nullptr;
    m_mgr = gui_test::start_gui_window(*m_app, w, h, title.c_str(), &window);
    if (!m_mgr || !m_mgr->load_resources("data\\resource")) {
      add("data/resource.xml: the game does not start with it");
      return false;
    }
    m_mgr->set_object_creator(m_opts.creator);
    const e_gui::s_gui_resource& catalogue = *m_mgr->get_resource();
    // A bad default language is reported, but the check goes on.
    if (!m_app->set_language(catalogue.get_language()))
      add(std::string(catalogue.get_language()) + ": the default language file cannot be read");
    for (const std::string& file : catalogue.game().m_text_files) {
      language l{file, std::unique_ptr<e_engine::i_text_storage>(m_app->create_text_storage())};
      // An unreadable language file is reported and left out of m_languages, so no key is checked
      // against it.
      if (!l.texts->load_text_file(file.c_str())) {
        add(file + ": the language file cannot be read");
        continue;
      }
      m_languages.push_back(std::move(l));
    }
    return true;
  }

  void check_sections() {
    const e_gui::s_gui_resource& catalogue = *m_mgr->get_resource();
    std::vector<std::string> names;
    for (const auto& section : catalogue.game().m_sections) names.push_back(section.first);
    // Sorted so that sections preload, and their faults are reported, in a stable order.
    std::sort(names.begin(), names.end());
    waiting_listener listener;
    for (const std::string& name : names) {
      // Any result other than 1 counts as a failed preload; the section's resources are then
      // neither counted nor checked.
      if (m_mgr->preload_section(name.c_str(), &listener, true) != 1) {
        add("data/resource.xml: the section '" + name + "' does not preload");
        continue;
      }
      ++m_out.sections;
      std::vector<std::string> failed;
      // Every listed resource is counted, loaded or not; the names that failed are sorted before
      // they are reported.
      for (const auto& res : catalogue.find_section(name.c_str())->m_resources) {
        if (!res.second.b_loaded) failed.push_back(res.first);
        ++m_out.resources;
      }
      std::sort(failed.begin(), failed.end());
      for (const std::string& f : failed) add(f + ": listed in section '" + name + "', does not load");
    }
    // Resources that the options expect must be listed in the named section.
    for (const named_resource& r : m_opts.resources) {
      const e_gui::s_section* section = catalogue.find_section(r.section);
      if (!section || !section->m_resources.count(r.name))
        add(std::string("data/resource.xml: the section '") + r.section + "' does not list " + r.name);
    }
    for (const std::string& name : m_opts.sequences)
      if (!m_mgr->get_anim_controller()->find(name))
        add("the animation sequence '" + name + "' is in no animation set of the catalogue");
    for (const std::string& name : m_opts.effects) check_effect(name);
  }

  void check_effect(const std::string& name) {
    const auto* storage = m_mgr->get_particle_storage();
    const auto* effect = storage->find_emmiter(name);
    if (!effect) {
      add("the effect '" + name + "' is in no effect file of the catalogue");
      return;
    }
    // The storage is locked while the effect's particle kinds are walked.
    auto lock = storage->lock();
    for (auto pos = effect->begin_particles(); pos != effect->end_particles(); ++pos)
      if (!pos->second->p_image)
        add("the effect '" + name + "': the image " + pos->second->image_name() + " of its kind '" + pos->first +
            "' does not load");
  }

  void check_object_files() {
    // A player is chosen before any location's screens open, as in the game.
    s_user_mgr users(m_app.get());
    users.add_user(u"Data check");
    s_user_mgr* const previous = g_user_mgr;
    g_user_mgr = &users;
    if (m_opts.scripts) {
      if (!start_python()) add("the script interpreter does not start");
      set_script_env(m_mgr.get());
    }
    // record_creation is a plain function, so it reaches this checker through g_building; it is
    // set before the creator is swapped and cleared after the creator is put back.
    g_building = this;
    m_mgr->set_object_creator(&record_creation);
    // Boxes from startup are reported now with no prefix, so they are not blamed on the first file
    // built.
    report_messages("");
    for (const std::string& path : files_under("data", ".xml")) {
      s_xml_document doc;
      if (!xml_load_file(doc, path.c_str())) {
        add(path + ": cannot be read");
        continue;
      }
      const s_xml_node* first = xml_list_front(doc);
      if (!first) {
        add(path + ": holds no element");
        continue;
      }
      // XML files of other kinds are skipped and not counted.
      if (!is_object_file(first)) continue;
      ++m_out.object_files;
      build(path);
      for (const s_xml_node& e : doc.elements()) check_element(path, e);
    }
    m_mgr->set_object_creator(m_opts.creator);
    g_building = nullptr;
    if (m_opts.scripts) {
      set_script_env(nullptr);
      stop_python();
    }
    g_user_mgr = previous;
  }

  // Builds the file under the root as the game opens a screen, lets it run
  // its first update steps (what it asks of the tree when it starts), then
  // deletes it with whatever it opened.
  void build(const std::string& path) {
    m_unknown_types.clear();
    // "builds no object" is reported only when no message box was shown during the load, since a
    // box already gives its own reason.
    const size_t messages_before = test_support::messages().size();
    e_gui::s_obj* obj = m_mgr->load_object_file(path.c_str(), m_mgr->get_root());
    if (!obj && test_support::messages().size() == messages_before) add(path + ": builds no object");
    // Deleted objects are flushed after each update, so the next step does not run them.
    for (int step = 0; step < settle_steps; ++step) {
      m_mgr->update(update_step_ms);
      m_mgr->flush_deleted();
    }
    e_gui::s_obj* root = m_mgr->get_root();
    // The root's children are copied before any is deleted, and the deletions are then flushed
    // once.
    const std::vector<e_gui::s_obj*> opened(root->m_children.begin(), root->m_children.end());
    for (e_gui::s_obj* screen : opened) m_mgr->delete_object(screen);
    m_mgr->flush_deleted();
    // Boxes shown while the file was built and run are reported against this path.
    report_messages(path + ": ");
    for (const std::string& type : m_unknown_types)
      add(path + ": the type '" + type + "' is no class of the game's factory (it would be a plain object)");
  }

  // The game's factory as the tree asks it; notes the type names it makes
  // a plain object for, apart from the plain "object" itself.
  static e_gui::s_obj* record_creation(const char* type_name, e_gui::i_gui_env* env) {
    checker* self = g_building;
    // Without a creator from the options, every type becomes a plain s_obj.
    e_gui::s_obj* obj = self->m_opts.creator ? self->m_opts.creator(type_name, env) : new e_gui::s_obj(env);
    // An exact s_obj means the factory fell back to a plain object for this name; "object" itself
    // is expected to be plain.
    if (obj && typeid(*obj) == typeid(e_gui::s_obj) && std::string(type_name) != "object")
      self->m_unknown_types.insert(type_name);
    return obj;
  }

  // Keys and fonts named by one element of an object file, and the frame
  // grid it gives its picture: one picture serves every object that names
  // it, and objects that cut it into other frames show wrong looks.
  void check_element(const std::string& path, const s_xml_node& e) {
    const std::string img = e.get_attr_str("img");
    if (!img.empty()) {
      int32_t cols = 1, rows = 1;
      e.get_attr_int("cols", cols);
      e.get_attr_int("rows", rows);
      const std::string grid = std::to_string(cols) + " x " + std::to_string(rows);
      const std::string where = path + " ('" + e.text + "')";
      // emplace keeps the first grid given for a picture; for example, a.png cut first 4 x 1 and
      // later 2 x 1 is reported with both grids and the first object.
      const auto known = m_grids.emplace(img, std::make_pair(grid, where)).first;
      if (known->second.first != grid)
        add(where + ": cuts " + img + " into " + grid + " frames, " + known->second.second + " into " +
            known->second.first);
      // A button's or check box's looks lie side by side, each as wide as it.
      box b;
      // Only single-column buttons and check boxes with a rectangle are checked; a picture 200
      // pixels wide shown in a 100-pixel box fails, because it holds several looks unsplit.
      if ((e.name == "button" || e.name == "chkbox") && cols == 1 && box_of(e, b) && b.r > b.l)
        if (e_engine::i_image* picture = m_app->load_image(img.c_str(), false)) {
          if (float(picture->get_width()) >= 2.0f * (b.r - b.l))
            add(where + ": shows the whole of " + img + ", " + std::to_string(picture->get_width()) +
                " pixels wide, in " + std::to_string(int(b.r - b.l)) + ": its looks want \"cols\"");
          m_app->release_image(picture);
        }
    }
    for (const std::string& attr : key_attributes) {
      const std::string key = e.get_attr_str(attr.c_str());
      if (!key.empty()) m_uses.push_back({path, 0, key, attr + " of '" + e.name + " " + e.text + "'"});
    }
    const std::string part = e.get_attr_str("gdtxt");
    const std::string location = location_of(path);
    // A gdtxt in a loc_3 folder with the value "door" gives the key "3_door"; outside a location
    // folder it is not checked.
    if (!part.empty() && !location.empty())
      m_uses.push_back({path, 0, location + "_" + part, "gdtxt of '" + e.name + " " + e.text + "', with its location"});
    const std::string font_name = e.get_attr_str("font");
    if (font_name.empty()) return;
    // Every text object with a font is recorded by file and name for check_text_boxes, even when
    // its font does not load.
    m_text_objects[{path, e.text}] = {font_name, e.get_attr_str("rect")};
    if ((e.name == "text" || e.name == "button") && !e.get_attr_str("key_text").empty())
      m_own_texts.push_back({path, e.text, font_name, e.get_attr_str("rect"), e.get_attr_str("key_text")});
    e_engine::i_font* font = m_app->get_font(font_name.c_str());
    if (!font) {
      add(path + ": '" + e.text + "' names the font " + font_name + ", which no section loads");
      return;
    }
    const std::string key = e.get_attr_str("key_text");
    // The text is looked up in the app's current language; with no key, or a missing text, it
    // stays null and the glyph loop does nothing.
    const char16_t* text = key.empty() ? nullptr : m_app->get_text(key.c_str());
    std::set<char16_t> missing;
    // Spaces and newlines are skipped. A glyph that is missing, or one that answers for a
    // different code, counts as missing; the set drops duplicates and sorts them.
    for (const char16_t* c = text; c && *c; ++c) {
      if (*c == u'\n' || *c == u' ') continue;
      const e_engine::s_glyph* glyph = font->get_glyph(*c);
      if (!glyph || glyph->code != int32_t(*c)) missing.insert(*c);
    }
    for (char16_t c : missing)
      add(path + ": the font " + font_name + " has no glyph " + describe(c) + " for the text '" + key + "'");
    m_app->release_font(font);
  }

  void check_scripts() {
    for (const std::string& path : files_under("data", ".py")) {
      const std::string text = test_support::read_file(path);
      for (key_use& use : keys_in_script(path, text)) {
        // A key of set_mdown_text gets the location number in front; in a script outside any loc_
        // folder it is not checked at all.
        if (use.what == "set_mdown_text()") {
          // The scene says it with the location's number in front.
          const std::string location = location_of(path);
          if (location.empty()) continue;
          use.key = location + "_" + use.key;
        }
        m_uses.push_back(use);
      }
    }
  }

  void check_keys() {
    // Counts every use, including the same key used in several places.
    m_out.keys = int(m_uses.size());
    for (const key_use& use : m_uses) {
      for (const language& l : m_languages) {
        const char16_t* text = l.texts->find_text(use.key.c_str());
        // An empty text counts as missing, just as an absent key does.
        if (text && *text) continue;
        std::ostringstream where;
        where << use.file;
        if (use.line) where << ":" << use.line;
        add(where.str() + ": the text key '" + use.key + "' (" + use.what + ") is not in " + l.file);
      }
    }
  }

  void check_text_boxes() {
    for (const text_box& box : m_opts.text_boxes) {
      // Text boxes named in the options are found by file and element name among the text objects
      // recorded while building.
      const auto found = m_text_objects.find({box.file, box.element});
      if (found == m_text_objects.end()) {
        add(box.file + ": no text object '" + box.element + "' with a font");
        continue;
      }
      check_box(box, found->second.first, found->second.second);
    }
    // A text or button showing its own key shows it in its own rectangle
    // (one without a rectangle takes its picture's size).
    for (const own_text& t : m_own_texts)
      if (!t.rect.empty()) check_box({t.file, t.element, {t.key}, false}, t.font, t.rect);
  }

  void check_box(const text_box& box, const std::string& font_name, const std::string& rect) {
    // Corners bottom-left, top-left, bottom-right, top-right.
    float c[8] = {};
    // The rectangle needs all eight numbers. For "0,40,0,0,100,40,100,0", width is c[6] - c[2] =
    // 100 and height is c[1] - c[3] = 40.
    if (std::sscanf(rect.c_str(), "%f,%f,%f,%f,%f,%f,%f,%f", &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7]) !=
        8) {
      add(box.file + ": the text object '" + box.element + "' has no rectangle");
      return;
    }
    const float width = c[6] - c[2], height = c[1] - c[3];
    e_engine::i_font* font = m_app->get_font(font_name.c_str());
    // A missing font is left to check_element, which already reports it.
    if (!font) return;  // reported with the object file
    e_engine::i_text* module = m_app->create_text_module();
    module->set_font(font);  // the module owns the reference now
    for (const std::string& key : box.keys)
      for (const language& l : m_languages) {
        const char16_t* text = l.texts->find_text(key.c_str());
        if (!text || !*text) continue;  // reported with the keys
        // Each text is laid out from 0,0 in the box's size, and then the extent it actually took
        // is read back.
        module->set_text(text, 0.0f, 0.0f, width, height);
        module->update_rect();
        float r[4];
        module->get_rect(r);
        // Half a pixel for the rounding of the glyphs' places; a second
        // line adds a whole line step.
        const bool fits = r[2] - r[0] <= width + 0.5f &&
                          (box.one_line ? r[3] - r[1] < font->get_line_height() : r[3] - r[1] <= height + 0.5f);
        if (fits) continue;
        std::ostringstream problem;
        problem << l.file << ": the text '" << key << "' takes " << r[2] - r[0] << " x " << r[3] - r[1]
                << " pixels in " << font_name << ", more than ";
        if (box.one_line) problem << "one line " << width << " wide";
        else problem << "the " << width << " x " << height;
        problem << " of '" << box.element << "' in " << box.file;
        add(problem.str());
      }
    m_app->release_text_module(module);
  }

  // ---------------------------------------------------------------------------
  // Layout

  struct box {
    // Screen coordinates, with t the smaller y and b the larger.
    float l = 0, t = 0, r = 0, b = 0;
    std::string name;
    // Strict comparisons, so boxes that only touch do not overlap: (0,0)-(10,10) and
    // (10,0)-(20,10) pass.
    bool overlaps(const box& o) const { return l < o.r && o.l < r && t < o.b && o.t < b; }
    std::string text() const {
      std::ostringstream out;
      out << "(" << l << ", " << t << ")-(" << r << ", " << b << ")";
      return out.str();
    }
  };

  // The screen rectangle of an element's "rect" (four corners).
  static bool box_of(const s_xml_node& e, box& out) {
    float c[8] = {};
    if (std::sscanf(e.get_attr_str("rect").c_str(), "%f,%f,%f,%f,%f,%f,%f,%f", &c[0], &c[1], &c[2], &c[3], &c[4],
                    &c[5], &c[6], &c[7]) != 8)
      return false;
    // Taking the min and max over all four corners makes the order of the corners in the rectangle
    // irrelevant.
    out.l = std::min({c[0], c[2], c[4], c[6]});
    out.r = std::max({c[0], c[2], c[4], c[6]});
    out.t = std::min({c[1], c[3], c[5], c[7]});
    out.b = std::max({c[1], c[3], c[5], c[7]});
    out.name = e.text;
    return true;
  }

  static bool is_under(const s_xml_node* e, const s_xml_node* ancestor) {
    for (; e; e = e->parent)
      if (e == ancestor) return true;
    return false;
  }

  // A scene object a player must press: one taken, or used, or leading on.
  static bool must_be_pressed(const s_xml_node& e) {
    // rfind(..., 0) == 0 is a prefix test; the fly variant is never counted.
    if (e.name.rfind("quest_game_object", 0) != 0 || e.name == "quest_game_object_fly") return false;
    return e.get_attr_str("ga") == "1" || !e.get_attr_str("go_action").empty() ||
           !e.get_attr_str("g_type_action").empty();
  }

  // An element of a type the player presses in a mini-game.
  bool is_pressed_type(const s_xml_node& e) const {
    for (const std::string& type : m_opts.layout.pressed_types) {
      // A type is "name", "name@attr" (attr must be "1") or "name!attr" (attr must not be "1");
      // "cell@active" matches a cell with active="1".
      const size_t at = type.find_first_of("@!");
      if (type.substr(0, at) != e.name) continue;
      if (at == std::string::npos) return true;
      const bool set = e.get_attr_str(type.substr(at + 1).c_str()) == "1";
      if (set == (type[at] == '@')) return true;
    }
    return false;
  }

  void check_layout() {
    const layout_rules& rules = m_opts.layout;
    if (rules.interface_file.empty()) return;
    const e_gui::s_gui_resource& catalogue = *m_mgr->get_resource();
    // The screen is the catalogue's window size, from (0,0).
    const box screen{0.0f, 0.0f, float(catalogue.get_width()), float(catalogue.get_height()), "the screen"};
    s_xml_document ui;
    const s_xml_node* root = xml_load_file(ui, rules.interface_file.c_str()) ? xml_list_front(ui) : nullptr;
    if (!root) {
      add(rules.interface_file + ": cannot be read for the layout check");
      return;
    }
    // frames_in holds the interface's top-level boxes as they stand, resting the same boxes with
    // the tool panel moved where its slide leaves it, guide the guide's parts, and note the task
    // note.
    std::vector<box> frames_in, resting, guide, note;
    bool tool_panel = false;
    const s_xml_node* guide_node = nullptr;
    for (const s_xml_node& e : ui.elements()) {
      box b;
      if (e.parent == root && e.text == rules.task_note && box_of(e, b)) note.push_back(b);
      if (e.parent == root && e.text == rules.guide) guide_node = &e;
      // The guide node counts as under itself. Parts come in document order, and a part wholly
      // inside a box already taken is merged into it, while a later larger box does not remove
      // earlier ones. Guide parts never join frames_in.
      if (guide_node && is_under(&e, guide_node)) {
        // One box for the parts that lie within another (a balloon's picture
        // and text, the eyes and beaks on the body).
        const auto within = [&b](const box& o) { return b.l >= o.l && b.t >= o.t && b.r <= o.r && b.b <= o.b; };
        if (box_of(e, b) && std::none_of(guide.begin(), guide.end(), within)) guide.push_back(b);
        continue;
      }
      if (e.parent != root || !box_of(e, b)) continue;
      // Names in not_covering are left out of both frames_in and resting.
      if (std::find(rules.not_covering.begin(), rules.not_covering.end(), e.text) != rules.not_covering.end())
        continue;
      frames_in.push_back(b);
      if (e.text != rules.tool_panel) {
        resting.push_back(b);
        continue;
      }
      tool_panel = true;
      // Where the panel rests: moved by its slide's last key frame.
      auto* slide = m_mgr->get_anim_controller()->find(rules.tool_panel_slide);
      if (!slide || uint32_t(rules.tool_panel_out_track) >= slide->get_count()) {
        add("no animation '" + rules.tool_panel_slide + "' with the track that slides the tool panel out");
        continue;
      }
      box out = b;
      // The loop leaves out at the last key frame's offset from the panel's own place; an empty
      // track leaves it where it stands.
      for (const auto& key : (*slide)[uint32_t(rules.tool_panel_out_track)]) {
        out.l = b.l + key.tr[0];
        out.r = b.r + key.tr[0];
        out.t = b.t + key.tr[1];
        out.b = b.b + key.tr[1];
      }
      resting.push_back(out);
    }
    // A missing guide, panel or note is reported, but the levels are still checked.
    if (!guide_node) add(rules.interface_file + ": no guide '" + rules.guide + "'");
    if (!tool_panel) add(rules.interface_file + ": no tool panel '" + rules.tool_panel + "'");
    if (!rules.task_note.empty() && note.empty())
      add(rules.interface_file + ": no task note '" + rules.task_note + "'");

    for (const std::string& path : files_under(rules.levels_folder, ".xml")) {
      s_xml_document doc;
      const s_xml_node* first = xml_load_file(doc, path.c_str()) ? xml_list_front(doc) : nullptr;
      if (!is_object_file(first)) continue;
      // Levels under frames_out_folder are played with the interface moved away, so its boxes do
      // not count as cover there.
      const bool out = path.rfind(rules.frames_out_folder, 0) == 0;
      bool tab = false;
      // Only levels with a btn_close button are checked against the guide.
      for (const s_xml_node& e : doc.elements()) tab = tab || (e.name == "button" && e.text == "btn_close");
      const std::string under_frames = out ? " with the frames out" : " with the frames in";
      const bool pending = std::find(rules.guide_pending.begin(), rules.guide_pending.end(), path) !=
                           rules.guide_pending.end();
      // A level still waiting to be laid out clear of the guide: its faults
      // under the guide are known and not told, but it must have some.
      bool under_guide = false;
      // The fault is always recorded, so a pending level can be told when it has none left, but
      // for a pending level it is not reported.
      const auto guide_fault = [&](const std::string& fault) {
        under_guide = true;
        if (!pending) add(fault);
      };
      // The spot the differences game shows its elements twice.
      const float copy_x = std::strtof(first->get_attr_str("hor").c_str(), nullptr);
      const float copy_y = std::strtof(first->get_attr_str("vert").c_str(), nullptr);
      // A game of a grid of cells (col x row, centres from x_off, y_off, h_g
      // and v_g apart) is pressed on its cells.
      if (tab && !first->get_attr_str("col").empty()) {
        const auto number = [&](const char* key) { return std::strtof(first->get_attr_str(key).c_str(), nullptr); };
        const float cols = number("col"), rows = number("row"), w = number("h_g"), h = number("v_g");
        // Cell centres lie at x_off + k*h_g, and the box reaches half a cell beyond them: col 3,
        // h_g 50, x_off 100 gives 75 to 225.
        const box cells{number("x_off") - w * 0.5f, number("y_off") - h * 0.5f,
                        number("x_off") + w * (cols - 0.5f), number("y_off") + h * (rows - 0.5f), "cells"};
        for (const box& cover : guide)
          if (cells.overlaps(cover))
            guide_fault(path + ": the grid of cells " + cells.text() + " lies under the guide's '" + cover.name +
                        "' " + cover.text());
      }
      for (const s_xml_node& e : doc.elements()) {
        box b;
        if (!box_of(e, b)) continue;
        const bool scene_object = must_be_pressed(e);
        if (!out && scene_object) {
          // With the frames in, a scene object fails only when its middle point lies strictly
          // inside a resting box; against the task note, any overlap fails.
          const box middle{(b.l + b.r) * 0.5f, (b.t + b.b) * 0.5f, (b.l + b.r) * 0.5f, (b.t + b.b) * 0.5f, e.text};
          for (const box& cover : resting)
            if (middle.l > cover.l && middle.l < cover.r && middle.t > cover.t && middle.t < cover.b)
              add(path + ": the middle of the scene object '" + e.text + "' " + b.text() + " lies under '" +
                  cover.name + "' " + cover.text() + " of " + rules.interface_file);
          for (const box& cover : note)
            if (b.overlaps(cover))
              add(path + ": the scene object '" + e.text + "' " + b.text() + " lies under the task note '" +
                  cover.name + "' " + cover.text() + " of " + rules.interface_file);
        }
        const bool button = e.name == "button";
        if (button) {
          const std::string what = "the button '" + e.text + "' " + b.text();
          // Every button must lie wholly on the screen, with the frames in or out.
          if (b.l < screen.l || b.t < screen.t || b.r > screen.r || b.b > screen.b)
            add(path + ": " + what + " does not lie wholly on the screen");
          // With the frames out nothing of the interface is left over the level.
          for (const box& cover : out ? std::vector<box>() : frames_in)
            if (b.overlaps(cover))
              add(path + ": " + what + " lies under '" + cover.name + "' " + cover.text() + " of " +
                  rules.interface_file + under_frames);
        }
        // The guide check covers only levels with a tab, and only elements that the player
        // presses.
        if (!tab || !(button || scene_object || is_pressed_type(e))) continue;
        std::vector<box> places{b};
        // Pressed non-buttons of a spot-the-differences level are checked in both of their places.
        if (!button && (copy_x != 0.0f || copy_y != 0.0f))
          places.push_back(box{b.l + copy_x, b.t + copy_y, b.r + copy_x, b.b + copy_y, e.text});
        for (const box& place : places)
          for (const box& cover : guide)
            if (place.overlaps(cover))
              guide_fault(path + ": the " + (button ? "button" : scene_object ? "scene object" : e.name) + " '" +
                          e.text + "' " + place.text() + " lies under the guide's '" + cover.name + "' " +
                          cover.text());
      }
      // A pending level with no guide faults left is reported, so that the pending list is kept
      // current.
      if (pending && !under_guide)
        add(path + ": lies clear of the guide now: it is no longer one of the levels still to be laid out so");
    }
    check_tooltips(screen);
  }

  // Every tooltip text an object names, beside the cursor at the middle and
  // the corners of that object, in every language.
  void check_tooltips(const box& screen) {
    const layout_rules& rules = m_opts.layout;
    s_xml_document doc;
    const s_xml_node* tooltip_node = nullptr;
    if (xml_load_file(doc, rules.tooltip_file.c_str()))
      for (const s_xml_node& e : doc.elements())
        if (e.text == rules.tooltip) tooltip_node = &e;
    // The tooltip is made through the manager by its element name; a type that is not s_tooltips
    // casts to null and counts as no tooltip.
    auto* tip = tooltip_node ? dynamic_cast<e_gui::s_tooltips*>(m_mgr->create_object(tooltip_node->name.c_str()))
                             : nullptr;
    if (!tip) {
      add(rules.tooltip_file + ": no tooltip '" + rules.tooltip + "'");
      return;
    }
    e_gui::param_list params;
    // The node's attributes are applied in file order, as the tree would apply them.
    for (const std::string& key : tooltip_node->attr_order) params.emplace_back(key, tooltip_node->get_attr_str(key.c_str()));
    tip->apply_params(params);
    std::set<std::string> reported;
    for (const std::string& path : files_under("data", ".xml")) {
      s_xml_document file;
      if (!xml_load_file(file, path.c_str()) || !is_object_file(xml_list_front(file))) continue;
      for (const s_xml_node& e : file.elements()) {
        box b;
        if (!box_of(e, b)) continue;
        for (const char* attr : {"key_text_tooltips", "gftxt"}) {
          const std::string key = e.get_attr_str(attr);
          if (key.empty()) continue;
          for (const language& l : m_languages) {
            const char16_t* text = l.texts->find_text(key.c_str());
            if (!text || !*text) continue;  // reported with the keys
            tip->set_text(text);
            // The cursor is tried at the object's middle and at its four corners.
            const float points[5][2] = {{(b.l + b.r) * 0.5f, (b.t + b.b) * 0.5f}, {b.l, b.t}, {b.r, b.t}, {b.l, b.b},
                                        {b.r, b.b}};
            for (const auto& p : points) {
              // Points are clamped onto the screen's last pixel: on a 1024-wide screen, x 1030
              // becomes 1023.
              const float x = std::min(std::max(p[0], screen.l), screen.r - 1.0f);
              const float y = std::min(std::max(p[1], screen.t), screen.b - 1.0f);
              tip->place_near_cursor(x, y);
              box drawn;
              tip->get_bounds(drawn.l, drawn.t, drawn.r, drawn.b);
              // Half a pixel of slack allows for rounding in the tooltip's placement.
              const float slack = 0.5f;
              if (drawn.l >= screen.l - slack && drawn.t >= screen.t - slack && drawn.r <= screen.r + slack &&
                  drawn.b <= screen.b + slack)
                continue;
              std::ostringstream problem;
              problem << path << ": the tooltip '" << key << "' (" << l.file << ") of '" << e.text
                      << "', with the cursor at (" << x << ", " << y << "), lies at " << drawn.text()
                      << ", not wholly on the screen";
              // reported keeps one problem per file, element, key and language: the first of the
              // five points that fails.
              if (reported.insert(path + e.text + key + l.file).second) add(problem.str());
            }
          }
        }
      }
    }
    // The tooltip is released and then deleted.
    tip->release();
    delete tip;
  }

  // ---------------------------------------------------------------------------
  // Story slides

  void check_slides() {
    const slide_rules& rules = m_opts.slides;
    if (rules.screen_file.empty()) return;
    s_xml_document screen;
    const s_xml_node* root = xml_load_file(screen, rules.screen_file.c_str()) ? xml_list_front(screen) : nullptr;
    // A missing or non-positive rate stops the slide check; !(x > 0) also catches NaN.
    const float per_char = root ? float(std::atof(root->get_attr_str("time_show_per_char").c_str())) : 0.0f;
    if (!(per_char > 0.0f)) {
      add(rules.screen_file + ": no reading rate \"time_show_per_char\" for the story's captions");
      return;
    }
    for (const std::string& path : files_under(rules.slides_folder, ".xml")) {
      const std::string name = std::filesystem::path(path).stem().string();
      // The number is the rest of the stem: slide_4.xml gives "4".
      if (name.rfind("slide_", 0) != 0) continue;
      const std::string number = name.substr(6);
      s_xml_document slides;
      if (!xml_load_file(slides, path.c_str())) continue;  // reported with the object files
      // The scenes by id, as the screen registers them: a later one of an
      // id takes its place, ids outside 0..9 are not shown.
      std::map<int, const s_xml_node*> scenes;
      for (const s_xml_node& e : slides.elements()) {
        const int id = std::atoi(e.get_attr_str("id").c_str());
        if (e.name == "slide_scene" && id >= 0 && id <= 9) scenes[id] = &e;
      }
      // k counts the scenes shown, in id order, from 1: ids 0, 2 and 5 want the keys
      // slide_text_N_1, _2 and _3.
      int k = 0;
      for (const auto& scene : scenes) {
        const std::string key = "slide_text_" + number + "_" + std::to_string(++k);
        const std::string duration = scene.second->get_attr_str("time_duration_scene");
        // A scene without a duration stays 10 s.
        const float stays = duration.empty() ? 10.0f : float(std::atof(duration.c_str()));
        for (const language& l : m_languages) {
          const char16_t* text = l.texts->find_text(key.c_str());
          if (!text || !*text) {
            add(path + ": the scene '" + scene.second->text + "' has no caption '" + key + "' in " + l.file);
            continue;
          }
          size_t chars = 0;
          for (const char16_t* c = text; *c; ++c) chars += (*c & 0xFC00) != 0xDC00;  // a pair counts once
          const float reading = float(chars) * per_char;
          // At 0.05 s a character, a 120-character caption takes 6 s to read, so a scene that
          // stays 5 s is reported.
          if (stays >= reading) continue;
          std::ostringstream problem;
          problem << path << ": the scene '" << scene.second->text << "' stays " << stays << " s, less than the "
                  << reading << " s its caption '" << key << "' (" << l.file << ") takes to read at " << per_char
                  << " s a character";
          add(problem.str());
        }
      }
    }
  }

  void check_cursors() {
    for (const cursor_entry& c : m_opts.cursors) {
      // Frames 0 marks a cursor file, loaded at size 32; any other count is a strip of frames
      // stacked vertically.
      if (c.frames == 0) {
        platform::cursor_image image;
        if (!platform::load_cursor_file(c.file, 32, &image))
          add(std::string(c.file) + ": not a cursor file the window can use");
        continue;
      }
      e_engine::i_image* image = m_app->load_image(c.file, false);
      if (!image) continue;  // the log names it
      // The height must divide evenly: 96 rows give 4 frames of 24 rows, while 100 rows are
      // reported.
      if (image->get_height() % uint32_t(c.frames) != 0)
        add(std::string(c.file) + ": " + std::to_string(image->get_height()) + " rows of pixels do not make " +
            std::to_string(c.frames) + " frames");
      m_app->release_image(image);
    }
  }

  // Every load the log calls BAD (a load's line can be broken by the
  // loader's own lines before its verdict) and every line that says cannot.
  void read_log(const std::string& path) {
    std::istringstream log(test_support::read_file(path));
    std::string line, pending;
    while (std::getline(log, line)) {
      // pending keeps the "> try loading ..." text up to its dots until a BAD line takes it; a
      // line holding both reports its own load.
      const size_t at = line.find("> try loading");
      if (at != std::string::npos) {
        const size_t dots = line.find("....", at);
        pending = line.substr(at, dots == std::string::npos ? std::string::npos : dots - at);
      }
      if (line.find("BAD") != std::string::npos) {
        add("log: " + (pending.empty() ? line : pending + ".... BAD"));
        pending.clear();
      } else if (at == std::string::npos && line.find("annot") != std::string::npos &&
                 line.find(".cpp, ") == std::string::npos) {  // a loader's own line before its BAD
        add("log: " + line);
      }
    }
  }

  const options& m_opts;
  result& m_out;
  std::unique_ptr<e_engine::i_app> m_app;
  std::unique_ptr<e_gui::s_gui_manager> m_mgr;
  std::vector<language> m_languages;
  std::vector<key_use> m_uses;
  std::set<std::string> m_unknown_types;
  // The font and rectangle of each text object with a font, by file and name.
  std::map<std::pair<std::string, std::string>, std::pair<std::string, std::string>> m_text_objects;
  // Texts and buttons that show a key of their own.
  struct own_text {
    std::string file, element, font, rect, key;
  };
  std::vector<own_text> m_own_texts;
  // The frame grid each picture was first given, and by which object.
  std::map<std::string, std::pair<std::string, std::string>> m_grids;
  size_t m_messages_reported = 0;
  // Only one checker builds at a time, and record_creation finds it here.
  static checker* g_building;
};

checker* checker::g_building = nullptr;

}  // namespace

// Scans a script for calls to the key functions, skipping comments and literals so that neither is
// mistaken for a call. Each call whose key argument is one plain literal gives a use on the call's
// line: add_task("intro") records "intro" as add_task(), while add_task(name) records nothing.
std::vector<key_use> keys_in_script(const std::string& file, const std::string& text) {
  std::vector<key_use> out;
  int line = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      continue;
    }
    if (c == '#') {
      while (i + 1 < text.size() && text[i + 1] != '\n') ++i;
      continue;
    }
    if (c == '"' || c == '\'') {
      std::string skipped;
      // An unclosed literal ends the scan, since the rest of the text can no longer be told apart.
      if (!read_literal(text, i, skipped, line)) break;
      --i;
      continue;
    }
    // Only the first character of a name starts a match.
    if (!is_name_char(c) || (i > 0 && is_name_char(text[i - 1]))) continue;
    size_t end = i;
    while (end < text.size() && is_name_char(text[end])) ++end;
    const std::string name = text.substr(i, end - i);
    size_t open = end;
    while (open < text.size() && (text[open] == ' ' || text[open] == '\t')) ++open;
    // i resumes right after the name, not after the call, so calls nested in the arguments are
    // found too.
    i = end - 1;
    if (open >= text.size() || text[open] != '(') continue;
    for (const key_function& f : key_functions) {
      if (name != f.name) continue;
      const std::vector<argument> args = read_arguments(text, open, line);
      // An argument index beyond the count, or an argument that is not one literal, records
      // nothing.
      if (size_t(f.argument) < args.size() && args[size_t(f.argument)].literal)
        out.push_back({file, line, args[size_t(f.argument)].value, std::string(f.name) + "()"});
    }
  }
  return out;
}

result check_game_folder(const options& opts) {
  result out;
  // A fresh checker for each call fills out, and out is then returned by value.
  checker(opts, out).run();
  return out;
}

}  // namespace data_check
