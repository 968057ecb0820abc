#pragma once
// The mixer asset: a tree of groups ("Master" at the top), each with a volume in decibels, and
// exposed parameters that set a group's volume by name ("volume" on "Master"). Sources send
// their sound to a group; the group's gain and its parents' multiply into the sound's gain.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace kravix {

// -80 dB and below is silence, 0 dB is full, +20 dB the loudest a group goes.
float DecibelsToGain(float decibels);

class AudioMixerGroup {
  public:
    const std::string& name() const { return name_; }
    // "Master/Effects" style path from the top group.
    std::string path() const;
    float volume() const { return volume_; }  // dB
    float gain() const;
    const AudioMixerGroup* parent() const { return parent_; }

  private:
    friend class AudioMixer;
    std::string name_;
    float volume_ = 0.0f;
    const AudioMixerGroup* parent_ = nullptr;
};

class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
  public:
    const std::string& name() const { return name_; }
    // Sets an exposed parameter in dB (clamped to -80..20); false when there is no such name.
    bool SetFloat(std::string_view parameter, float decibels);
    bool GetFloat(std::string_view parameter, float& decibels) const;
    // Groups whose path contains `subPath`, top first. Each keeps the mixer alive.
    std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(std::string_view subPath);

    static std::shared_ptr<AudioMixer> Parse(const nlohmann::ordered_json& doc, std::string& error);
    // Through Resources, e.g. "sounds/mixer".
    static std::shared_ptr<AudioMixer> Load(std::string_view path);

  private:
    struct Exposed {
        std::string name;
        AudioMixerGroup* group;
    };
    AudioMixerGroup* Group(std::string_view name);

    std::string name_;
    std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
    std::vector<Exposed> exposed_;
};

}  // namespace kravix
