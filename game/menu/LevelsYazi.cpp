/*
 * Turns the levelYazi object on when the component starts.
 */
#include "game/menu/LevelsYazi.h"

#include "game/flow/Shown.h"

void LevelsYazi::OnStart() { Korvex::SetShown(levelYazi, true); }
