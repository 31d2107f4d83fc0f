/*
 * Holds the GLSL of the world, shadow, sky, billboard and user-interface programs, and turns a
 * vertex and fragment pair into a linked GL program. Fog, skinning and back light are string
 * macros pasted into the sources that need them. One lit pair serves plain, textured, terrain,
 * skinned and dithered drawing: BuildProgram puts the same defines into both stages, and the
 * #ifdef blocks pick the inputs and outputs. GL calls act on the calling thread's context, so one
 * must be current first.
 */
#include "engine/render/detail/Shaders.h"

#include <string>

#include "engine/core/Log.h"

namespace kx::detail {

// Fog shared by the world programs: x mode (0 off, 1 linear, 2 exponential), y start,
// z end, w density.
#define KX_FOG_GLSL                                                                       \
  "uniform vec4 uFog;\n"                                                                  \
  "uniform vec3 uFogColor;\n"                                                             \
  "uniform vec3 uCameraPos;\n"                                                            \
  "float FogAmount(vec3 world) {\n"                                                       \
  "  if (uFog.x < 0.5) return 0.0;\n"                                                     \
  "  float d = distance(world, uCameraPos);\n"                                            \
  "  return uFog.x < 1.5 ? clamp((d - uFog.y) / max(uFog.z - uFog.y, 0.001), 0.0, 1.0)\n" \
  "                      : 1.0 - exp(-uFog.w * d);\n"                                     \
  "}\n"                                                                                   \
  "vec3 ApplyFog(vec3 c, vec3 world) { return mix(c, uFogColor, FogAmount(world)); }\n"

// Skinning for the SKINNED variants: each vertex blends up to four bone matrices, kept as
// the three rows of an affine matrix (three uniform vectors a bone).
#define KX_SKIN_GLSL                                                                     \
  "#ifdef SKINNED\n"                                                                     \
  "layout(location = 4) in vec4 aBones;\n"                                               \
  "layout(location = 5) in vec4 aWeights;\n"                                             \
  "uniform mat3x4 uBones[MAX_BONES];\n"                                                  \
  "mat3x4 Skin() {\n"                                                                    \
  "  return uBones[int(aBones.x)] * aWeights.x + uBones[int(aBones.y)] * aWeights.y +\n" \
  "         uBones[int(aBones.z)] * aWeights.z + uBones[int(aBones.w)] * aWeights.w;\n"  \
  "}\n"                                                                                  \
  "#endif\n"

// Light bounced off the lit ground and sky: sides turned from the sun get more of the
// ambient, so a figure with the sun in front of it still shows its shape.
#define KX_BACK_GLSL                                                                        \
  "uniform vec3 uLightDir;\n"                                                               \
  "float BackLight(vec3 n) {\n"                                                             \
  "  vec3 away = vec3(uLightDir.x, 0.0, uLightDir.z);\n"                                    \
  "  float reach = length(away);\n"                                                         \
  "  return reach > 0.01 ? max(dot(n, away / reach), 0.0) * min(reach * 2.0, 1.0) : 0.0;\n" \
  "}\n"

// Fog and the shadow map's coordinates are worked out per corner: the sun's projection is
// parallel, so its coordinates interpolate exactly, and fog changes little across a facet.
// Pixels are the dear part on a software rasteriser with few cores.
const char* const kLitVertex = "#version 300 es\n" KX_FOG_GLSL KX_SKIN_GLSL KX_BACK_GLSL R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
out vec3 vShadow;
out float vFog;
#ifdef TERRAIN
// A facet is lit as one: the light it gets from the sky and from the sun, worked out at its
// last corner (which carries the facet's normal); only the shadow changes across it.
uniform vec4 uColor;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
flat out vec3 vSkyLit;
flat out vec3 vSunLit;
#else
out vec4 vColor;
out vec3 vNormal;
#ifdef TEXTURED
out vec2 vUv;
#endif
#endif
void main() {
#ifdef SKINNED
  mat3x4 skin = Skin();
  vec4 world = uModel * vec4(vec4(aPosition, 1.0) * skin, 1.0);
#else
  vec4 world = uModel * vec4(aPosition, 1.0);
#endif
  vShadow = (uShadowMatrix * world).xyz;
  vFog = FogAmount(world.xyz);
#ifdef TERRAIN
  vec3 base = (uColor * aColor).rgb;
  vec3 n = normalize(aNormal);
  float ndl = max(dot(n, -uLightDir), 0.0);
  vSkyLit = base * uAmbient * (1.0 + 0.7 * BackLight(n));
  vSunLit = base * uLightColor * ndl;
#else
  vColor = aColor;
#ifdef SKINNED
  vNormal = uNormalMatrix * (vec4(aNormal, 0.0) * skin);
#else
  vNormal = uNormalMatrix * aNormal;
#endif
#ifdef TEXTURED
  vUv = aUv;
#endif
#endif
  gl_Position = uViewProj * world;
}
)";

