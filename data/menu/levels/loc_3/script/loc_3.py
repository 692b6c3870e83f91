"""Location 3, the lighthouse: the fisherman tells Wren about the keeper and
gives her his key; she gets into the lighthouse, lights the signal board to
climb to the lamp room, finds a piece of amber in the empty lamp's cradle and
the keeper's spyglass, and through it sees the manor on its hill.

The scene "loc_3" binds this module. Its sub-levels are the shore, the
keeper's room and the lamp room; its tabs the keeper's cabinet and the view
through the spyglass (close-ups) and the mini-games "connect" (the signal
board), "colors" (the magic lantern), "switch" (the cabinet's dials) and
"findpath" (the lamp's cradle). The story lives in the scene's objects, which
the save keeps; the module keeps nothing between calls.

The order a player meets it:
  shore   the fisherman's talk with the owl, the keeper's key; the crab runs
          off its mound, where the spade finds the spare fuse; the hammer takes
          the planks off the door, the key opens it
  tower   brush the logbook (the owl reads it, and again at a click on it);
          the fuse into the signal board, whose lamps light the stair; the
          magic lantern shows the cabinet's pattern
  lamp    the spark guided to the lens shows the amber; the cabinet's dials;
          the spyglass at the window: the view of the manor ends the
          location."""

import __quest__ as q
import story

SHORE = "l3_shore"
TOWER = "l3_tower"
LAMP = "l3_lamp"
CABINET = "l3_cabinet"
VIEW = "l3_view"
LEVELS = tuple("data\\menu\\levels\\loc_3\\" + name + ".xml" for name in (SHORE, TOWER, LAMP, CABINET, VIEW))
GAMES = ("connect", "colors", "switch", "findpath")
WAVES = "data\\sound\\loc_3\\l3_waves.ogg"
WIND = "data\\sound\\loc_3\\l3_wind.ogg"

NOTES, FINDS = 0, 1
NOTES_BEFORE, FINDS_BEFORE = 5, 4  # what the square and the mill put in the diary


def on_init_instance(name, handle, restored):
    if restored:
        return
    q.set_opened_items_diary(NOTES, NOTES_BEFORE)
    q.set_opened_items_diary(FINDS, FINDS_BEFORE)
    story.add_levels(LEVELS, GAMES)
    story.start_ambient(((SHORE, WAVES), (TOWER, WAVES), (LAMP, WIND)))
    q.activate_sublev(q.get_obj_sublev(SHORE), 1, 1)


def on_event(sender_name, sender, code, data):
    if code == 10099:
        story.tab_closed(sender_name)
    if code == 10101:
        q.add_task("l3_t_keeper", "l3_task_keeper")
    elif code == 10104 and sender_name == LAMP:
        q.del_task("l3_t_climb")
        q.add_task("l3_t_spyglass", "l3_task_spyglass")
    elif code == 10110 and sender_name == "l3_dust":
        q.change_state_gobj("l3_logbook", "open")
        q.mess_hero_modal("hero_main", "l3_m_log", 0.0)
    elif code == 10100:
        game_won(sender_name)
    elif code == 10099 and sender_name == VIEW:
        # the last look: the boats wait, and the light is at the manor
        q.open_item_diary(NOTES)
        q.del_task("l3_t_look")
        q.win()


def game_won(game):
    story.close_finished(game)
    if game == "connect":
        q.change_state_gobj("l3_board", "lit")
        q.change_state_gobj("l3_stairs", "lit")
    elif game == "colors":
        q.change_state_gobj("l3_lantern", "lit")
        free_cabinet()
    elif game == "switch":
        q.change_state_gobj("l3_cabinet", "open")
    elif game == "findpath":
        q.change_state_gobj("l3_cradle", "glowing")
        q.change_state_gobj("l3_amber", "lens")
        q.start_emmiter_spr_gobj("l3_amber", "glint", 6)


def free_cabinet():
    """The cabinet's dials can be set once the lantern has shown their
    pattern and the amber is found."""
    if q.get_state_gobj("l3_lantern") == "lit" and q.get_state_data("l3_cabinet", "locked") == "amber":
        q.chg_action_gobj("l3_cabinet", "locked", 2)


on_change_sublevel = story.change_sublevel


def on_activate_minigame(action):
    if action == VIEW:
        q.show_kashka(1)  # the whole screen for the view
    story.open_tab(action)


def on_m_down_game_object(group, state):
    if group == "l3_key":
        q.attach_to_panel_gobj(group, 1)
    elif group == "l3_crab":
        q.change_state_gobj(group, "")
        q.chg_action_gobj("l3_mound", "sand", 1)
    elif group == "l3_fuse":
        q.attach_to_panel_gobj(group, 1)
        q.set_action_gobj("l3_board", "off", 1, "l3_fuse")
    elif group == "l3_amber":
        q.attach_to_panel_gobj(group, 1)
        q.open_item_diary(NOTES)
        q.open_item_diary(FINDS)
        q.set_state_data("l3_cabinet", "locked", "amber")
        free_cabinet()
    elif group == "l3_spyglass":
        q.attach_to_panel_gobj(group, 1)
        q.open_item_diary(FINDS)
        q.del_task("l3_t_spyglass")
        q.add_task("l3_t_look", "l3_task_look")
        q.activate_minigame(0, CABINET)


def on_m_down_obj_obj(group, state, item, item_state):
    if group == "l3_door" and item == "hummer":
        q.right_applyed()
        q.change_state_gobj("l3_door", "locked")
        q.set_mdown_text("l3_fisher", "jetty", "m_fisher_key")  # no planks to mind any more
    elif group == "l3_door" and item == "l3_key":
        q.right_applyed()
        q.change_state_gobj("l3_door", "open")
        q.set_mdown_text("l3_fisher", "jetty", "m_fisher_open")
    elif group == "l3_mound" and item == "spade":
        q.right_applyed()
        q.change_state_gobj("l3_mound", "dug")
        q.change_state_gobj("l3_fuse", "sand")
    elif group == "l3_board" and item == "l3_fuse":
        q.right_applyed()
        q.change_state_gobj("l3_board", "ready")
    elif group == "l3_window" and item == "l3_spyglass":
        q.right_applyed()
        q.change_state_gobj("l3_window", "spyglass")


def on_m_down_glow(state, action, action_state):
    if state == "fisher":
        q.activate_glow("fisher", 0)
        q.start_dialog_heroes_delay("l3_fisher", "hero_main", "keeper", 0.5)


def on_end_heros_dialog(key):
    if key == "l3_fisher_hero_main_keeper_":
        q.open_item_diary(NOTES)  # the keeper left in a hurry
        q.change_state_gobj("l3_key", "jetty")
        q.del_task("l3_t_keeper")
        q.add_task("l3_t_climb", "l3_task_climb")


def on_mess_hero(hero, key, shown):
    # once the owl has read the log out, a word on what it means
    if hero == "hero_main" and key == "l3_m_log" and not shown:
        q.mess_hero("hero_main", "l3_m_log_after", 2.0)
