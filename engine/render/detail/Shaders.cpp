#include "engine/render/detail/Shaders.h"

#include <string>

#include "engine/core/Log.h"

namespace kx::detail {

// Fog shared by the world programs: x mode (0 off, 1 linear, 2 exponential), y start,
// z end, w density.
#define KX_FOG_GLSL                                                                          \
  "uniform vec4 uFog;\n"                                                                     \
  "uniform vec3 uFogColor;\n"                                                                \
  "uniform vec3 uCameraPos;\n"                                                               \
  "vec3 ApplyFog(vec3 c, vec3 world) {\n"                                                    \
  "  if (uFog.x < 0.5) return c;\n"                                                          \
  "  float d = distance(world, uCameraPos);\n"                                               \
  "  float f = uFog.x < 1.5 ? clamp((d - uFog.y) / max(uFog.z - uFog.y, 0.001), 0.0, 1.0)\n" \
  "                         : 1.0 - exp(-uFog.w * d);\n"                                     \
  "  return mix(c, uFogColor, f);\n"                                                         \
  "}\n"

const char* const kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
out vec3 vWorld;
#ifdef TERRAIN
flat out vec4 vColor;
#else
out vec4 vColor;
out vec3 vNormal;
out vec2 vUv;
#endif
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vColor = aColor;
#ifndef TERRAIN
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv;
#endif
  gl_Position = uViewProj * world;
}
)";

const char* const kLitFragment =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision mediump sampler2DShadow;\n" KX_FOG_GLSL R"(
in vec3 vWorld;
#ifdef TERRAIN
// Facets take one colour each, from their last corner, for the low-poly look.
flat in vec4 vColor;
#else
in vec4 vColor;
in vec3 vNormal;
in vec2 vUv;
#endif
uniform vec4 uColor;
uniform mat4 uShadowMatrix;
uniform sampler2D uTexture;
uniform int uTextured;
uniform int uUnlit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform mediump sampler2DShadow uShadowMap;
uniform float uShadowStrength;
out vec4 oColor;
float Lit() {
  // Per pixel rather than per corner: vertices are shaded on one thread, pixels on all.
  vec4 s = uShadowMatrix * vec4(vWorld, 1.0);
  vec3 p = s.xyz / s.w;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  // One tap of the hardware's 2x2 filtered compare: soft enough edges, and shadow lookups
  // are the dearest part of a ground pixel on a software rasteriser.
  return texture(uShadowMap, p);
}
void main() {
  vec4 base = uColor * vColor;
#ifdef TERRAIN
  // The facet's own normal from the slope of the surface across the pixel; up-facing.
  vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
  n = n.y < 0.0 ? -n : n;
#else
  if (uTextured == 1) base *= texture(uTexture, vUv);
  if (uUnlit == 1) {
    oColor = vec4(ApplyFog(base.rgb, vWorld), 1.0);
    return;
  }
  vec3 n = normalize(gl_FrontFacing ? vNormal : -vNormal);
#endif
  float ndl = max(dot(n, -uLightDir), 0.0);
  float light = ndl > 0.0 && uShadowStrength > 0.0 ? ndl * mix(1.0, Lit(), uShadowStrength) : ndl;
  vec3 c = base.rgb * (uAmbient + uLightColor * light);
  oColor = vec4(ApplyFog(c, vWorld), 1.0);
}
)";

const char* const kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (uModel * vec4(aPosition, 1.0)); }
)";

const char* const kShadowFragment = R"(#version 300 es
precision mediump float;
out vec4 oColor;
void main() { oColor = vec4(1.0); }
)";

const char* const kSkyVertex = R"(#version 300 es
out vec2 vNdc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 300 es
precision highp float;
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uGround;
out vec4 oColor;
void main() {
  vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uCameraPos);
  float up = dir.y;
  vec3 c = up >= 0.0 ? mix(uHorizon, uZenith, pow(clamp(up, 0.0, 1.0), 0.6))
                     : mix(uHorizon, uGround, clamp(-up * 4.0, 0.0, 1.0));
  oColor = vec4(c, 1.0);
}
)";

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

const char* const kUiFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 oColor;
void main() { oColor = vColor * texture(uTexture, vUv); }
)";

#undef KX_FOG_GLSL

namespace {

GLuint Compile(const char* name, GLenum type, const char* source) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char info[1024] = {};
    glGetShaderInfoLog(s, sizeof(info), nullptr, info);
    Log::Error(std::string("Renderer: shader ") + name + " does not compile: " + info);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GLuint BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource,
                    const char* defines) {
  // Defines go straight after the version line, which must come first.
  auto withDefines = [defines](const char* source) {
    std::string text(source);
    size_t end = text.find('\n');
    if (defines && *defines && end != std::string::npos) {
      text.insert(end + 1, defines);
    }
    return text;
  };
  std::string vertex = withDefines(vertexSource), fragment = withDefines(fragmentSource);
  GLuint vs = Compile(name, GL_VERTEX_SHADER, vertex.c_str());
  GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragment.c_str());
  if (!vs || !fs) {
    glDeleteShader(vs);
    glDeleteShader(fs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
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
