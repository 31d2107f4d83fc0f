#pragma once

#include <GLES3/gl3.h>

namespace kx::detail {

/// GLSL ES 3.00 sources of the renderer's programs.
extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kBillboardVertex;
extern const char* const kBillboardFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

/// Compiles and links a program, with #define lines put after the version line; 0 (and
/// an error line) on failure.
GLuint BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource,
                    const char* defines = "");

}  // namespace kx::detail
