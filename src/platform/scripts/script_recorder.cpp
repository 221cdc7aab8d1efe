/*
 * Turns calls from a running game into script text. Iterations are only counted in ticksPending,
 * and WriteTicks turns the count into tick lines just before anything that must come after them:
 * an event, a close, a flush or the final line. Create opens the file and clears the last
 * recording's outcome and failure; Finish commits it and Discard drops it. The public calls share
 * one recursive lock, since several of them call each other while holding it.
 */
#include "platform/scripts/script_recorder.h"

#include <cerrno>
#include <cstring>

#include "platform/host/host.h"
#include "platform/os/os.h"

// The number goes between stem and extension: "a/play.demo" with 12 becomes "a/play-0012.demo". A
// last dot that belongs to a folder, as in "a.b/play", lies before the name and is not taken for
// an extension.
std::string NumberedName(const std::string& path, int number) {
    if (number == 0) return path;
    const size_t nameStart = FileNameStart(path);
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || dot <= nameStart) dot = path.size();
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "-%04d", number);
    std::string stem = path.substr(nameStart, dot - nameStart);
    const std::string extension = path.substr(dot);
    const size_t kept = std::strlen(suffix) + extension.size();
    const size_t room = kept < longestFileName ? longestFileName - kept : 0;
    if (stem.size() > room) {
        // Steps back from a UTF-8 continuation byte to the start of its character, which is then
        // dropped whole. With room 5 and a six-byte stem whose last character fills bytes 4 and 5,
        // cut moves from 5 to 4.
        size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) --cut;  // inside a character
        stem.resize(cut);
    }
    return path.substr(0, nameStart) + stem + suffix + extension;
}

bool ScriptRecorder::Create(const std::string& wanted, const std::string& gameWords, std::string* usedPath,
                            std::string* error) {
    std::lock_guard<std::recursive_mutex> hold(lock);
    // A line break would make the rest of the words a line of the script.
    if (gameWords.find_first_of("\r\n") != std::string::npos) {
        if (error != nullptr) *error = "a game word holds a line break (" + QuotedWord(gameWords) + ")";
        return false;
    }
    if (!file.OpenNew(wanted, NumberedName, 0, maxNumberedNames)) {
        if (error != nullptr) {
            *error = (file.Path().empty() ? wanted : file.Path()) + ": cannot write the demo (" + file.Error() + ")";
        }
        return false;
    }
    path = file.Path();
    if (usedPath != nullptr) *usedPath = path;
    // This must be cleared before the header is written: Fail keeps an older reason and would
    // ignore a new one.
    failure.clear();
    outcome.clear();
    outcomeNoted = false;
    iterationOpen = false;
    std::string header = std::string(demoHeader) + "\n# game words:" + (gameWords.empty() ? "" : " ") + gameWords +
                         "\n";
    Write(header.c_str());
    // Output is buffered, so a full disk may show only here; flushing now lets Create report it
    // before play starts.
    Flush();
    if (!failure.empty()) {
        if (error != nullptr) *error = Error();
        return false;
    }
    return true;
}

bool ScriptRecorder::IsOpen() {
    std::lock_guard<std::recursive_mutex> hold(lock);
    return file.IsOpen();
}

// The first failed write ends the recording: what is in the file is not the play, so it goes.
void ScriptRecorder::Fail(const std::string& why) {
    // Only the first reason is kept, as later failures merely follow from it.
    if (!failure.empty()) return;
    failure = why;
    file.Abandon();
}

void ScriptRecorder::Write(const char* text) {
    if (!file.IsOpen()) return;
    if (std::fputs(text, file.File()) == EOF) Fail(ErrorText(errno != 0 ? errno : EIO));
}

// Splits the pending count: with largestTick 1000, 2500 iterations become ticks of 1000, 1000 and
// 500. With nothing pending it returns early and leaves eventsSinceTick alone, because no tick
// line separates the events.
void ScriptRecorder::WriteTicks() {
    if (ticksPending == 0) return;
    // A tick line holds at most largestTick iterations.
    while (ticksPending > 0) {
        uint64_t run = ticksPending > largestTick ? largestTick : ticksPending;
        Write(("tick " + std::to_string(run) + "\n").c_str());
        ticksPending -= run;
    }
    eventsSinceTick = 0;
}

