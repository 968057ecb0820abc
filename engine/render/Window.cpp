/*
 * Opens an SDL window with a GL context and wraps the calls that act on it. Open starts the video
 * subsystem, then tries each allowed profile with a window of its own until a context is created,
 * makes that context current and reads the renderer's name. The other methods rely on the window
 * and context that Open set up.
 */
#include "engine/render/Window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

namespace kravix {
namespace {

// Resets first, so nothing from an earlier attempt carries over into the next profile. The colour
// and depth sizes are minimums; the driver may give more.
void SetContextAttributes(GlProfile profile) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    if (profile == GlProfile::Core33) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    }
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& o) {
    // Comes before the video start because SDL reads some hints only while it initialises.
    InputSystem::ConfigureSdlHints();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("no video device: ") + SDL_GetError());
        return nullptr;
    }
    // SDL falls back to drawing off the screen when there is no display; a window nobody can
    // see is no window, unless that driver was asked for (tests, screenshots).
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const std::string name = driver ? driver : "";
    // The whole value has to match: if SDL picks "dummy" by itself the window is refused, but with
    // SDL_VIDEODRIVER set to "dummy" it opens.
    if ((name == "offscreen" || name == "dummy" || name == "evdev") && !(asked && name == asked)) {
        Log::Error("no display to show a window on (SDL video driver " + name + ")");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    std::unique_ptr<Window> win(new Window());
    // With high DPI allowed, the drawable can have more pixels than the window has units: 1280 x
    // 720 on a display scaled by 2 can give 2560 x 1440.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (o.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    else if (o.maximized)
        flags |= SDL_WINDOW_MAXIMIZED;
    // The GL attributes must be set before the window exists on some drivers.
    for (GlProfile profile : {GlProfile::Core33, GlProfile::Es30}) {
        if (o.openGlEsOnly && profile == GlProfile::Core33) continue;
        SetContextAttributes(profile);
        win->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
        if (!win->window_) {
            Log::Error(std::string("window cannot be created: ") + SDL_GetError());
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return nullptr;
        }
        win->context_ = SDL_GL_CreateContext(win->window_);
        if (win->context_) {
            win->profile_ = profile;
            break;
        }
        Log::Warning(std::string("GL context unavailable: ") + SDL_GetError());
        SDL_DestroyWindow(win->window_);
        // Cleared so that the destructor cannot destroy the same window a second time.
        win->window_ = nullptr;
    }
    if (!win->context_) {
        Log::Error("no OpenGL 3.3 core or OpenGL ES 3.0 context");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    win->fullscreen_ = o.fullscreen;
    // glGetString needs a current context, so this has to come before the queries below.
    SDL_GL_MakeCurrent(win->window_, win->context_);
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    win->renderer_ = renderer ? renderer : "";
    Log::Info(std::string("GL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
              win->renderer_);
    return win;
}

// The context goes before the window it was made for. Either pointer can be null when Open gives
// up partway.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Looks for each name anywhere in the string, so version details around it do not matter; upper
// and lower case do.
bool IsSoftwareRenderer(const std::string& name) {
    for (const char* s : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
        if (name.find(s) != std::string::npos) return true;
    return false;
}

// Asks SDL on each call, so a resize needs no bookkeeping here. The result is in pixels, not
// window units.
int Window::width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

// Uses the desktop's own resolution rather than changing the display mode. The flag changes only
// on success, so after a failure ToggleFullscreen tries the same switch again.
void Window::SetFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        fullscreen_ = on;
    else
        Log::Warning(std::string("fullscreen switch failed: ") + SDL_GetError());
}

void Window::SetTitle(const std::string& title) {
    SDL_SetWindowTitle(window_, title.c_str());
}

void Window::SetSwapInterval(int interval) {
    // swapInterval_ starts at -100, so a first request for 0 or 1 always gets through. It holds
    // the interval asked for, not the one the driver granted.
    if (interval == swapInterval_) return;
    swapInterval_ = interval;
    // Adaptive sync first when asked to wait; plain vertical sync when that is refused.
    if (interval == 1 && SDL_GL_SetSwapInterval(-1) == 0) return;
    SDL_GL_SetSwapInterval(interval);
}

double Window::refreshRate() const {
    SDL_DisplayMode mode{};
    // SDL reports 0 when the rate is unknown, which leads to the fallback below.
    if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60.0;
}

void Window::Swap() {
    SDL_GL_SwapWindow(window_);
}

}  // namespace kravix
