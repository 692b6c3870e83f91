"""The script of location 4, the forest chapel: the module the scene "loc_4"
binds when it starts.

The chapel bell rang, though nobody was there. Wren gets into the chapel,
finds the sexton's hammer, breaks out through the boarded side door into the
garden and lights the dark road up to the manor.

Sub-levels: "l4_yard" (the start), "l4_nave", "l4_garden"; the tab "l4_chest"
(the sexton's chest). Mini-games, each opened as a tab from a scene object:
"totem" (the carved posts in the yard), "triangle" (the floor mosaic in the
nave), "ident" (the stone table in the garden), "choice" (the signboard in the
garden).

The module keeps nothing between calls: what the location remembers is in the
scene (the states of its objects and their state data), which the save keeps,
so a game loaded from a save goes on from where it was.
"""

import __api__ as api
import __quest__ as q
import story

LEVELS = "data\\menu\\levels\\loc_4\\"
SUBLEVELS = ("l4_yard", "l4_nave", "l4_garden", "l4_chest")
AMBIENT = (("l4_yard", "data\\sound\\quest\\amb_forest.ogg"),
           ("l4_nave", "data\\sound\\quest\\amb_chapel.ogg"),
           ("l4_garden", "data\\sound\\quest\\amb_forest.ogg"))
FIREFLIES = ("firefly_1", "firefly_2", "firefly_3")

# The diary: the notes of the locations before this one, and this one's find.
NOTES_BEFORE = 8
FIND_CANDLESTICK = 7
# Where the found hammer flies: off the right edge, behind the tool panel's hammer.
HAMMER_HOME = (1060, 296)


# ---------------------------------------------------------------------------
# Helpers


def level(name):
    return q.get_obj_sublev(name)


def finish_game(name):
    """Closes a finished mini-game and goes on with the story."""
    story.close_finished(name)
    won(name)


def take(group):
    q.attach_to_panel_gobj(group, 1)


# ---------------------------------------------------------------------------
# Start and the scene's own events


def on_init_instance(name, handle, restored):
    if restored:
        return
    q.create_gobj("diary")
    story.add_levels(LEVELS + sub + ".xml" for sub in SUBLEVELS)
    story.start_ambient(AMBIENT)
    # The sexton's hammer is somewhere in the chapel.
    q.disable_hummer()
    q.activate_sublev(level("l4_yard"), 1, 1)
    q.add_task("enter", "l4_task_enter")


def on_event(sender_name, sender, code, data):
    if code == 10099:
        story.tab_closed(sender_name)
    if code == 10101:  # the interface has come in on a fresh start
        q.mess_hero("hero_main", "l4_hello", 2.0)
    elif code == 10104 and sender_name == "l4_nave":
        story.next_note(NOTES_BEFORE, 3)
        # Inside at last; whoever rang the bell was here.
        q.del_task("enter")
        q.add_task("bell", "l4_task_bell")
    elif code == 10104 and sender_name == "l4_garden":
        # The trail leads out here and up to the manor: the road is next.
        q.del_task("bell")
        q.add_task("road", "l4_task_road")
    elif code == 10110 and sender_name == "moss":
        stone_read()
    elif code == 10099 and sender_name == "l4_chest":
        chest_closed()
    elif code == 10100:  # a mini-game is finished
        finish_game(sender_name)


# Doors and paths lead to their sub-levels; mini-games and the tabs open.
on_change_sublevel = story.change_sublevel
on_activate_minigame = story.open_tab


# ---------------------------------------------------------------------------
# The yard


def stone_read():
    """The moss is off the gravestone: its words tell how the posts stood."""
    q.mess_hero("hero_main", "l4_stone_read", 2.0)
    # Nothing more to do with the moss.
    q.delete_gobj("moss")
    q.chg_action_gobj("posts", "jumbled", 2)
    q.add_task("posts", "l4_task_posts")


def posts_sorted():
    """The posts stand sorted and settle; the eagle's beak lets go of what it
    kept: the key drops at the posts' foot."""
    q.change_state_gobj("posts", "sorted")
    q.set_mdown_text("posts", "sorted", "l4_posts_done")
    q.del_task("posts")
    q.play_anim_gobj("posts", "quest_object_settle", 0, 1.0)
    x, y = q.get_center_gobj("posts")
    q.change_state_gobj("key", "lying")
    q.move_gobj("key", int(x) - 4, int(y) + 172)
    q.activate_state_gobj("key", "lying", 1)
    q.enable_hint("key", "lying", 1)


def take_jar():
    take("jar")
    q.set_state_data("jar", "empty", "0")
    q.set_cnt_to_collect("jar", "empty", 0, 3)
    # Fireflies are one light for the dark road, the candlestick another: the
    # task says so (unless the candle is found already), and the hint shows
    # the fireflies only once there is a jar.
    if q.get_state_data("candlestick", "standing") != "taken":
        q.add_task("fireflies", "l4_task_fireflies")
    for fly in FIREFLIES:
        q.enable_hint(fly, "flying", 1)


