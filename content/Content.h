#pragma once

namespace kx {
class Engine;
}

namespace content {

/// Registers every scene of the game with the engine, by name and build index.
void RegisterScenes(kx::Engine& engine);

/// The scene the game opens with.
const char* FirstScene();

}  // namespace content
