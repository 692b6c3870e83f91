// The totem game: a stacking puzzle. Posts (invisible press areas) stand in a
// row, each with a fixed base piece; the other pieces are dealt over the
// posts at random. The player lifts the top piece of a stack, carries it with
// the cursor and puts it on another stack: only on a top piece of the same or
// a lower type that is not a head, and only while the post has room (a refused
// piece knocks dully); a right press puts it back where it was lifted. The level
// is solved when every piece stands on the post whose id is its own.
//
// Object file:
//   <totem_game>totem  ...frame...
//     <totem_ceil rect="..." id="0" max="4" cnt_must_stay="3">post_0</totem_ceil>
//     <totem_elem img="..." rect="..." id="0" type="0" offset_up="6">base_0</totem_elem>
//     <totem_elem img="..." rect="..." id="0" type="1">body_0</totem_elem>
//     <totem_elem img="..." rect="..." id="0" type="2" head="1">head_0</totem_elem>
//   </totem_game>
// A base piece (type 0) stays where its rect puts it; a post's rect is the
// area that takes the presses. The pieces the posts keep at the start
// (cnt_must_stay each, the base included) must add up to all the pieces.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/base/code_range.h"
#include "gui/o_sprite.h"
#include "game/minigames/base_level.h"

// The totem game's pieces and posts report to their game (param 0 unless
// noted).
enum totem_code : int {
  msg_totem_elem_register = 10140,  // a piece; param: its restored flag
  msg_totem_ceil_register = 10141,  // a post
  msg_totem_ceil_pressed = 10142,   // a press on a post; param: the button (above 0 the right one)
};
inline constexpr code_range totem_code_range{10140, 10142};
static_assert(codes_in(totem_code_range, msg_totem_elem_register, msg_totem_ceil_register,
                       msg_totem_ceil_pressed),
              "a totem code lies outside totem_code_range");

namespace totem_game {

class s_elem;

// What a post asks of its game.
class s_game_listener {
 public:
  virtual ~s_game_listener() {}
  // The carried piece, or null.
  virtual s_elem* get_held_elem() = 0;
  // The first piece of that object name, or null.
  virtual s_elem* find_elem_by_name(const std::string& name) = 0;
};

// A piece: a sprite that glows while its stack would react to a press.
class s_elem : public e_gui::s_sprite {
 public:
  explicit s_elem(e_gui::i_gui_env* env);

  bool set_param(const std::string& key, const std::string& value) override;
  // Registers with the game (msg_totem_elem_register, param the restored flag).
  bool init_object(bool restored) override;
  void serialise(gui_stream& stream) override;
  // The sprite, then an additive copy as bright as the glow.
  bool draw() override;
  // The glow ramps by 10 towards 255 or 0.
  bool update(uint32_t step_ms) override;

  float top() const;     // least y of the rectangle
  float bottom() const;  // greatest y of the rectangle

  int32_t i_id = 0;         // the post it belongs on
  int32_t i_type = -1;      // 0 the base piece, 1, 2, ... its level in a stack
  int32_t i_ceil_id = -1;   // the post it stands on; -1 carried or never dealt
  float f_offset_up = 5.0f; // how far a piece put on this one sinks into it
  uint8_t b_head = 0;       // nothing may be put on a head
  uint8_t b_highlight = 0;
  float f_glow = 0.0f;      // 0 to 255
};

// A post: an invisible press area holding a stack of pieces, bottom first.
class s_ceil : public e_gui::s_obj {
 public:
  // The most pieces a post may be given room for.
  static constexpr int32_t max_capacity = 64;

  explicit s_ceil(e_gui::i_gui_env* env);

  bool set_param(const std::string& key, const std::string& value) override;
  // Room for max + 1 pieces, then registers with the game
  // (msg_totem_ceil_register).
  bool init_object(bool restored) override;
  void serialise(gui_stream& stream) override;
  // Recomputes the highlight of the post and its pieces.
  bool update(uint32_t step_ms) override;
  // Any button: msg_totem_ceil_pressed to the game, param the button.
  bool on_mouse_down(const e_engine::s_point* pos, int button) override;

  // Puts the piece on top: shown, placed on the top piece (a base piece keeps
  // its place), drawn above its siblings. False, and nothing done, when the
  // post has no room left.
  bool push_elem(s_elem* elem);
  // Takes the top piece off; null when only the base piece (or nothing) is left.
  s_elem* pop_elem();
  // Room left, a top piece that is not a head and whose type is not above the piece's.
  bool can_put(const s_elem* elem) const;
  void set_elems_highlight(bool flag);
  void keep_base_only();
  // The top piece, or null.
  s_elem* top() const;

  std::vector<s_elem*> m_elems;            // the stack, bottom first; max + 1 entries
  std::vector<std::string> m_elem_names;   // the stack's names as read from a save
  int32_t i_cnt_elems = 0;
  s_game_listener* p_listener = nullptr;
  int32_t i_id = -1;
  int32_t i_max = 0;            // pieces may be put while fewer stand on the post
  int32_t i_cnt_must_stay = 0;  // pieces the start deals onto it, the base included
  uint8_t b_highlight = 0;
};

class s_game : public s_base_level, public s_game_listener {
 public:
  explicit s_game(e_gui::i_gui_env* env);

  bool set_param(const std::string& key, const std::string& value) override;
  // The children register, then the frame; a fresh game deals the pieces, a
  // restored one finds its stacks and the carried piece again by name.
  bool init_object(bool restored) override;
  void serialise(gui_stream& stream) override;
  // The carried piece follows the cursor.
  bool update(uint32_t step_ms) override;
  // A right press anywhere puts the carried piece back.
  bool on_mouse_down(const e_engine::s_point* pos, int button) override;
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;
  void on_child_removed(e_gui::s_obj* child) override;
  // No post takes presses any more; every post shows its own pieces in order.
  void on_pass() override;

  s_elem* get_held_elem() override { return p_held; }
  s_elem* find_elem_by_name(const std::string& name) override;

  // The first piece of that type and post id, dealt or not.
  s_elem* find_elem(int32_t type, int32_t id) const;
  // A free piece of that type, searched from just after a random index
  // round to it, preferring one that belongs to another post than id.
  s_elem* get_rnd_elem_by_type_ignore_id(int32_t type, int32_t id);
  // The start deal: every post its base piece, then one free piece of type
  // 1, 2, ... until it holds its cnt_must_stay.
  void rand_mix_to_ceils();
  // Passes the level when every piece stands on its own post.
  void check_win();

  std::vector<s_elem*> m_elems;
  std::vector<s_ceil*> m_ceils;
  s_elem* p_held = nullptr;
  std::string m_held_name;  // read from a save, used by init_object
  int32_t i_held_from = -1; // the post the carried piece was lifted from; -1 unknown (restored)

 private:
  // A left press: lifts the top piece, or puts the carried one down (a dull
  // knock when the post refuses it).
  void on_ceil_pressed(s_ceil* ceil);
  // The carried piece back onto the post it came from (after a restore, the
  // first post that takes it).
  void put_back();
  // The carried piece has been pushed onto a post: sound, dust, let go.
  void settle_held();
  // Whether the posts' counts can deal exactly the level's pieces.
  bool deal_fits() const;
};

// "totem_game", "totem_ceil" and "totem_elem"; null for any other name.
e_gui::s_obj* create_object(const char* type_name, e_gui::i_gui_env* env);

}  // namespace totem_game