def catch_firefly(fly):
    """A firefly caught goes into the jar; the jar's state data counts them
    once the jar is taken."""
    caught = q.get_state_data("jar", "empty")
    if not caught:
        q.mess_hero("hero_main", "l4_need_jar", 2.0)
        return
    caught = int(caught) + 1
    q.set_state_data("jar", "empty", str(caught))
    q.start_emmiter_spr_gobj(fly, "shelf_item", 6)
    q.change_state_gobj(fly, "")
    q.set_cnt_to_collect("jar", "empty", caught, 3)
    if caught < 3:
        q.mess_hero("hero_main", "l4_firefly_caught", 2.0)
        return
    # The jar is a lantern now: the light is found.
    q.change_state_gobj_in_panel("jar", "lit")
    q.del_task("fireflies")
    q.mess_hero_modal("hero_main", "l4_lantern_lit", 0.0)


# ---------------------------------------------------------------------------
# Clicks


def on_m_down_game_object(group, state):
    if group in ("key", "gate_key"):
        take(group)
    elif group == "jar" and state == "empty":
        take_jar()
    elif group in FIREFLIES:
        catch_firefly(group)
    elif group == "candlestick":
        take("candlestick")
        q.set_state_data("candlestick", "standing", "taken")
        # A light for the dark road is found.
        q.del_task("fireflies")
        story.open_find(FIND_CANDLESTICK)
        story.next_note(NOTES_BEFORE, 3)
        # A candle lights the road as well as the fireflies do.
        q.set_action_gobj_1("garden_gate", "open", "candlestick")
    elif group == "hymn_book" and state == "closed":
        q.change_state_gobj("hymn_book", "open")
        story.next_note(NOTES_BEFORE, 3)
    elif group == "hummer":
        # The hammer flies to the tool panel, whose hammer button it unlocks.
        q.attach_gobj_to_coord("hummer", HAMMER_HOME[0], HAMMER_HOME[1])
        q.set_state_data("hummer", "in_chest", "taken")
        q.mess_hero("hero_main", "l4_hammer_found", 2.0)


def on_m_down_obj_obj(group, state, item, item_state):
    # The moss takes its three brush strokes by itself; the scene reports the last.
    if group == "chapel_door" and item == "key":
        q.change_state_gobj("chapel_door", "open")
        q.right_applyed()
    elif group == "vestry_door" and item == "hummer":
        q.change_state_gobj("vestry_door", "open")
        q.right_applyed()
        q.stop_tutorial()
    elif group == "garden_gate" and item == "gate_key":
        q.change_state_gobj("garden_gate", "open")
        q.right_applyed()
    elif group == "garden_gate" and item in ("jar", "candlestick"):
        q.right_applyed()
        for task in ("road", "fireflies", "bell"):
            q.del_task(task)
        # The road lies open: on to the manor, by the light she chose.
        q.mess_hero("hero_main", "l4_onward_fireflies" if item == "jar" else "l4_onward_candle", 2.0)
        q.win()


def chest_closed():
    """Back from the chest with the hammer: once, the tutorial shows how a
    tool is used (to a player who wanted the tutorial)."""
    if q.get_state_data("hummer", "in_chest") != "taken":
        return
    q.set_state_data("hummer", "in_chest", "shown")
    # The tab has closed on the sub-level she opened it from, the nave.
    tutorial = api.get_child(q.get_active_sublev(), "l4_tutorial_hammer")
    if tutorial:
        q.start_tutorial(tutorial)


def on_m_down_glow(glow, item, item_state):
    if glow == "chapel_window":
        q.mess_hero_rnd("hero_main", "l4_window_", 2.0)
    elif glow == "candles":
        q.mess_hero("hero_main", "l4_candles", 2.0)


# ---------------------------------------------------------------------------
# The mini-games' rewards


def won(game):
    if game == "totem":
        posts_sorted()
    elif game == "triangle":
        q.change_state_gobj("mosaic", "whole")
        q.start_emmiter_spr_gobj("mosaic", "glint", 8)
        api.play_sound("data\\sound\\quest\\l4_bell.ogg", 0)
        q.set_action_gobj("chest", "locked", 4, "l4_chest")
        q.mess_hero("hero_main", "l4_mosaic_done", 2.0)
    elif game == "ident":
        q.change_state_gobj("table", "done")
        q.change_state_gobj("gate_key", "lying")
        q.mess_hero("hero_main", "l4_table_done", 2.0)
    elif game == "choice":
        q.change_state_gobj("signboard", "done")
        q.change_state_gobj("firefly_3", "flying")
        q.mess_hero("hero_main", "l4_sign_done", 2.0)
