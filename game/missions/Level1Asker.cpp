/*
 * Hides the guiding arrow just before the finish object is shown.
 */
#include "game/missions/Level1Asker.h"

#include "game/flow/Shown.h"

void Level1Asker::BeforeFinish() { Korvex::SetShown(arrow, false); }
