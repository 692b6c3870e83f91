"""Location 1, the village square: Wren arrives, finds her way into Uncle
Tobin's house, gathers the three pages of his letter, opens his old chest and
shows the valley map to the baker.

The scene "loc_1" binds this module. Its sub-levels are the square and the
house; its tabs the chest's inside and the niche behind the painting (close-
ups) and the mini-games "differ" (the two paintings), "fifteenth" (the chest's
picture lock) and "puzzle" (the torn map). Everything the story has reached
lives in the scene's objects (their states and data, the tasks, the heroes),
which the save keeps: the module itself keeps nothing between calls, so a
restored game goes on from what the objects say.

The story, in the order a player meets it:
  square  take the key from the flower box, unlock the door (the tutorial walks
          through these); take the letter's first page from the notice board,
          then the second page that blows about the square; look at the dark lamp
  house   take the brush from its hook (a second tutorial: take it from the tool
          panel, sweep the mirror); the third page behind the dust completes the
          letter (found before the letter itself, it waits in a cell and joins
          the letter once that is taken), which points at the paintings; spot their differences and they
          swing aside on a niche with the hammer in it; break the chest's planks,
          solve its picture lock, open it, mend the torn map and take it
  square  show the map to the baker: her talk with the owl ends the location."""

import __api__ as api
import __quest__ as q
import story

SQUARE = "l1_square"
HOUSE = "l1_house"
CHEST = "l1_chest"
NICHE = "l1_niche"
LEVELS = tuple("data\\menu\\levels\\loc_1\\" + name + ".xml" for name in (SQUARE, HOUSE, CHEST, NICHE))
GAMES = ("differ", "fifteenth", "puzzle")
BIRDS = "data\\sound\\loc_1\\l1_birds.ogg"
CLOCK = "data\\sound\\loc_1\\l1_clock.ogg"

# Where the tools fly to: the middles of their buttons on the tool panel.
TOOL_BUTTONS = {"brush": (969, 204), "hummer": (969, 296)}
TOOL_STATES = {"brush": "hook", "hummer": "shelf"}

NOTES, FINDS = 0, 1  # the diary's bookmarks
LETTER_PAGES = 3


def on_init_instance(name, handle, restored):
    if restored:
        forget_arrived_tools()
        return
    q.set_opened_items_diary(NOTES, 0)
    q.set_opened_items_diary(FINDS, 0)
    # The letter is one logical object whose states come with the square.
    q.create_gobj("l1_letter")
    story.add_levels(LEVELS, GAMES)
    q.disable_brush()
    q.disable_hummer()
    q.disable_spade()
    story.start_ambient(((SQUARE, BIRDS), (HOUSE, CLOCK)))
    q.activate_sublev(q.get_obj_sublev(SQUARE), 1, 1)


def forget_arrived_tools():
    """A tool that reached its button stays where it landed, not drawn; a
    restored game would show it again, so the tool's picture goes."""
    for tool in TOOL_BUTTONS:
        if q.get_state_gobj(tool) == "on_user_" + tool and q.get_state_data(tool, TOOL_STATES[tool]) == "taken":
            q.change_state_gobj(tool, "")


def on_event(sender_name, sender, code, data):
    if code == 10099:
        story.tab_closed(sender_name)
    if code == 10101:  # the interface has slid in round the square
        q.add_task("l1_t_house", "l1_task_house")
        q.add_task("l1_t_baker", "l1_task_baker")
        q.enable_task("l1_t_baker", 0)
    elif code == 10104 and sender_name == HOUSE:
        # inside at last: the house's task is done, the chest's begins
        q.del_task("l1_t_house")
        q.add_task("l1_t_chest", "l1_task_chest")
    elif code == 10110 and sender_name == "l1_dust":
        q.stop_tutorial()
        q.change_state_gobj("l1_page3", "tucked")
    elif code == 10100:
        game_won(sender_name)
    elif code == 10099 and sender_name == "puzzle":
        # the chest's inside, under the puzzle, takes the focus back
        q.activate_sublev(q.get_obj_sublev(CHEST), 1, 0)


def game_won(game):
    story.close_finished(game)
    if game == "differ":
        q.change_state_gobj("l1_paintings", "moved")
    elif game == "fifteenth":
        q.change_state_gobj("l1_chest", "open")
        # the chest is open: what it holds is for the baker to see
        q.del_task("l1_t_chest")
        q.enable_task("l1_t_baker", 1)
    elif game == "puzzle":
        q.change_state_gobj("l1_map", "rolled")


