#pragma once
// The game's window and its GL context. It asks for OpenGL 3.3 core first and falls back to
// OpenGL ES 3.0; the shaders are written for both.
#include <memory>
#include <string>

struct SDL_Window;

namespace kravix {

enum class GlProfile { Core33, Es30 };

struct WindowOptions {
    std::string title = "Kravix";
    int width = 1280;
    int height = 720;
    bool resizable = true;
    bool fullscreen = false;
    bool hidden = false;
    // Skips the desktop profile: what a phone gets, and how the ES shaders are checked.
    bool openGlEsOnly = false;
};

class Window {
  public:
    // Null, with the reason logged, when there is no video device or no usable GL context.
    static std::unique_ptr<Window> Open(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Drawable size in pixels.
    int width() const;
    int height() const;
    GlProfile profile() const { return profile_; }

    bool fullscreen() const { return fullscreen_; }
    void SetFullscreen(bool on);
    void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
    void SetTitle(const std::string& title);
    // 1 waits for the display's refresh, 0 does not.
    void SetSwapInterval(int interval);
    // The refresh rate of the window's display in hertz; 60 when the display does not say.
    double refreshRate() const;
    void Swap();

  private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    GlProfile profile_ = GlProfile::Core33;
    bool fullscreen_ = false;
    int swapInterval_ = -100;
};

}  // namespace kravix
