/*
 * Turns the object by speed times frame time, independent of frame rate.
 */
#include "game/missions/Rotate.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void Rotate::OnUpdate() { GetTransform().Rotate(kx::kVecUp, speed * kx::Time::DeltaTime(), kx::Space::Self); }
