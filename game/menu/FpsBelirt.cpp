/*
 * Sets the frame-rate target on creation and passes two methods on to store links.
 */
#include "game/menu/FpsBelirt.h"

#include "engine/platform/Screen.h"
#include "game/menu/MenuText.h"

void FpsBelirt::OnCreate() { kx::Screen::SetTargetFrameRate(kFrameRate); }

void FpsBelirt::RateGame() { Korvex::OpenStoreLink(Korvex::StoreLink::RateGame); }

void FpsBelirt::MoreGames() { Korvex::OpenStoreLink(Korvex::StoreLink::DeveloperPage); }
