#include "services/device/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"

extern char** environ;

namespace kravix {
namespace {

struct Recorder {
    std::mutex mutex;
    bool on = false;
    std::vector<std::string> urls;
};

Recorder& R() {
    static Recorder r;
    return r;
}

bool EnvRecording() {
    const char* v = std::getenv("KRAVIX_OPEN_URL");
    return v && std::string_view(v) == "record";
}

bool WebLink(std::string_view url) {
    if (!(url.starts_with("http://") || url.starts_with("https://"))) return false;
    // The opener gets the link as one argument; control characters have no place in it.
    for (char c : url)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return true;
}

}  // namespace

void SetUrlRecording(bool on) {
    std::lock_guard lock(R().mutex);
    R().on = on;
}

bool UrlRecording() {
    std::lock_guard lock(R().mutex);
    return R().on || EnvRecording();
}

std::vector<std::string> RecordedUrls() {
    std::lock_guard lock(R().mutex);
    return R().urls;
}

void ClearRecordedUrls() {
    std::lock_guard lock(R().mutex);
    R().urls.clear();
}

bool OpenURL(std::string_view url) {
    if (!WebLink(url)) {
        Log::Warning("refused to open a link that is not a web address");
        return false;
    }
    if (UrlRecording()) {
        std::lock_guard lock(R().mutex);
        R().urls.emplace_back(url);
        return true;
    }
    // No shell: the link is the opener's only argument.
    std::string arg(url);
    char program[] = "xdg-open";
    char* argv[] = {program, arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) {
        Log::Warning("xdg-open could not be started");
        return false;
    }
    // The opener returns at once; reap it off the main thread.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace kravix
