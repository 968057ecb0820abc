#pragma once
// Opening a link on the device: the desktop's opener (xdg-open) starts the browser or the store
// application. In the recording mode links are only kept in a list, for tests and headless runs.
#include <string>
#include <string_view>
#include <vector>

namespace kravix {

// Only http:// and https:// links are opened; anything else is refused and false returned.
// True once the link has been handed to the opener (or recorded).
bool OpenURL(std::string_view url);

// Recording is on when switched on here, or when KRAVIX_OPEN_URL is "record".
void SetUrlRecording(bool on);
bool UrlRecording();
// The links recorded since the last clear, oldest first.
std::vector<std::string> RecordedUrls();
void ClearRecordedUrls();

}  // namespace kravix
