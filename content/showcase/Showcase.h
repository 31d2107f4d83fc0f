#pragma once

namespace kx {
class Engine;
class Scene;
}  // namespace kx

namespace content {

/// Build index of the showcase scene (after the game's "Menu" = 0 and "Military" = 1).
inline constexpr int kShowcaseBuildIndex = 2;

/// The showcase: a small scene that exercises every engine service.
void BuildShowcase(kx::Scene& scene);

/// The showcase's pieces, one per engine service, each in its own source file.
void BuildShowcaseCore(kx::Scene& scene);
void BuildShowcaseWorld(kx::Scene& scene);
void BuildShowcaseUi(kx::Scene& scene);
void BuildShowcaseAudio(kx::Scene& scene);
void BuildShowcasePhysics(kx::Scene& scene);
void BuildShowcaseNavigation(kx::Scene& scene);
void BuildShowcaseAnimation(kx::Scene& scene);

}  // namespace content
