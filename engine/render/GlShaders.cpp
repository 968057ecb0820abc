/*
 * Holds the GLSL bodies of four programs, for lit meshes, the shadow map, batches and the sky, and
 * turns a pair of bodies into a linked GL program. The bodies carry no version line, so
 * BuildProgram puts ShaderHeader's text in front of each before compiling it. It then links the
 * two stages, and reports a failure as 0 with a message naming the program and the step that
 * failed. A context must be current, and the caller owns the program it gets back.
 */
#include "engine/render/GlShaders.h"

#include <epoxy/gl.h>

namespace kravix {
namespace {

// Colour maths shared by the lit and sky shaders: authored colours are sRGB, light is summed
// in linear space, then tone-mapped (a filmic curve fitted to ACES) and encoded for the screen.
#define KRAVIX_COLOR_MATHS                                                                 \
    "vec3 ToLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }\n"                \
    "vec3 Display(vec3 x) {\n"                                                             \
    "    x = clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);\n" \
    "    return pow(x, vec3(1.0 / 2.2));\n"                                                \
    "}\n"

// The bone index arrives as a float, so adding 0.5 before the cast rounds it: 2.9999 picks bone 3,
// not 2. uBones has 32 entries, so indices must stay within 0..31. A zero-length normal becomes
// straight up instead of being divided by zero. vLocal is scaled by the lengths of the model's
// columns: with a scale of 2 along x, a vertex at 0.5 gives 1.0. The shadow offset factor runs
// from 0.5 where the surface faces the light to 1.5 where the light grazes it.
constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in float aBone;
uniform mat4 uModel;
uniform mat4 uNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform int uSkinned;
uniform mat4 uBones[32];
uniform vec3 uLightDirection;
uniform float uShadowNormalOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vLightPosition;
out vec3 vLocal;
out vec3 vLocalNormal;
void main() {
    // A skinned vertex follows its bone, a rigid transform: its rotation turns the normal too.
    mat4 model = uSkinned == 1 ? uBones[int(aBone + 0.5)] : uModel;
    vec4 world = model * vec4(aPosition, 1.0);
    gl_Position = uViewProjection * world;
    vec3 n = uSkinned == 1 ? mat3(model) * aNormal : mat3(uNormalMatrix) * aNormal;
    float len = length(n);
    n = len > 0.0 ? n / len : vec3(0.0, 1.0, 0.0);
    vWorld = world.xyz;
    vNormal = n;
    // In metres of the object's own axes, for paint that moves with it.
    vLocal = aPosition * vec3(length(model[0].xyz), length(model[1].xyz), length(model[2].xyz));
    vLocalNormal = aNormal;
    vUv = aUv;
    vColor = aColor;
    // Normal offset: the shadow lookup moves off the surface by about a texel, more where the
    // light grazes it, so lit faces do not shadow themselves (acne) and no depth bias is needed
    // that would lift shadows off their casters (peter-panning).
    float cosL = clamp(dot(n, -uLightDirection), 0.0, 1.0);
    float sinL = sqrt(1.0 - cosL * cosL);
    vLightPosition = uLightViewProjection * vec4(world.xyz + n * uShadowNormalOffset * (0.5 + sinL), 1.0);
}
)";

constexpr const char* kMeshFragment = KRAVIX_COLOR_MATHS R"(
uniform mat4 uModel;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform sampler2D uNormalMap;
uniform int uLit;
uniform int uSurface;
uniform float uTile;
uniform float uRoughness;
uniform float uVariation;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform float uFogStart;
uniform float uExposure;
uniform int uShadows;
uniform int uPcf;
uniform highp sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform float uShadowBias;
uniform int uPointCount;
uniform vec4 uPointPlaces[4];
uniform vec3 uPointColors[4];
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vLightPosition;
in vec3 vLocal;
in vec3 vLocalNormal;
out vec4 fragColor;

float Hash(vec3 p) {
    return fract(sin(dot(p, vec3(12.9898, 78.233, 37.719))) * 43758.5453);
}

float Shadow() {
    vec3 p = vLightPosition.xyz / vLightPosition.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float z = p.z - uShadowBias;
    float sum = 0.0;
    float taps = 0.0;
    // Each tap is a bilinear 2 x 2 comparison; a square of them softens the edge.
    for (int y = -2; y <= 2; ++y) {
        for (int x = -2; x <= 2; ++x) {
            if (abs(x) > uPcf || abs(y) > uPcf) continue;
            sum += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * uShadowTexel, z));
            taps += 1.0;
        }
    }
    float s = sum / taps;
    // Fade out towards the edge of the shadowed area instead of cutting off.
    vec2 edge = abs(p.xy - 0.5) * 2.0;
    return mix(s, 1.0, smoothstep(0.85, 1.0, max(edge.x, edge.y)));
}

