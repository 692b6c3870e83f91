// The process entry of the game.
#include "game/app/game_main.h"

int main() { return game_main(); }