// With DITHER a pixel stays when its pattern value plus 0.5, over 16, is at most the opacity: at
// 0.5 the values 0 to 7 pass (7.5 / 16 is 0.469), so half the pixels stay; at 0 none do and at 1
// all do. Points beside the shadow map count as lit. Floats are highp to match the vertex stage's
// default, as a uniform declared in both stages, such as uLightDir, must have one precision or the
// program does not link.
const char* const kLitFragment =
    "#version 300 es\n"
    "precision highp float;\n" KX_BACK_GLSL R"(
precision mediump sampler2DShadow;
in vec3 vShadow;
in float vFog;
#ifdef TERRAIN
// Facets take one colour and light each, from their last corner, for the low-poly look.
flat in vec3 vSkyLit;
flat in vec3 vSunLit;
#else
in vec4 vColor;
in vec3 vNormal;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
#endif
uniform vec3 uFogColor;
uniform vec4 uColor;
uniform int uUnlit;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform mediump sampler2DShadow uShadowMap;
uniform float uShadowStrength;
#ifdef DITHER
uniform float uOpacity;
#endif
out vec4 oColor;
float Lit() {
  vec3 p = vShadow;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  // One tap of the hardware's 2x2 filtered compare: soft enough edges, and shadow lookups
  // are the dearest part of a ground pixel on a software rasteriser.
  return texture(uShadowMap, p);
}
void main() {
#ifdef DITHER
  // A 4x4 ordered pattern: the share of pixels kept follows the opacity, with no sorting.
  const float kOrder[16] = float[16](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0,
                                     3.0, 11.0, 1.0, 9.0, 15.0, 7.0, 13.0, 5.0);
  ivec2 cell = ivec2(gl_FragCoord.xy) & 3;
  if ((kOrder[cell.y * 4 + cell.x] + 0.5) / 16.0 > uOpacity) discard;
#endif
#ifdef TERRAIN
  float shade = uShadowStrength > 0.0 ? mix(1.0, Lit(), uShadowStrength) : 1.0;
  oColor = vec4(mix(vSkyLit + vSunLit * shade, uFogColor, vFog), 1.0);
#else
  vec4 base = uColor * vColor;
#ifdef TEXTURED
  base *= texture(uTexture, vUv);
#endif
  if (uUnlit == 1) {
    oColor = vec4(mix(base.rgb, uFogColor, vFog), 1.0);
    return;
  }
  vec3 n = normalize(gl_FrontFacing ? vNormal : -vNormal);
  float ndl = max(dot(n, -uLightDir), 0.0);
  float light = ndl > 0.0 && uShadowStrength > 0.0 ? ndl * mix(1.0, Lit(), uShadowStrength) : ndl;
  vec3 c = base.rgb * (uAmbient * (1.0 + 0.7 * BackLight(n)) + uLightColor * light);
  oColor = vec4(mix(c, uFogColor, vFog), 1.0);
#endif
}
)";

// The bone matrix is kept as rows, so the position stands on its left: vec4 times mat3x4 gives one
// dot product per row. kLitVertex does the same, which keeps a shadow in the pose of its mesh.
// With SKINNED the defines must also set MAX_BONES, which sizes uBones and has no value in the
// sources.
const char* const kShadowVertex = "#version 300 es\n" KX_SKIN_GLSL R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() {
#ifdef SKINNED
  gl_Position = uViewProj * (uModel * vec4(vec4(aPosition, 1.0) * Skin(), 1.0));
#else
  gl_Position = uViewProj * (uModel * vec4(aPosition, 1.0));
#endif
}
)";

const char* const kShadowFragment = R"(#version 300 es
precision mediump float;
out vec4 oColor;
void main() { oColor = vec4(1.0); }
)";

