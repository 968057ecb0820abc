#pragma once
// The game's window and its GL context. It asks for OpenGL 3.3 core first and falls back to
// OpenGL ES 3.0; the shaders are written for both.
#include <memory>
#include <string>

struct SDL_Window;

namespace kravix {

enum class GlProfile { Core33, Es30 };

// A GL renderer, by its name, that draws on the CPU (llvmpipe, softpipe, SwiftShader).
bool IsSoftwareRenderer(const std::string& rendererName);

struct WindowOptions {
    std::string title = "Kravix";
    int width = 1280;
    int height = 720;
    bool resizable = true;
    bool fullscreen = false;
    // Fills the desktop's work area (ignored when fullscreen).
    bool maximized = false;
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
    // The GL renderer's name, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
    const std::string& renderer() const { return renderer_; }
    // A renderer that draws on the CPU: it gets the lowest quality from the start.
    bool softwareRenderer() const { return IsSoftwareRenderer(renderer_); }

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
    std::string renderer_;
    int swapInterval_ = -100;
};

}  // namespace kravix
