"""What the story's location scripts share: going from sub-level to sub-level,
opening a mini-game or another tab, closing a finished mini-game, opening a
location's diary notes in turn.

Everything here acts on the current scene through __quest__ and keeps nothing
of its own; what a location remembers stays in its scene, which the save keeps.

A mini-game takes the whole screen: the interface's frames slide out while it
is open (their buttons would cover the game's own pass and hint buttons) and
come back when its tab has closed. A location script hands every closed tab
(its on_event's 10099) to tab_closed.
"""

import os.path

import __quest__ as q

GAMES = "data\\menu\\levels\\minigames\\"


def is_minigame(name):
    """Whether the tab is one of the mini-games (a level of the mini-games'
    folder) rather than a close-up of the location."""
    return os.path.isfile(GAMES.replace("\\", "/") + name + ".xml")


def open_tab(name):
    """Opens a mini-game or a tab of the location, loading a game's level from
    the mini-games' folder the first time it is asked for; an item on the
    mouse goes back to its cell and the guide stops talking. For a mini-game
    the frames slide out."""
    if not name:
        return
    if not q.get_obj_sublev(name):
        q.add_sublev(GAMES + name + ".xml")
    q.attach_to_mouse_gobj("", 0)
    q.hide_hero("hero_main")
    if is_minigame(name):
        q.show_kashka(1)
    q.activate_minigame(1, name)


def tab_closed(name):
    """A tab has closed (its close button, or a finished game): after a
    mini-game the frames slide back in."""
    if is_minigame(name):
        q.show_kashka(0)


def add_levels(paths, games=()):
    """Loads a location's sub-levels and tabs (their files' paths), then the
    mini-games it opens (their names in the mini-games' folder)."""
    for path in paths:
        q.add_sublev(path)
    for game in games:
        q.add_sublev(GAMES + game + ".xml")


def start_ambient(sounds):
    """Starts the ambient sound of each (sub-level name, sound file) pair."""
    for name, sound in sounds:
        q.start_ambient_snd(q.get_obj_sublev(name), sound)


def change_sublevel(action, current):
    """Goes to the sub-level an object leads to (its action): the current one
    fades out, then that one fades in. A location script's on_change_sublevel."""
    q.change_sublev("menu_anim", 0, action, "menu_anim", 1)


def close_finished(name):
    """Closes the tab of a finished mini-game; the frames come back once it
    has closed (tab_closed)."""
    q.activate_minigame(0, name)


def next_note(notes_before, notes):
    """Opens the next of a location's `notes` notes in the diary's first
    bookmark, after the `notes_before` of the locations before it. How many
    are open is kept in the state data of the location's hidden object of the
    group "diary", state "notes"; the bookmark's counter is set from it, so it
    is right whatever a player did before."""
    opened = int(q.get_state_data("diary", "notes") or "0")
    if opened >= notes:
        return
    opened += 1
    q.set_state_data("diary", "notes", str(opened))
    q.set_opened_items_diary(0, notes_before + opened - 1)
    q.open_item_diary(0)


def open_find(number):
    """Opens the find of that number (from 1) in the diary's second bookmark."""
    q.set_opened_items_diary(1, number - 1)
    q.open_item_diary(1)
