"""The script of location 5, the manor: the module the scene "loc_5" binds
when it starts.

A single window glows in the manor, where a shadow holds the amber lamp. Wren
gets through the rusted gate, finds the three pieces of the lamp's amber heart
(down the well, behind the painting, in the casket on the side table), climbs
to the tower, where the warden has kept the lamp for Tobin, and lights it. The
location's win leads to the closing story.

Sub-levels: "l5_gates" (the start), "l5_hall", "l5_tower". Mini-games, each
opened as a tab from a scene object: "miner" (the well), "picmove" (the
painting), "action" (the side table: the key under the flower pot opens the
casket). The warden ("hero_warden", in the tower) speaks with the owl
("hero_main") in two dialogues.

The module keeps nothing between calls: what the location remembers is in the
scene (the states of its objects, their state data, the warden's node id),
which the save keeps, so a game loaded from a save goes on from where it was.
"""

import __quest__ as q
import story

LEVELS = "data\\menu\\levels\\loc_5\\"
SUBLEVELS = ("l5_gates", "l5_hall", "l5_tower")
AMBIENT = (("l5_gates", "data\\sound\\quest\\amb_night.ogg"),
           ("l5_hall", "data\\sound\\quest\\amb_clock.ogg"),
           ("l5_tower", "data\\sound\\quest\\amb_wind.ogg"))
SHARDS = ("shard_well", "shard_painting", "shard_casket")

# The diary: the notes of the locations before this one, and this one's find.
NOTES_BEFORE = 11
FIND_LAMP = 8
# The action game's casket, whose opening ends the game.
CASKET = "chest_shut"


# ---------------------------------------------------------------------------
# Helpers


def level(name):
    return q.get_obj_sublev(name)


def finish_game(name):
    """Closes a finished mini-game and goes on with the story."""
    story.close_finished(name)
    won(name)


# ---------------------------------------------------------------------------
# Start and the scene's own events


def on_init_instance(name, handle, restored):
    if restored:
        return
    story.add_levels(LEVELS + sub + ".xml" for sub in SUBLEVELS)
    story.start_ambient(AMBIENT)
    # The tools she found on the way (brush, spade, hammer) stay on the tool panel.
    # The first sub-level comes in with its entering animation.
    story.change_sublevel("l5_gates", "")
    q.add_task("gate", "l5_task_gate")


def on_event(sender_name, sender, code, data):
    if code == 10099:
        story.tab_closed(sender_name)
    if code == 10101:  # the interface has come in on a fresh start
        q.mess_hero("hero_main", "l5_hello", 2.0)
    elif code == 10104 and sender_name == "l5_hall":
        # Someone lit the fire for her.
        q.activate_glow("fireplace", 1)
    elif code == 10104 and sender_name == "l5_tower":
        # The frames slide away while the two of them meet.
        q.show_kashka(1)
        q.start_dialog_heroes_delay("hero_main", "hero_warden", "meet", 1.0)
    elif code == 10108 and sender_name == "l5_tower":
        if q.get_id_node_hero("hero_warden") == "waiting":
            q.mess_hero("hero_warden", "l5_warden_waiting", 2.0)
    elif code == 10110 and sender_name == "cobwebs":
        q.set_action_gobj("stairs", "up", 3, "l5_tower")
        q.delete_gobj("cobwebs")
        q.mess_hero("hero_main", "l5_stairs_free", 2.0)
    elif code == 10182 and sender_name == CASKET:
        # The casket is open: the action game is over.
        finish_game("action")
    elif code == 10100:  # a mini-game is finished
        finish_game(sender_name)


# Doors and paths lead to their sub-levels; mini-games and the tabs open.
on_change_sublevel = story.change_sublevel
on_activate_minigame = story.open_tab


# ---------------------------------------------------------------------------
# Things found


def collect_shard(shard):
    """A piece of the amber heart flies into the heart's cell of the
    inventory, which the first piece found puts there."""
    if q.get_state_gobj("amber") == "":
        q.change_state_gobj("amber", "shards")
        q.attach_to_panel_gobj("amber", 2)
        q.set_cnt_to_collect("amber", "shards", 0, 3)
        q.add_task("amber", "l5_task_amber")
    q.attach_gobj_to_gobj(shard, "amber")
    q.mess_hero("hero_main", "l5_shard_found", 2.0)


