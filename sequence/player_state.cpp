/*
 * Holds the one definition behind the header's extern declaration.
 */
#include "sequence/player_state.h"

PlayerState player;
