#include "game/screens/saved_game_check.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/e_xml.h"
#include "gui/gui_serialisation.h"
#include "gui/o_obj.h"
#include "platform/platform_os.h"

namespace {

const char interface_type[] = "game_menu";
// The interface's own file: every child that the interface, its parts and
// its scene look up by name is defined there.
const char interface_file[] = "data/menu/game_menu.xml";
const char scene_type[] = "quest_game";
const char minigames_folder[] = "data/menu/levels/minigames/";

using object_list = std::vector<const e_gui::s_obj*>;

// A name read from the save, as far as a log line shows it.
std::string shown(const std::string& name) { return name.substr(0, 64); }

// The child that stands for the element: the first of `left` with its object
// name and type, else the first with its name (whose type is then wrong);
// taken out of `left`. Null when none has the name.
const e_gui::s_obj* take(object_list& left, const s_xml_node* element) {
  auto named = [element](const e_gui::s_obj* o) { return o && o->m_object_name == element->text; };
  auto it = std::find_if(left.begin(), left.end(),
                         [&](const e_gui::s_obj* o) { return named(o) && o->m_type_name == element->name; });
  if (it == left.end()) it = std::find_if(left.begin(), left.end(), named);
  if (it == left.end()) return nullptr;
  const e_gui::s_obj* found = *it;
  *it = nullptr;
  return found;
}

object_list children_of(const e_gui::s_obj* obj) { return object_list(obj->m_children.begin(), obj->m_children.end()); }

// Compares the objects of one data file with the tree; the first difference
// is kept in words.
class file_match {
 public:
  explicit file_match(const std::string& file) : s_file(file) {}

  // Whether the level that `left` offers for the file's top element holds
  // everything the file defines.
  bool level_holds(object_list& left, const s_xml_node* top) {
    const e_gui::s_obj* level = take(left, top);
    if (!level) return missing(top, top->text);
    return holds(top, level, top->text);
  }

  // Whether `obj`, named `path`, holds every object defined under the
  // element, each with its type; the element itself is not compared.
  bool holds_children(const s_xml_node* element, const e_gui::s_obj* obj, const std::string& path) {
    object_list left = children_of(obj);
    for (const s_xml_node* child = xml_first_child(element); child; child = xml_next_sibling(child)) {
      const std::string child_path = path + "/" + child->text;
      const e_gui::s_obj* found = take(left, child);
      if (!found) return missing(child, child_path);
      if (!holds(child, found, child_path)) return false;
    }
    return true;
  }

  std::string mismatch;

 private:
  // `obj` stands for `element`, whose path from the file's top is `path`.
  bool holds(const s_xml_node* element, const e_gui::s_obj* obj, const std::string& path) {
    if (obj->m_type_name != element->name) {
      mismatch = s_file + ": '" + path + "' is a '" + shown(obj->m_type_name) + "' in the save, the data makes a '" +
                 element->name + "'";
      return false;
    }
    return holds_children(element, obj, path);
  }

  bool missing(const s_xml_node* element, const std::string& path) {
    mismatch = s_file + ": '" + path + "' (" + element->name + ") is missing";
    return false;
  }

  std::string s_file;
};

// The file's top element, or null with the difference noted.
const s_xml_node* read_top(const std::string& file, s_xml_document& doc, std::string& mismatch) {
  const s_xml_node* top = xml_load_file(doc, file.c_str()) ? xml_list_front(doc) : nullptr;
  if (!top) mismatch = file + ": the data file does not read";
  return top;
}

// The object files of the folder, by name.
std::vector<std::string> object_files(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  std::error_code error;
  for (fs::directory_iterator it(platform::native_path(folder), error), end; !error && it != end; it.increment(error)) {
    const fs::path& path = it->path();
    if (path.extension() == ".xml" && it->is_regular_file(error)) files.push_back(folder + path.filename().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// A level name that can name a file of the mini-games' folder: letters,
// digits and '_' only, so no name from a save reaches another folder.
bool plain_name(const std::string& name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

// Whether the file's level in `left` holds what the file defines; false
// with the difference. With `level_name`, a file whose top element has
// another name is not that level's and passes.
bool level_matches(const std::string& file, object_list& left, std::string& mismatch,
                   const std::string* level_name = nullptr) {
  s_xml_document doc;
  const s_xml_node* top = read_top(file, doc, mismatch);
  if (!top) return false;
  if (level_name && top->text != *level_name) return true;
  file_match match(file);
  if (match.level_holds(left, top)) return true;
  mismatch = match.mismatch;
  return false;
}

}  // namespace

std::string saved_game_mismatch(const e_gui::s_obj* game, int32_t location) {
  if (!game) return "the save holds no tree";
  if (game->m_type_name != interface_type || game->m_object_name != interface_type)
    return "the root is '" + shown(game->m_object_name) + "' (" + shown(game->m_type_name) +
           "), not the in-game interface '" + interface_type + "' (" + interface_type + ")";
  std::string mismatch;
  {
    // The root, checked above, stands for the file's top element.
    s_xml_document doc;
    const s_xml_node* top = read_top(interface_file, doc, mismatch);
    if (!top) return mismatch;
    file_match match(interface_file);
    if (!match.holds_children(top, game, interface_type)) return match.mismatch;
  }

  char scene_name[32];
  std::snprintf(scene_name, sizeof scene_name, "loc_%d", int(location));
  const e_gui::s_obj* scene = nullptr;
  for (const e_gui::s_obj* child : game->m_children)
    if (child->m_object_name == scene_name) {
      scene = child;
      break;
    }
  if (!scene) return std::string("the interface holds no scene '") + scene_name + "'";
  if (scene->m_type_name != scene_type)
    return std::string("the scene '") + scene_name + "' is a '" + shown(scene->m_type_name) + "', not a '" +
           scene_type + "'";

  object_list left = children_of(scene);
  for (const std::string& file : object_files(std::string("data/menu/levels/") + scene_name + "/"))
    if (!level_matches(file, left, mismatch)) return mismatch;
  // The levels left that a mini-game's file defines.
  for (const e_gui::s_obj* level : children_of(scene)) {
    if (std::find(left.begin(), left.end(), level) == left.end() || !plain_name(level->m_object_name)) continue;
    const std::string file = minigames_folder + level->m_object_name + ".xml";
    std::error_code error;
    if (!std::filesystem::is_regular_file(platform::native_path(file), error)) continue;
    object_list just_it{level};
    if (!level_matches(file, just_it, mismatch, &level->m_object_name)) return mismatch;
  }
  return std::string();
}

e_gui::s_obj* restore_saved_game(e_gui::i_gui_env* env, const uint8_t* bytes, size_t size, int32_t location,
                                 std::string& why) {
  e_gui::s_serialisation reader(env);
  e_gui::s_obj* game = reader.build_from_memory(bytes, size);
  if (!game) {
    why = "is damaged";
    return nullptr;
  }
  const std::string mismatch = saved_game_mismatch(game, location);
  if (!mismatch.empty()) {
    why = "is not what the game makes (" + mismatch + ")";
  } else if (!game->init_object(true)) {
    // An interface that could not start (a part of it, as the scene's
    // navigation or script, refused what the save holds) would hold no focus.
    why = "does not start";
  } else {
    return game;
  }
  e_gui::s_serialisation::destroy_subtree(game);
  return nullptr;
}