// The sky is a dome of directions round the eye, put on the far plane. Its colours are
// worked out per corner: a pixel only passes its colour on, and it is the whole open sky
// that costs on a software rasteriser.
const char* const kSkyVertex = R"(#version 300 es
layout(location = 0) in vec3 aDirection;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uHorizon;
uniform vec3 uZenith;
out vec3 vColor;
void main() {
  vColor = mix(uHorizon, uZenith, pow(clamp(aDirection.y, 0.0, 1.0), 0.6));
  gl_Position = (uViewProj * vec4(uCameraPos + aDirection * 10.0, 1.0)).xyww;
}
)";

// The vertex stage copies w into z, so each sky pixel has depth 1.0. Against a depth buffer
// cleared to 1.0 the sky shows when equal depths pass the test; GL_LESS would reject it.
const char* const kSkyFragment = R"(#version 300 es
precision mediump float;
in vec3 vColor;
out vec4 oColor;
void main() { oColor = vec4(vColor, 1.0); }
)";

// Corners come in world space already, so there is no model matrix. The world position is passed
// on because fog is worked out per pixel here.
const char* const kBillboardVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
void main() {
  vWorld = aPosition;
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// A quad becomes a soft round dot: full strength holds to r 0.55 and fades out at 1. At uv (0.9,
// 0.5) r is 0.8 and about 0.42 of the alpha is left; a corner has r 1.41 and is discarded.
// Additive quads take no fog, since the fog colour would be added to what lies behind. The colour
// is not multiplied by alpha here, so that is left to the blend function.
const char* const kBillboardFragment =
    "#version 300 es\n"
    "precision highp float;\n" KX_FOG_GLSL R"(
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
uniform float uAdditive;
out vec4 oColor;
void main() {
  float r = length(vUv * 2.0 - 1.0);
  float a = vColor.a * (1.0 - smoothstep(0.55, 1.0, r));
  if (a <= 0.003) discard;
  vec3 c = uAdditive > 0.5 ? vColor.rgb : ApplyFog(vColor.rgb, vWorld);
  oColor = vec4(c, a);
}
)";

// Turns pixels with the origin at the top left into clip space, with y flipped. On an 800 by 600
// screen (0, 0) goes to (-1, 1), (400, 300) to (0, 0) and (800, 600) to (1, -1). Both parts of
// uScreen must be above zero.
const char* const kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// A white texture leaves the vertex colour as it is, so plain shapes can share the program with
// textured ones.
const char* const kUiFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 oColor;
void main() { oColor = vColor * texture(uTexture, vUv); }
)";

#undef KX_FOG_GLSL
#undef KX_SKIN_GLSL
#undef KX_BACK_GLSL

namespace {

// Gives a shader the caller must delete, or 0 after logging the compiler's message and freeing the
// failed shader.
GLuint Compile(const char* name, GLenum type, const char* source) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    // Zero-filled, so the text is terminated even when GL writes nothing; longer logs are cut to
    // 1023 characters.
    char info[1024] = {};
    glGetShaderInfoLog(s, sizeof(info), nullptr, info);
    Log::Error(std::string("Renderer: shader ") + name + " does not compile: " + info);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

// The program returned belongs to the caller. The defines go to both stages because the interface
// between them changes too: TERRAIN in the fragment stage alone would read a vSkyLit that no
// vertex stage writes, and the link would fail.
GLuint BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource,
                    const char* defines) {
  // Defines go straight after the version line, which must come first.
  auto withDefines = [defines](const char* source) {
    std::string text(source);
    // The first newline ends the version line, so the defines start on line two. They must end in
    // a newline of their own, or the next source line would join the last define.
    size_t end = text.find('\n');
    if (defines && *defines && end != std::string::npos) {
      text.insert(end + 1, defines);
    }
    return text;
  };
  std::string vertex = withDefines(vertexSource), fragment = withDefines(fragmentSource);
  GLuint vs = Compile(name, GL_VERTEX_SHADER, vertex.c_str());
  // Both stages are compiled before either is checked, so one run logs the errors of both.
  GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragment.c_str());
  if (!vs || !fs) {
    // glDeleteShader ignores 0, so this covers one failed stage as well as two.
    glDeleteShader(vs);
    glDeleteShader(fs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // An attached shader is just marked here and goes away with the program, so no later path has to
  // free it.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char info[1024] = {};
    glGetProgramInfoLog(p, sizeof(info), nullptr, info);
    Log::Error(std::string("Renderer: program ") + name + " does not link: " + info);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace kx::detail
