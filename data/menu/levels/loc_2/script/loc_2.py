"""Location 2, the old mill: Wren finds the mill key under the flour sacks,
gets into the mill, digs up the cog the wheel is missing at the millpond, oils
and mends the gear train so that the wheel turns again, and under the
millstone finds Uncle Tobin's lantern.

The scene "loc_2" binds this module. Its sub-levels are the yard, the millpond
and the inside of the mill; its tabs the miller's cupboard (a close-up) and
the mini-games "gears" (the gear train), "chain" (the cupboard's ring lock),
"rotate" (the dial carved on the millstone) and "changer" (the miller's
painting). The story lives in the scene's objects, which the save keeps; the
module keeps nothing between calls.

The order a player meets it:
  yard    the sacks tumble and show the key; brush the moss off the lock; the
          key opens the door; knock the wedge from under the wheel; take the
          spade
  pond    the dragonfly, once caught, settles on the soft bank; dig there: the
          cog
  inside  the cog into the gear train; the cupboard's ring lock, then its oil
          can; oil the gears and the millstone; the
          gears game sets the wheel turning; the miller's painting mended and
          the wheel turning, the millstone's dial can be set; under the stone
          lies the lantern, which ends the location."""

import __quest__ as q
import story

YARD = "l2_yard"
POND = "l2_pond"
INSIDE = "l2_inside"
CUPBOARD = "l2_cupboard"
LEVELS = tuple("data\\menu\\levels\\loc_2\\" + name + ".xml" for name in (YARD, POND, INSIDE, CUPBOARD))
GAMES = ("gears", "chain", "rotate", "changer")
STREAM = "data\\sound\\loc_2\\l2_stream.ogg"
WHEEL = "data\\sound\\loc_2\\l2_wheel.ogg"
DRIP = "data\\sound\\loc_2\\l2_drip.ogg"
GEARS = "data\\sound\\loc_2\\l2_gears.ogg"
WHEEL_TURN = "l2_wheel_turn"
WHEEL_SECONDS = 2.0
ROTATE_SUN = 123  # the dial's rings all point at the carved sun

NOTES, FINDS = 0, 1
NOTES_BEFORE, FINDS_BEFORE = 3, 2  # what the square put in the diary

SPADE_BUTTON = (969, 388)


def on_init_instance(name, handle, restored):
    if restored:
        if q.get_state_gobj("spade") == "on_user_spade" and q.get_state_data("spade", "wall") == "taken":
            q.change_state_gobj("spade", "")
        return
    q.set_opened_items_diary(NOTES, NOTES_BEFORE)
    q.set_opened_items_diary(FINDS, FINDS_BEFORE)
    story.add_levels(LEVELS, GAMES)
    q.disable_spade()
    # the spade can lever the wedge out as well as the hammer knock it
    q.set_action_gobj_1("l2_wedge", "stuck", "spade")
    story.start_ambient(((YARD, STREAM), (POND, STREAM), (INSIDE, DRIP)))
    q.activate_sublev(q.get_obj_sublev(YARD), 1, 1)


def on_event(sender_name, sender, code, data):
    if code == 10099:
        story.tab_closed(sender_name)
    if code == 10101:
        q.add_task("l2_t_door", "l2_task_door")
        q.add_task("l2_t_wheel", "l2_task_wheel")
    elif code == 10104 and sender_name == YARD:
        q.open_item_diary(NOTES)  # the jammed wheel
    elif code == 10104 and sender_name == INSIDE:
        q.del_task("l2_t_door")  # inside at last
    elif code == 10108 and sender_name == YARD:
        q.mess_hero_rnd("hero_main", "l2_m_mill_", 2.0)
    elif code == 10110 and sender_name == "l2_moss":
        q.set_action_gobj("l2_door", "locked", 1, "l2_key")
        door_text()
    elif code == 10100:
        game_won(sender_name)
    elif code == 10120 and sender_name == "rotate" and data == ROTATE_SUN:
        game_won("rotate")


def game_won(game):
    if game == "rotate" and q.get_state_gobj("l2_millstone") == "open":
        return  # solved by hand, then its pass button
    story.close_finished(game)
    if game == "gears":
        q.change_state_gobj("l2_gearbox", "turning")
        q.delete_gobj("l2_gearbox")  # it turns by itself now
        q.set_state_data("l2_millstone", "still", "turning")
        q.set_mdown_text("l2_wheel", "still", "m_wheel_turning")
        q.play_anim_gobj("l2_wheel", WHEEL_TURN, 0, WHEEL_SECONDS)
        inside, yard = q.get_obj_sublev(INSIDE), q.get_obj_sublev(YARD)
        q.stop_ambient_snd(inside, DRIP)
        q.start_ambient_snd(inside, GEARS)
        q.start_ambient_snd(yard, WHEEL)
        q.del_task("l2_t_wheel")
        q.add_task("l2_t_stone", "l2_task_stone")
        free_millstone()
    elif game == "chain":
        q.change_state_gobj("l2_cupboard", "open")
    elif game == "changer":
        q.change_state_gobj("l2_painting", "whole")
        free_millstone()
    elif game == "rotate":
        q.change_state_gobj("l2_millstone", "open")
        q.change_state_gobj("l2_lantern", "shown")
        q.del_task("l2_t_stone")
        q.add_task("l2_t_lantern", "l2_task_lantern")


