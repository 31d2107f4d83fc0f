/*
 * Stops scaled game time on start; Devam sets the scale to 1.
 */
#include "game/menu/WannaRateUs.h"

#include "engine/core/Time.h"

void WannaRateUs::OnStart() { kx::Time::SetTimeScale(0.0f); }

void WannaRateUs::Devam() { kx::Time::SetTimeScale(1.0f); }
