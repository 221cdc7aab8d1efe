// Recording: the file a play makes, its name when the wanted one is taken, and the key names a
// recording gives to what reaches the kit.
#include "platform/script_recorder.h"
#include "test_system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/script.h"

namespace {

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class Recording : public testing::Test {
protected:
    void SetUp() override {
        dir = MakeTemporaryFolder("bm-record");
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override {
        std::error_code error;
        std::filesystem::remove_all(dir, error);
    }
    std::string dir;
};

TEST_F(Recording, WritesEventsBetweenMergedTicksAndTheOutcome) {
    ScriptRecorder recorder;
    std::string used, error;
    ASSERT_TRUE(recorder.Create(dir + "/play.demo", "-novga", &used, &error)) << error;
    recorder.Event("down", "space");    // on the title
    for (int i = 0; i < 3; ++i) recorder.IterationBegins();
    recorder.Event("down", "left");
    recorder.Event("up", "left");
    recorder.IterationBegins();
    recorder.ScreenShown();             // the retry picture, in the fourth iteration
    recorder.Event("click", nullptr);
    recorder.Event("down", "space");
    recorder.IterationBegins();
    recorder.Close();
    recorder.Finish("tick 5 pos 1 2");
    const std::string text = ReadText(used);
    EXPECT_EQ(text,
              "# brindlemoor demo 1\n# game words: -novga\n"
              "down space\ntick 3\ndown left\nup left\ntick 1\nclick\ndown space\ntick 1\nclose\n"
              "# final tick 5 pos 1 2\n");
    std::vector<ScriptLine> lines;
    ScriptNotes notes;
    ASSERT_TRUE(ParseScript(text, used, &lines, &error, &notes)) << error;
    EXPECT_TRUE(notes.demo);
    EXPECT_EQ(notes.finalOutcome, "tick 5 pos 1 2");
}

// Keys hammered while a picture waits reach it one by one, but the replay tool counts every line
// since the last tick against the kit's queue: the recording starts the count again.
TEST_F(Recording, ManyEventsBetweenTicksStillMakeAScriptTheToolTakes) {
    ScriptRecorder recorder;
    std::string used, error;
    ASSERT_TRUE(recorder.Create(dir + "/keys.demo", "", &used, &error)) << error;
    for (int i = 0; i < 300; ++i) recorder.Event(i % 2 == 0 ? "down" : "up", "m");
    recorder.IterationBegins();
    recorder.Finish("tick 1");
    const std::string text = ReadText(used);
    std::vector<ScriptLine> lines;
    ASSERT_TRUE(ParseScript(text, used, &lines, &error)) << error;
    EXPECT_EQ(lines.size(), 302u);   // 300 events, an empty tick after the 256th, the one iteration
    EXPECT_EQ(lines[256].command, ScriptCommand::Tick);
    EXPECT_EQ(lines[256].count, 0u);
}

TEST_F(Recording, NeverWritesOverAFile) {
    struct Taken {
        const char* wanted;
        const char* second;
        const char* third;
    };
    std::filesystem::create_directory(dir + "/a.b");
    const Taken cases[] = {
        {"play.demo", "play-0001.demo", "play-0002.demo"},
        {"play", "play-0001", "play-0002"},
        {".demo", ".demo-0001", ".demo-0002"},
        {"a.b/run", "a.b/run-0001", "a.b/run-0002"},
    };
    for (const Taken& c : cases) {
        const std::string wanted = dir + "/" + c.wanted;
        std::ofstream(wanted, std::ios::binary) << "someone's file\n";
        for (const char* expected : {c.second, c.third}) {
            ScriptRecorder recorder;
            std::string used, error;
            ASSERT_TRUE(recorder.Create(wanted, "", &used, &error)) << error;
            EXPECT_EQ(used, dir + "/" + expected) << c.wanted;
        }
        EXPECT_EQ(ReadText(wanted), "someone's file\n") << c.wanted;
    }
    ScriptRecorder recorder;
    std::string used, error;
    EXPECT_FALSE(recorder.Create(dir + "/missing/play.demo", "", &used, &error));
    EXPECT_EQ(error, dir + "/missing/play.demo: cannot write the demo (No such file or directory)");
}

TEST(ScriptKeyName, EveryScriptKeyHasItsNameBackAndOtherKeysNone) {
    struct KeyName {
        const char* name;
        const char* recorded;
    };
    const KeyName keys[] = {
        {"space", "space"}, {"left", "left"},     {"kp4", "left"},     {"right", "right"},   {"kp6", "right"},
        {"lshift", "lshift"}, {"rshift", "rshift"}, {"escape", "escape"}, {"enter", "enter"}, {"m", "m"},
        {"M", "M"},         {"q", "q"},           {"a", "a"},          {"Z", "Z"},
    };
    for (const KeyName& k : keys) {
        ScriptKey key{0, 0};
        ASSERT_TRUE(FindScriptKey(k.name, &key)) << k.name;
        const char* name = ScriptKeyName(key.scanCode, key.ascii);
        ASSERT_NE(name, nullptr) << k.name;
        EXPECT_STREQ(name, k.recorded) << k.name;
    }
    struct Unnamed {
        const char* what;
        uint8_t scanCode;
        uint8_t ascii;
    };
    const Unnamed unnamed[] = {
        {"F12", scanF12, 0},
        {"the a key typing q", LetterScanCode('a'), 'q'},
        {"digit 1", scanOne, '1'},
        {"Tab", scanTab, 9},
        {"Control", scanControl, 0},
        {"nothing", 0, 0},
    };
    for (const Unnamed& u : unnamed) EXPECT_EQ(ScriptKeyName(u.scanCode, u.ascii), nullptr) << u.what;
}

}  // namespace
