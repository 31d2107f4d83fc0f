#pragma once

#include "game/vehicles/ArabaBin.h"

/// The same hint trigger as ArabaBin, under the name the car scenes use.
class CarCollider : public ArabaBin {};