on_change_sublevel = story.change_sublevel
on_activate_minigame = story.open_tab


def on_m_down_game_object(group, state):
    if group == "l1_key":
        q.attach_to_panel_gobj(group, 1)
    elif group == "l1_letter":
        # a page found first, behind the mirror, joins the letter at once
        kept = q.get_state_data("l1_page3", "tucked") == "kept"
        q.set_cnt_to_collect(group, state, 2 if kept else 1, LETTER_PAGES)
        q.set_state_data(group, state, "taken")
        q.attach_to_panel_gobj(group, 1)
        if kept:
            q.attach_to_panel_gobj("l1_page3", 0)
            q.change_state_gobj("l1_page3", "")
        q.add_task("l1_t_letter", "l1_task_letter")
        q.open_item_diary(NOTES)
        q.change_state_gobj("l1_page2", "blowing")
        q.activate_glow("lamp", 1)
    elif group == "l1_page2":
        q.attach_gobj_to_gobj(group, "l1_letter")
    elif group == "l1_page3":
        if q.get_state_data("l1_letter", "page") == "taken":
            q.attach_gobj_to_gobj(group, "l1_letter")
        else:
            # found before the letter itself: it waits in a cell for the rest
            q.set_state_data(group, state, "kept")
            q.attach_to_panel_gobj(group, 1)
    elif group in TOOL_BUTTONS:
        take_tool(group, state)
    elif group == "l1_map":
        q.attach_to_panel_gobj(group, 1)
        q.open_item_diary(NOTES)
        q.open_item_diary(FINDS)
        q.set_mdown_text("l1_sill", "loaves", "m_sill_map")
        q.set_mdown_text("l1_window", "baker", "m_sill_map")


def take_tool(tool, state):
    x, y = TOOL_BUTTONS[tool]
    q.set_state_data(tool, state, "taken")
    q.attach_gobj_to_coord(tool, x, y)
    if tool == "hummer":
        # the niche is empty now: it no longer opens, it only answers
        q.chg_action_gobj("l1_paintings", "moved", 5)
    if tool == "brush":
        tutorial = api.get_child(q.get_obj_sublev(HOUSE), "l1_tutorial_brush")
        if tutorial:
            q.start_tutorial(tutorial)


def on_m_down_obj_obj(group, state, item, item_state):
    if group == "l1_door" and item == "l1_key":
        q.right_applyed()
        q.change_state_gobj("l1_door", "open")
    elif group == "l1_chest" and item == "hummer":
        q.right_applyed()
        q.change_state_gobj("l1_chest", "locked")
    elif group in ("l1_sill", "l1_window") and item == "l1_map":
        # the map goes back to its cell: Wren only shows it
        q.attach_to_mouse_gobj(item, 0)
        q.set_id_node_hero("l1_baker", "map")
        q.start_dialog_heroes("l1_baker", "hero_main", "map")


def on_m_down_glow(state, action, action_state):
    if state == "lamp":
        q.activate_glow("lamp", 0)
        q.enable_hint("glow", "lamp", 0)
        q.open_item_diary(NOTES)
        q.mess_hero_modal("hero_main", "l1_m_lamps", 0.0)


def on_connections_obj(name, target):
    if target == "l1_letter":  # the last page has joined the others
        q.change_state_gobj_in_panel("l1_letter", "whole")
        q.del_task("l1_t_letter")
        q.open_item_diary(FINDS)
        q.chg_action_gobj("l1_paintings", "hung", 2)
        q.mess_hero_modal("hero_main", "l1_m_letter", 0.0)


def on_end_heros_dialog(key):
    if key == "l1_baker_hero_main_map_":
        q.char_hero("l1_baker", "smiling", "", "")
        q.hide_hero("l1_baker")
        q.change_state_gobj("l1_window", "")
        q.del_task("l1_t_baker")
        q.mess_hero("hero_main", "l1_m_onward", 2.0)
        q.win()


def on_diary_page_showed(name, page):
    # the first look into the diary gets a word from the owl
    if q.get_id_node_hero("hero_main") != "diary":
        q.set_id_node_hero("hero_main", "diary")
        q.mess_hero("hero_main", "l1_m_diary", 2.0)