def on_connections_obj(name, target):
    if target == "amber":
        # The third piece is in: the heart is whole.
        q.change_state_gobj_in_panel("amber", "whole")
        q.del_task("amber")
        q.mess_hero("hero_main", "l5_amber_whole", 2.0)


def on_m_down_game_object(group, state):
    if group == "oil_can":
        # Straight onto the mouse: the hinges are right here.
        q.attach_to_panel_gobj("oil_can", 1)
        q.attach_to_mouse_gobj("oil_can", 1)
    elif group in SHARDS:
        collect_shard(group)


def on_m_down_obj_obj(group, state, item, item_state):
    # The cobwebs take their two brush strokes by themselves; the scene reports the last.
    if group in ("hinge_top", "hinge_bottom") and item == "oil_can":
        q.change_state_gobj(group, "oiled")
        # The can has oil for both hinges: it stays on the mouse after the first.
        q.right_applyed_no_return()
        if q.get_state_gobj("hinge_top") == "oiled" and q.get_state_gobj("hinge_bottom") == "oiled":
            q.change_state_gobj("gates", "open")
            q.del_task("gate")
            q.add_task("window", "l5_task_window")
            story.next_note(NOTES_BEFORE, 3)
    elif group == "flowerbed" and item == "spade":
        q.change_state_gobj("flowerbed", "dug")
        q.change_state_gobj("oil_can", "lying")
        q.right_applyed()
    elif group == "lamp" and item == "amber":
        light_lamp()


def on_m_down_glow(glow, item, item_state):
    if glow == "fireplace":
        q.mess_hero_rnd("hero_main", "l5_fire_", 2.0)


def on_diary_page_showed(name, number):
    # Looking at the finds while the lamp waits: the owl counts what is missing.
    if name == "finds" and q.get_id_node_hero("hero_warden") == "waiting":
        q.mess_hero("hero_main", "l5_diary_reminder", 2.0)


# ---------------------------------------------------------------------------
# The tower: the warden and the lamp


def light_lamp():
    q.change_state_gobj("lamp", "lit")
    q.right_applyed()
    q.start_emmiter_spr_gobj("lamp", "glint", 10)
    q.stop_ambient_snd(level("l5_tower"), "data\\sound\\quest\\amb_wind.ogg")
    # In the lamp's light the shadow is an old woman.
    q.char_hero("hero_warden", "lit", "", "")
    q.set_id_node_hero("hero_warden", "lamp_lit")
    q.start_dialog_heroes("hero_warden", "hero_main", "lamp")


def on_end_heros_dialog(key):
    if key == "hero_main_hero_warden_meet_":
        q.show_kashka(0)
        q.set_id_node_hero("hero_warden", "waiting")
        q.del_task("window")
        q.add_task("lamp", "l5_task_lamp")
        story.next_note(NOTES_BEFORE, 3)
    elif key == "hero_warden_hero_main_lamp_":
        story.next_note(NOTES_BEFORE, 3)
        story.open_find(FIND_LAMP)
        q.del_task("lamp")
        # The amber lamp goes home: the closing story.
        q.mess_hero("hero_main", "l5_home", 2.0)
        q.win()


# ---------------------------------------------------------------------------
# The mini-games' rewards


def won(game):
    if game == "miner" and q.get_state_gobj("well") == "deep":
        q.change_state_gobj("well", "done")
        q.change_state_gobj("shard_well", "lying")
        q.mess_hero("hero_main", "l5_well_done", 2.0)
    elif game == "picmove" and q.get_state_gobj("painting") == "mixed":
        q.change_state_gobj("painting", "done")
        q.change_state_gobj("shard_painting", "lying")
        q.mess_hero("hero_main", "l5_painting_done", 2.0)
    elif game == "action" and q.get_state_gobj("side_table") == "casket":
        q.change_state_gobj("side_table", "open")
        q.change_state_gobj("shard_casket", "lying")
        q.mess_hero("hero_main", "l5_casket_done", 2.0)
