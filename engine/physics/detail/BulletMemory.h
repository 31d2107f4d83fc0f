#pragma once

#include <cstdint>

namespace kx::detail {

/// Routes Bullet's allocations through free lists of small blocks, so that bodies and
/// shapes made and dropped while playing (pooled bullets enabled again) reuse memory
/// instead of asking the system. Idempotent; call before the first Bullet object exists.
void InstallBulletMemory();
/// Blocks Bullet has taken from the system since start.
uint64_t BulletSystemBlocks();

}  // namespace kx::detail
