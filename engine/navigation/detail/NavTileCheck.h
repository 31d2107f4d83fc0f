#pragma once

#include <cstddef>
#include <string>

struct dtNavMeshParams;

namespace kx::detail {

/// Whether mesh parameters read from a file are ones the bake could have made; "" or what
/// is wrong. Detour trusts them and sizes its tables by them.
std::string CheckMeshParams(const dtNavMeshParams& params);

/// Whether a tile's data read from a file is whole and consistent: every count of its
/// header against the data's size, and every index inside it against its count. "" or
/// what is wrong. Detour reads tiles unchecked, so nothing may reach it before this.
std::string CheckTileData(const unsigned char* data, size_t size, const dtNavMeshParams& params);

}  // namespace kx::detail