void main() {
    vec4 base = uColor * vColor;
    vec3 n = normalize(vNormal);
    if (uSurface == 1) {
        // Box mapping in world space: the face's main axis picks the plane the texture lies in.
        vec3 a = abs(n);
        vec2 uv;
        vec3 t;
        vec3 b;
        if (a.x >= a.y && a.x >= a.z) {
            uv = vWorld.zy;
            t = vec3(0.0, 0.0, 1.0);
            b = vec3(0.0, 1.0, 0.0);
        } else if (a.y >= a.z) {
            uv = vWorld.xz;
            t = vec3(1.0, 0.0, 0.0);
            b = vec3(0.0, 0.0, 1.0);
        } else {
            uv = vWorld.xy;
            t = vec3(1.0, 0.0, 0.0);
            b = vec3(0.0, 1.0, 0.0);
        }
        uv /= uTile;
        base.rgb *= texture(uTexture, uv).rgb;
        vec3 d = texture(uNormalMap, uv).rgb * 2.0 - 1.0;
        n = normalize(t * d.x + b * d.y + n * max(d.z, 0.05));
        // Each object drifts a little in value and warmth.
        vec3 at = uModel[3].xyz;
        float k = (Hash(at) - 0.5) * 2.0 * uVariation;
        float w = (Hash(at + 17.0) - 0.5) * uVariation;
        base.rgb *= vec3(1.0 + k + w, 1.0 + k, 1.0 + k - w);
    } else if (uSurface == 2) {
        vec3 a = abs(vLocalNormal);
        vec2 uv = a.x >= a.y && a.x >= a.z ? vLocal.zy : (a.y >= a.z ? vLocal.xz : vLocal.xy);
        base.rgb *= texture(uTexture, uv / uTile).rgb;
    } else {
        base *= texture(uTexture, vUv);
    }
    if (uLit == 1) {
        vec3 albedo = ToLinear(base.rgb);
        float diffuse = max(dot(n, -uLightDirection), 0.0);
        float lit = 1.0;
        if (uShadows == 1 && diffuse > 0.0) lit = Shadow();
        vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
        vec3 toEye = uEye - vWorld;
        float dist = length(toEye);
        vec3 h = normalize(toEye / max(dist, 0.0001) - uLightDirection);
        float shininess = mix(200.0, 6.0, uRoughness);
        float specular = pow(max(dot(n, h), 0.0), shininess) * (shininess + 8.0) / 25.0 * 0.04 *
                     (1.0 - uRoughness * 0.9);
        vec3 color = albedo * ambient + (albedo + vec3(specular)) * uLightColor * diffuse * lit;
        // Flashes: a muzzle or a blast lights what faces it, falling off to nothing at its reach.
        for (int i = 0; i < 4; ++i) {
            if (i >= uPointCount) break;
            vec3 d = uPointPlaces[i].xyz - vWorld;
            float r = length(d);
            float fall = clamp(1.0 - r / uPointPlaces[i].w, 0.0, 1.0);
            color += albedo * uPointColors[i] * max(dot(n, d / max(r, 0.001)), 0.0) * fall * fall;
        }
        float fog = 1.0 - exp(-uFogDensity * max(dist - uFogStart, 0.0));
        color = mix(color, uFogColor, fog);
        base.rgb = Display(color * uExposure);
    }
    fragColor = base;
}
)";

// Needs no vertex buffer: vertex ids 0, 1 and 2 become (-1, -1), (3, -1) and (-1, 3), one triangle
// that covers the whole screen. Each corner is also unprojected at the far plane, and subtracting
// the eye leaves a view ray. The ray is passed on without being normalised, since it is the
// far-plane points that interpolate linearly across the screen.
constexpr const char* kSkyVertex = R"(
uniform mat4 uInverseViewProjection;
uniform vec3 uEye;
out vec3 vDirection;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    gl_Position = vec4(p, 0.0, 1.0);
    vec4 far = uInverseViewProjection * vec4(p, 1.0, 1.0);
    vDirection = far.xyz / far.w - uEye;
}
)";

