#include "platform/host/player_settings.h"

#include <cstdio>
#include <string>

#include "platform/contract/keys.h"
#include "platform/contract/records.h"
#include "platform/files/settings_file.h"
#include "platform/host/host.h"
#include "platform/host/mixer.h"
#include "platform/host/sound_output.h"
#include "platform/os/settings_store.h"

namespace {

constexpr uint8_t scanVolumeDown = scanF7;
constexpr uint8_t scanVolumeUp = scanF8;
constexpr uint8_t scanMute = scanF9;
constexpr uint8_t scanMusic = scanF10;
constexpr int volumeStep = 10;

bool used = false;
bool read = false;
PlayerSettings settings;
bool held[4] = {};

void GiveToSound() {
    SetSoundVolume(settings.volume);
    SetSoundMuted(settings.muted);
    SetMusicVolume(settings.musicVolume, settings.music);
}

// Why the file there could not be read, for as long as it stands: the game then plays with the
// defaults and never writes over it (a typo in one line, or a later game's file, would otherwise
// cost the player every other setting in it, music_volume among them, at the next key).
std::string unread;

void Read() {
    std::string text, why;
    bool missing = false;
    unread.clear();
    if (ReadSettingsText(&text, settingsMaxBytes, &missing, &why) &&
        ParseSettings(text.data(), text.size(), &settings, &why)) {
        return;
    }
    settings = PlayerSettings();
    if (!missing) {
        std::fprintf(stderr, "Settings in %s not read (%s); playing with the defaults\n", SettingsPlace().c_str(),
                     why.c_str());
        unread = why;
    }
}

// Kept at once; told when it cannot be (else the change itself is told).
void Keep(const std::string& change) {
    std::string why;
    if (used && !unread.empty()) {
        std::fprintf(stderr, "Settings not saved to %s: it could not be read (%s); mend or remove it\n",
                     SettingsPlace().c_str(), unread.c_str());
        HostShowNotice((change + "; settings not saved: the settings file could not be read").c_str());
        return;
    }
    if (used && !WriteSettingsText(FormatSettings(settings), &why)) {
        std::fprintf(stderr, "Settings not saved to %s: %s\n", SettingsPlace().c_str(), why.c_str());
        HostShowNotice((change + "; settings not saved: " + why).c_str());
        return;
    }
    HostShowNotice(change.c_str());
}

std::string VolumeText() {
    return "Volume " + std::to_string(settings.volume) + "%" + (settings.muted ? " (sound off)" : "");
}

void Act(uint8_t scanCode) {
    switch (scanCode) {
        case scanVolumeDown:
        case scanVolumeUp: {
            // A step starts from what is heard, BRINDLEMOOR_VOLUME's for this run included; the stepped
            // volume is the player's and kept. The other keys keep the file's volume, not the run's.
            const int heard = SoundVolume();
            if (scanCode == scanVolumeDown) {
                settings.volume = heard > volumeStep ? heard - volumeStep : 0;
            } else {
                settings.volume = heard < 100 - volumeStep ? heard + volumeStep : 100;
            }
            SetSoundVolume(settings.volume);
            Keep(VolumeText());
            break;
        }
        case scanMute:
            settings.muted = !settings.muted;
            SetSoundMuted(settings.muted);
            Keep(settings.muted ? "Sound off" : "Sound on");
            break;
        case scanMusic:
            settings.music = !settings.music;
            SetMusicVolume(settings.musicVolume, settings.music);
            Keep(settings.music ? "Music on" : "Music off");
            break;
        default: break;
    }
}

}  // namespace

void UsePlayerSettings() {
    used = true;
    read = false;
}

bool ApplyPlayerSettings() {
    if (used && !read) {
        read = true;
        Read();
    }
    GiveToSound();
    ReadVolumeFromEnvironment();
    return settings.fullScreen;
}

bool SettingsKey(uint16_t type, uint8_t scanCode) {
    if (scanCode < scanVolumeDown || scanCode > scanMusic) return false;
    bool& down = held[scanCode - scanVolumeDown];
    if (type == EVT_KEYDOWN && !down) Act(scanCode);
    down = type != EVT_KEYUP;
    return true;
}

void ReleaseSettingsKeys() {
    for (bool& down : held) down = false;
}

void FullScreenSettingChanged(bool fullScreen) {
    if (settings.fullScreen == fullScreen) return;
    settings.fullScreen = fullScreen;
    Keep(fullScreen ? "Full screen" : "Window");
}