def door_text():
    """The locked door's word once the moss is off: where the key is, until it
    is found, then that it is in hand (the moss's own word comes first)."""
    if q.get_state_gobj("l2_moss") != "mossy" and q.get_state_data("l2_door", "locked") == "key_found":
        q.set_mdown_text("l2_door", "locked", "m_door_key_found")


def free_millstone():
    """The millstone's dial can be set once it is oiled, the wheel turns and
    the painting shows how."""
    if (q.get_state_gobj("l2_millstone") == "still" and q.get_state_data("l2_millstone", "still") == "turning"
            and q.get_state_gobj("l2_painting") == "whole"):
        q.chg_action_gobj("l2_millstone", "still", 2)


def on_stop_anim(sender_name, sender, anim, track):
    if anim == WHEEL_TURN:
        q.play_anim_gobj("l2_wheel", WHEEL_TURN, 0, WHEEL_SECONDS)


on_change_sublevel = story.change_sublevel
on_activate_minigame = story.open_tab


def on_m_down_game_object(group, state):
    if group == "l2_key":
        q.attach_to_panel_gobj(group, 1)
        q.open_item_diary(NOTES)
        q.open_item_diary(FINDS)
        q.change_state_gobj("l2_dragonfly", "darting")
        q.set_state_data("l2_door", "locked", "key_found")
        door_text()
    elif group == "spade":
        q.set_state_data(group, state, "taken")
        q.attach_gobj_to_coord(group, SPADE_BUTTON[0], SPADE_BUTTON[1])
    elif group == "l2_dragonfly":
        # caught, it settles on the far bank and shows where to dig
        q.change_state_gobj(group, "resting")
        x, y = q.get_center_gobj("l2_bank")
        q.move_gobj(group, int(x), int(y) - 34)
        q.chg_action_gobj("l2_bank", "soft", 1)
        q.activate_state_gobj("l2_bank", "soft", 1)
    elif group == "l2_cog":
        q.attach_to_panel_gobj(group, 1)
        q.open_item_diary(FINDS)
        q.set_action_gobj("l2_gearbox", "missing", 1, "l2_cog")
    elif group == "l2_oil":
        # two goes of oil: the gears and the millstone
        q.set_cnt_to_collect(group, state, 2, 2)
        q.attach_to_panel_gobj(group, 1)
        q.change_state_gobj("l2_cupboard", "taken")  # the room's cupboard shows it gone too
        q.activate_minigame(0, CUPBOARD)
    elif group == "l2_lantern":
        q.attach_to_panel_gobj(group, 1)
        q.del_task("l2_t_lantern")
        q.mess_hero("hero_main", "l2_m_lantern", 2.0)
        q.win()


def on_m_down_obj_obj(group, state, item, item_state):
    if group == "l2_door" and item == "l2_key":
        q.right_applyed()
        q.change_state_gobj("l2_door", "open")
    elif group == "l2_wedge":
        q.right_applyed()
        q.change_state_gobj("l2_wedge", "")
    elif group == "l2_bank" and item == "spade":
        q.right_applyed()
        q.change_state_gobj("l2_dragonfly", "")
        q.change_state_gobj("l2_bank", "dug")
        q.change_state_gobj("l2_cog", "lying")
    elif group == "l2_gearbox" and item == "l2_cog":
        q.right_applyed()
        q.change_state_gobj("l2_gearbox", "rusty")
    elif item == "l2_oil":
        oil(group)


def oil(group):
    """A go of oil on the gears or the millstone: the can stays in hand while
    the other still needs it."""
    gears_need = q.get_state_gobj("l2_gearbox") in ("missing", "rusty")
    stone_needs = q.get_state_gobj("l2_millstone") == "rusty"
    other_needs = stone_needs if group == "l2_gearbox" else gears_need
    if other_needs:
        q.right_applyed_no_return()
    else:
        q.right_applyed()
    if group == "l2_gearbox":
        q.change_state_gobj(group, "ready")
    else:
        q.change_state_gobj(group, "still")
        free_millstone()


def on_m_down_glow(state, action, action_state):
    if state == "sacks":
        q.activate_glow("sacks", 0)
        q.change_state_gobj("l2_sacks", "fallen")
        q.change_state_gobj("l2_key", "lying")
