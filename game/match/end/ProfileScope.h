#pragma once
// A profile folder other than the process's own, for the length of a scope: its files are read
// into the profile on entry, and the process's folder and profile come back on exit. Headless
// players that share one process each pay their match into their own folder this way.
#include <filesystem>
#include <memory>

namespace kravix {

class ProfileScope {
  public:
    // An empty folder: the process's own profile, as it is.
    explicit ProfileScope(const std::filesystem::path& folder);
    ~ProfileScope();
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;

    // The profile of the folder could be read: it may be changed and saved.
    bool ok() const { return ok_; }

  private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
    bool ok_ = true;
};

}  // namespace kravix