void ScriptRecorder::Flush() {
    if (file.IsOpen() && std::fflush(file.File()) != 0) Fail(ErrorText(errno != 0 ? errno : EIO));
    lastFlush = std::chrono::steady_clock::now();
}

void ScriptRecorder::Event(const char* command, const char* key) {
    std::lock_guard<std::recursive_mutex> hold(lock);
    if (!file.IsOpen()) return;
    // The iterations counted so far ran before this event, so their tick line has to precede it.
    WriteTicks();
    // Events delivered one by one to a waiting screen never crowd the queue, but the replay tool
    // counts every line since the last tick: an empty tick starts the count again.
    if (eventsSinceTick == uint32_t(hostEventCapacity)) {
        Write("tick 0\n");
        eventsSinceTick = 0;
    }
    Write((std::string(command) + (key != nullptr ? std::string(" ") + key : std::string()) + "\n").c_str());
    ++eventsSinceTick;
}

void ScriptRecorder::Close() {
    std::lock_guard<std::recursive_mutex> hold(lock);
    if (!file.IsOpen()) return;
    WriteTicks();
    Write("close\n");
    Flush();
}

void ScriptRecorder::IterationBegins() {
    std::lock_guard<std::recursive_mutex> hold(lock);
    // Counted at the start, so that a screen waiting inside this iteration has its tick line
    // written before the events it receives.
    ++ticksPending;
    iterationOpen = true;
}

void ScriptRecorder::IterationEnds() {
    std::lock_guard<std::recursive_mutex> hold(lock);
    if (!file.IsOpen()) return;
    // Within the second the count stays pending, which lets neighbouring iterations merge into one
    // tick line.
    if (std::chrono::steady_clock::now() - lastFlush < std::chrono::seconds(1)) return;
    WriteTicks();
    Flush();
}

void ScriptRecorder::ScreenShown() {
    std::lock_guard<std::recursive_mutex> hold(lock);
    if (!file.IsOpen()) return;
    WriteTicks();
    Flush();
}

void ScriptRecorder::NoteOutcome(const std::string& finalOutcome) {
    std::lock_guard<std::recursive_mutex> hold(lock);
    outcome = finalOutcome;
    outcomeNoted = true;
    // This, and not IterationEnds, closes the iteration for FinishBetweenIterations, so the
    // outcome on record always belongs to the last iteration counted.
    iterationOpen = false;
}

bool ScriptRecorder::FinishBetweenIterations(bool* saved) {
    std::lock_guard<std::recursive_mutex> hold(lock);
    // The test and the finish happen under one hold of the lock, so the game's thread cannot begin
    // an iteration between them. On false, *saved is left untouched.
    if (iterationOpen) return false;
    *saved = FinishAsItStands();
    return true;
}

bool ScriptRecorder::FinishAsItStands() {
    std::lock_guard<std::recursive_mutex> hold(lock);
    // Stopped on the title, before any iteration: a demo of nothing is not kept.
    if (!outcomeNoted) {
        Discard();
        return true;
    }
    return Finish(outcome);
}

bool ScriptRecorder::Finish() {
    std::lock_guard<std::recursive_mutex> hold(lock);
    return Finish(outcome);
}

bool ScriptRecorder::Finish(const std::string& finalOutcome) {
    std::lock_guard<std::recursive_mutex> hold(lock);
    // A second call writes nothing and repeats the earlier result; a discarded recording without a
    // failure also counts as success.
    if (!file.IsOpen()) return failure.empty();
    WriteTicks();
    Write((std::string(demoFinalPrefix) + finalOutcome + "\n").c_str());
    // Either write above may have failed and abandoned the file, hence the second look at IsOpen
    // before the commit.
    if (file.IsOpen() && !file.Commit()) Fail(file.Error());
    path = file.Path();
    return failure.empty();
}

void ScriptRecorder::Discard() {
    std::lock_guard<std::recursive_mutex> hold(lock);
    file.Abandon();
}

std::string ScriptRecorder::Path() {
    std::lock_guard<std::recursive_mutex> hold(lock);
    return path;
}

bool ScriptRecorder::Failed() {
    std::lock_guard<std::recursive_mutex> hold(lock);
    return !failure.empty();
}

std::string ScriptRecorder::Error() {
    std::lock_guard<std::recursive_mutex> hold(lock);
    return failure.empty() ? std::string() : "demo not saved: " + path + ": " + failure;
}
