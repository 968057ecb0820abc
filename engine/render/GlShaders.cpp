#include "engine/render/GlShaders.h"

#include <epoxy/gl.h>

namespace kravix {
namespace {

constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vLightPosition;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    gl_Position = uViewProjection * world;
    vNormal = mat3(uNormalMatrix) * aNormal;
    vUv = aUv;
    vColor = aColor;
    vLightPosition = uLightViewProjection * world;
}
)";

constexpr const char* kMeshFragment = R"(
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform int uLit;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uShadows;
uniform highp sampler2DShadow uShadowMap;
uniform float uShadowBias;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vLightPosition;
out vec4 fragColor;
void main() {
    vec4 base = uColor * vColor * texture(uTexture, vUv);
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        float diffuse = max(dot(n, -uLightDirection), 0.0);
        float lit = 1.0;
        if (uShadows == 1 && diffuse > 0.0) {
            vec3 p = vLightPosition.xyz / vLightPosition.w * 0.5 + 0.5;
            if (p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0 && p.z <= 1.0) {
                lit = texture(uShadowMap, vec3(p.xy, p.z - uShadowBias));
            }
        }
        base.rgb *= uAmbient + uLightColor * diffuse * lit;
    }
    fragColor = base;
}
)";

constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * uModel * vec4(aPosition, 1.0);
}
)";

constexpr const char* kShadowFragment = R"(
out vec4 fragColor;
void main() {
    fragColor = vec4(1.0);
}
)";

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

constexpr const char* kBatchFragment = R"(
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
}
)";

GLuint Compile(GLenum type, const std::string& text, std::string& error) {
    const GLuint shader = glCreateShader(type);
    const char* src = text.c_str();
    glShaderSource(shader, 1, &src, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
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
    static const std::vector<ShaderSource> s = {
        {"mesh", kMeshVertex, kMeshFragment},
        {"shadow", kShadowVertex, kShadowFragment},
        {"batch", kBatchVertex, kBatchFragment},
    };
    return s;
}

std::string ShaderHeader(GlProfile profile) {
    if (profile == GlProfile::Core33) return "#version 330 core\n";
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
        glDeleteShader(vs);
        error = std::string(source.name) + " fragment: " + error;
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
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