// Both gradients start from uHorizon at d.y = 0, so the halves meet without a seam, and each takes
// the power of a non-negative number. Exponents below 1 pack the change near the horizon: d.y =
// 0.1 is already about 0.35 of the way to the zenith. uSunDirection points towards the sun,
// whereas the mesh shader's uLightDirection runs away from it.
constexpr const char* kSkyFragment = KRAVIX_COLOR_MATHS R"(
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform float uExposure;
in vec3 vDirection;
out vec4 fragColor;
void main() {
    vec3 d = normalize(vDirection);
    vec3 sky = d.y >= 0.0 ? mix(uHorizon, uZenith, pow(d.y, 0.45))
                          : mix(uHorizon, uGround, pow(-d.y, 0.35));
    float s = max(dot(d, uSunDirection), 0.0);
    // The disc, a tight glow round it and a wide warm halo.
    sky += uSunColor * (smoothstep(0.99955, 0.9998, s) * 12.0 + pow(s, 400.0) * 1.5 +
                        pow(s, 12.0) * 0.25);
    fragColor = vec4(Display(sky * uExposure), 1.0);
}
)";

// Picks the bone or model matrix exactly as kMeshVertex does, so a shadow follows the pose that is
// drawn. Locations 0 and 4 match that shader too, so a mesh's vertex layout fits both programs.
constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in float aBone;
uniform mat4 uModel;
uniform mat4 uLightViewProjection;
uniform int uSkinned;
uniform mat4 uBones[32];
void main() {
    mat4 model = uSkinned == 1 ? uBones[int(aBone + 0.5)] : uModel;
    gl_Position = uLightViewProjection * model * vec4(aPosition, 1.0);
}
)";

// The colour carries no information; what Shadow() compares against is the depth. The stage is
// still needed, as an ES program does not link without a fragment shader.
constexpr const char* kShadowFragment = R"(
out vec4 fragColor;
void main() {
    fragColor = vec4(1.0);
}
)";

// There is no model matrix, so positions must already be in the space uViewProjection maps from.
// Locations 1 and 2 hold the UV and colour here, not the normal and UV as in the mesh shader.
constexpr const char* kBatchVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

// Skips the colour maths, so exposure and tone mapping do not touch batch colours.
constexpr const char* kBatchFragment = R"(
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
}
)";

// Returns a shader the caller must delete, or 0 with the log in `error`, which is left alone on
// success.
GLuint Compile(GLenum type, const std::string& text, std::string& error) {
    const GLuint shader = glCreateShader(type);
    const char* src = text.c_str();
    // GL copies the source during this call, so `text` may be a temporary.
    glShaderSource(shader, 1, &src, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zeroed so that the text stays terminated even if the driver writes no log; longer logs
        // are cut to fit.
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

const std::vector<ShaderSource>& ShaderSources() {
    // Built on the first call and kept, so references to it stay valid. BuildProgram puts the name
    // in its error messages.
    static const std::vector<ShaderSource> s = {
        {"mesh", kMeshVertex, kMeshFragment},
        {"shadow", kShadowVertex, kShadowFragment},
        {"batch", kBatchVertex, kBatchFragment},
        {"sky", kSkyVertex, kSkyFragment},
    };
    return s;
}

std::string ShaderHeader(GlProfile profile) {
    if (profile == GlProfile::Core33) return "#version 330 core\n";
    // ES fragment shaders have no default float precision. Setting highp for both stages also
    // keeps uniforms declared in both, such as uModel, at the matching precision that linking
    // requires.
    return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

uint32_t BuildProgram(const ShaderSource& source, GlProfile profile, std::string& error) {
    const std::string header = ShaderHeader(profile);
    const GLuint vs = Compile(GL_VERTEX_SHADER, header + source.vertex, error);
    if (!vs) {
        error = std::string(source.name) + " vertex: " + error;
        return 0;
    }
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, header + source.fragment, error);
    if (!fs) {
        // The vertex shader is not attached to a program yet, so nothing else would free it.
        glDeleteShader(vs);
        error = std::string(source.name) + " fragment: " + error;
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked here; GL frees them together with the program, so this is
    // right whether or not the link succeeded.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = std::string(source.name) + " link: " + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace kravix
