// The player's settings: their text read and written, the file kept whole or not at all (never
// through a link, never half written, never a failed start when it is damaged), and the host's
// keys that change them, on a fake device.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/contract/keys.h"
#include "platform/files/settings_file.h"
#include "platform/host/device.h"
#include "platform/host/host.h"
#include "platform/host/player_settings.h"
#include "platform/host/sound_output.h"
#include "platform/os/settings_store.h"
#include "test_system.h"

namespace fs = std::filesystem;

namespace {

void WriteFile(const std::string& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

// --- The text -------------------------------------------------------------------------------

TEST(SettingsText, ReadsWhatItWritesAndRefusesWhatItCannotTake) {
    PlayerSettings changed;
    changed.volume = 30;
    changed.muted = true;
    changed.music = false;
    changed.musicVolume = 0;
    changed.fullScreen = true;
    PlayerSettings read;
    std::string why;
    const std::string text = FormatSettings(changed);
    ASSERT_TRUE(ParseSettings(text.data(), text.size(), &read, &why)) << why;
    EXPECT_TRUE(read == changed);

    const struct {
        const char* text;
        bool ok;
        int volume;
        const char* why;
    } cases[] = {
        {"# brindlemoor settings 1\n", true, 100, ""},
        {"# brindlemoor settings 1\r\nvolume 40\r\n", true, 40, ""},
        {"# brindlemoor settings 1\n# a note\n\nvolume 0\n", true, 0, ""},
        {"# brindlemoor settings 1\nvolume 40\nlater_setting whatever\n", true, 40, ""},
        {"", false, 0, "empty"},
        {"volume 40\n", false, 0, "line 1: not the game's settings (no \"# brindlemoor settings 1\")"},
        {"# brindlemoor settings 1\nvolume 101\n", false, 0, "line 2: \"volume 101\" is not a value it takes"},
        {"# brindlemoor settings 1\nvolume 4x\n", false, 0, "line 2: \"volume 4x\" is not a value it takes"},
        {"# brindlemoor settings 1\nmute yes\n", false, 0, "line 2: \"mute yes\" is not a value it takes"},
        {"# brindlemoor settings 1\nvolume\n", false, 0, "line 2: \"volume\" is not a value it takes"},
        {"# brindlemoor settings 1\n\x1b[2J 1\n", false, 0, "line 2: \"?[2J 1\" is not a setting"},
        {"# brindlemoor settings 1\n volume 40\n", false, 0, "line 2: \" volume 40\" is not a setting"},
    };
    for (const auto& c : cases) {
        PlayerSettings s;
        s.volume = -1;
        std::string reason;
        EXPECT_EQ(ParseSettings(c.text, std::string(c.text).size(), &s, &reason), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(reason, c.why) << '"' << c.text << '"';
        EXPECT_EQ(s.volume, c.ok ? c.volume : -1) << '"' << c.text << '"';
    }
    const std::string huge = "# brindlemoor settings 1\n" + std::string(settingsMaxBytes, '#');
    EXPECT_FALSE(ParseSettings(huge.data(), huge.size(), &read, &why));
}

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)

// --- The file -------------------------------------------------------------------------------

class SettingsFile : public testing::Test {
protected:
    void SetUp() override {
        config = MakeTemporaryFolder("bm-settings-");
        SetEnvironment("XDG_CONFIG_HOME", config.c_str());
        path = config + "/brindlemoor/settings";
    }
    void TearDown() override {
        SetEnvironment("XDG_CONFIG_HOME", nullptr);
        fs::remove_all(config);
    }
    std::string config, path;
};

// Written whole: the file holds exactly the text, and nothing else is left in its folder.
TEST_F(SettingsFile, IsWrittenWholeAndReadBack) {
    std::string why, text;
    bool missing = false;
    EXPECT_FALSE(ReadSettingsText(&text, settingsMaxBytes, &missing, &why));
    EXPECT_TRUE(missing);
    ASSERT_TRUE(WriteSettingsText("# brindlemoor settings 1\nvolume 20\n", &why)) << why;
    ASSERT_TRUE(WriteSettingsText("# brindlemoor settings 1\nvolume 30\n", &why)) << why;
    EXPECT_EQ(ReadWholeFile(path), "# brindlemoor settings 1\nvolume 30\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(config + "/brindlemoor"), fs::directory_iterator()), 1);
    ASSERT_TRUE(ReadSettingsText(&text, settingsMaxBytes, &missing, &why)) << why;
    EXPECT_EQ(text, "# brindlemoor settings 1\nvolume 30\n");
}

// A folder that cannot be made (a file where it should be) and a link in the file's place: nothing
// written, nothing written through, and the reason given.
TEST_F(SettingsFile, NeitherAnUnwritableFolderNorALinkIsWrittenThrough) {
    std::string why;
    WriteFile(config + "/brindlemoor", "a file, not a folder\n");
    EXPECT_FALSE(WriteSettingsText("# brindlemoor settings 1\n", &why));
    EXPECT_EQ(why, "cannot make " + config + "/brindlemoor");
    EXPECT_EQ(ReadWholeFile(config + "/brindlemoor"), "a file, not a folder\n");

    fs::remove(config + "/brindlemoor");
    fs::create_directory(config + "/brindlemoor");
    WriteFile(config + "/elsewhere", "the player's own file\n");
    fs::create_symlink(config + "/elsewhere", path);
    EXPECT_FALSE(WriteSettingsText("# brindlemoor settings 1\n", &why));
    EXPECT_EQ(why, "a symbolic link, which is never written through");
    EXPECT_EQ(ReadWholeFile(config + "/elsewhere"), "the player's own file\n");
    EXPECT_TRUE(fs::is_symlink(path));
}

// Two games at once, each keeping its own settings over and over: whenever it is read the file is
// one of theirs, whole.
TEST_F(SettingsFile, TwoGamesAtOnceNeverLeaveItHalfWritten) {
    PlayerSettings a, b;
    a.volume = 10;
    b.volume = 90;
    b.music = false;
    const std::string textA = FormatSettings(a), textB = FormatSettings(b);
    std::string why;
    ASSERT_TRUE(WriteSettingsText(textA, &why)) << why;
    bool failed = false;
    auto keep = [&](const std::string& text) {
        std::string reason;
        for (int i = 0; i < 300; ++i) failed = !WriteSettingsText(text, &reason) || failed;
    };
    std::thread first(keep, textA), second(keep, textB);
    for (int i = 0; i < 300; ++i) {
        const std::string now = ReadWholeFile(path);
        ASSERT_TRUE(now == textA || now == textB) << "read: " << now;
    }
    first.join();
    second.join();
    EXPECT_FALSE(failed);
    EXPECT_EQ(std::distance(fs::directory_iterator(config + "/brindlemoor"), fs::directory_iterator()), 1);
}

// --- The keys, on a fake device -------------------------------------------------------------

std::string notices;
bool FakeOpen(const char*, int, int, bool) { return true; }
int64_t fakeNow = 0;
int64_t FakeNow() { return fakeNow; }
void FakeSleepUntil(int64_t when) { fakeNow = when > fakeNow ? when : fakeNow; }
bool fullScreenNow = false;
bool FakeFullScreen(bool on) {
    fullScreenNow = on;
    return true;
}
void FakeNotice(const char* text) {
    if (text != nullptr) notices += std::string(text) + "\n";
}
const Device fakeDevice = {.name = "fake",
                           .open = FakeOpen,
                           .now = FakeNow,
                           .sleepUntil = FakeSleepUntil,
                           .setFullScreen = FakeFullScreen,
                           .showNotice = FakeNotice};

class SettingsKeys : public SettingsFile {
protected:
    void SetUp() override {
        SettingsFile::SetUp();
        UseDevice(&fakeDevice);
        UseScriptRun(nullptr);
        notices.clear();
        fullScreenNow = false;
    }
    void TearDown() override {
        HostCloseWindow();
        UseDevice(nullptr);
        SettingsFile::TearDown();
    }
    static void Press(uint8_t scanCode) {
        HostKey(EVT_KEYDOWN, scanCode, 0, false);
        HostKey(EVT_KEYREPEAT, scanCode, 0, false);
        HostKey(EVT_KEYUP, scanCode, 0, false);
    }
};

// Each change is told in the title, kept at once, and read back by the next game; the keys never
// reach the game.
TEST_F(SettingsKeys, EachChangeIsToldKeptAndReadByTheNextGame) {
    UsePlayerSettings();
    ASSERT_TRUE(HostOpenWindow("Brindlemoor", 640, 480));
    EXPECT_EQ(SoundVolume(), 100);
    Press(scanF1 + 6);  // F7: down
    Press(scanF1 + 6);
    Press(scanF1 + 7);                            // F8: up
    Press(scanF1 + 8);                            // F9: the sound off
    Press(scanF1 + 9);                            // F10: the music off
    HostKey(EVT_KEYDOWN, scanEnter, '\r', true);  // Alt+Enter: full screen
    HostKey(EVT_KEYUP, scanEnter, '\r', true);
    EXPECT_EQ(notices, "Volume 90%\nVolume 80%\nVolume 90%\nSound off\nMusic off\nFull screen\n");
    EXPECT_TRUE(SoundMuted());
    EXPECT_TRUE(HostBeginIteration());
    KeyEvent event;
    EXPECT_FALSE(HostTakeEvent(&event, EVT_EVERYTHING)) << "a setting's key reached the game";
    HostCloseWindow();

    PlayerSettings kept;
    std::string why;
    const std::string text = ReadWholeFile(path);
    ASSERT_TRUE(ParseSettings(text.data(), text.size(), &kept, &why)) << why << ": " << text;
    EXPECT_EQ(kept.volume, 90);
    EXPECT_TRUE(kept.muted);
    EXPECT_FALSE(kept.music);
    EXPECT_TRUE(kept.fullScreen);

    // The next game starts with them, in full screen.
    SetSoundMuted(false);
    fullScreenNow = false;
    UsePlayerSettings();
    ASSERT_TRUE(HostOpenWindow("Brindlemoor", 640, 480));
    EXPECT_EQ(SoundVolume(), 90);
    EXPECT_TRUE(SoundMuted());
    EXPECT_TRUE(fullScreenNow);
    // BRINDLEMOOR_VOLUME still has the last word for a run, and the file is left as it was.
    HostCloseWindow();
    SetEnvironment("BRINDLEMOOR_VOLUME", "25");
    UsePlayerSettings();
    ASSERT_TRUE(HostOpenWindow("Brindlemoor", 640, 480));
    EXPECT_EQ(SoundVolume(), 25);
    EXPECT_EQ(ReadWholeFile(path), text);
    // A key other than the volume's keeps the file's volume, not the run's; a volume step starts
    // from what is heard and is kept.
    Press(scanF1 + 9);  // F10: the music on again
    SetEnvironment("BRINDLEMOOR_VOLUME", nullptr);
    EXPECT_EQ(SoundVolume(), 25);
    std::string again = ReadWholeFile(path);
    ASSERT_TRUE(ParseSettings(again.data(), again.size(), &kept, &why)) << why << ": " << again;
    EXPECT_EQ(kept.volume, 90);
    EXPECT_TRUE(kept.music);
    Press(scanF1 + 7);  // F8: 25 heard, 35 kept
    again = ReadWholeFile(path);
    ASSERT_TRUE(ParseSettings(again.data(), again.size(), &kept, &why)) << why << ": " << again;
    EXPECT_EQ(kept.volume, 35);
}

// A damaged file is one line on stderr and the defaults, never a failed start, and is never
// written over (its other lines are the player's); a change that cannot be kept is told in the
// title and on stderr.
TEST_F(SettingsKeys, ADamagedFileIsTheDefaultsAndAFailedSaveIsTold) {
    fs::create_directory(config + "/brindlemoor");
    const std::string damaged = "# brindlemoor settings 1\nvolume loud\nmusic_volume 40\n";
    WriteFile(path, damaged);
    testing::internal::CaptureStderr();
    UsePlayerSettings();
    ASSERT_TRUE(HostOpenWindow("Brindlemoor", 640, 480));
    Press(scanF1 + 9);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Settings in " + path +
                  " not read (line 2: \"volume loud\" is not a value it takes); playing with the defaults\n"
                  "Settings not saved to " +
                  path +
                  ": it could not be read (line 2: \"volume loud\" is not a value it takes); mend or remove it\n");
    EXPECT_EQ(notices, "Music off; settings not saved: the settings file could not be read\n");
    EXPECT_EQ(SoundVolume(), 100);
    EXPECT_FALSE(SoundMuted());
    EXPECT_EQ(ReadWholeFile(path), damaged);
    HostCloseWindow();
    notices.clear();

    fs::remove(path);
    fs::create_directory(path);  // a folder where the file should be
    testing::internal::CaptureStderr();
    UsePlayerSettings();
    ASSERT_TRUE(HostOpenWindow("Brindlemoor", 640, 480));
    Press(scanF1 + 8);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Settings in " + path +
                  " not read (not a regular file); playing with the defaults\n"
                  "Settings not saved to " +
                  path + ": it could not be read (not a regular file); mend or remove it\n");
    EXPECT_EQ(notices, "Sound off; settings not saved: the settings file could not be read\n");
    EXPECT_TRUE(SoundMuted());
    SetSoundMuted(false);
    HostCloseWindow();
    notices.clear();

    fs::remove_all(config + "/brindlemoor");
    WriteFile(config + "/brindlemoor", "a file, not a folder\n");  // no file yet, and no folder for it
    testing::internal::CaptureStderr();
    UsePlayerSettings();
    ASSERT_TRUE(HostOpenWindow("Brindlemoor", 640, 480));
    Press(scanF1 + 8);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Settings not saved to " + path + ": cannot make " + config + "/brindlemoor\n");
    EXPECT_EQ(notices, "Sound off; settings not saved: cannot make " + config + "/brindlemoor\n");
    EXPECT_EQ(ReadWholeFile(config + "/brindlemoor"), "a file, not a folder\n");
    SetSoundMuted(false);
}

#endif

}  // namespace
