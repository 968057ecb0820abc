#pragma once
// The backend's shader programs. Each source is the body after the version line, written in the
// common ground of GLSL 3.30 core and GLSL ES 3.00 (explicit float literals, no implicit
// conversions, attribute locations in the shader, samplers bound by uniform).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Window.h"

namespace kravix {

struct ShaderSource {
    const char* name;
    const char* vertex;
    const char* fragment;
};

const std::vector<ShaderSource>& ShaderSources();

// The version line (and default precisions for ES) for the profile.
std::string ShaderHeader(GlProfile profile);

// Compiles and links; 0 with the compiler's log in `error` when it fails. Needs a current context.
uint32_t BuildProgram(const ShaderSource& source, GlProfile profile, std::string& error);

}  // namespace kravix
