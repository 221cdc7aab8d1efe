/*
 * Turns a live play into script text. Iterations are only counted in ticksPending, and the count
 * is written as tick lines just before the next event, close or outcome, or when the file is
 * brought up to date, so that everything stays in play order. The recorder's public calls take the
 * recursive lock, which lets one call another; the private helpers count on their caller to hold
 * it. A non-null file means that recording is under way: a failed write, Discard and Finish all
 * set it to null, and later writes then do nothing.
 */
#include "platform/scripts/script_recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host/host.h"
#include "platform/os/os.h"
#include "platform/scripts/script.h"

namespace {

constexpr int maxNumberedNames = 9999;

// NAME.ext -> NAME-0001.ext (number 0: NAME.ext itself); a dot that starts the file name is not an
// extension.
std::string NumberedName(const std::string& path, int number) {
    if (number == 0) return path;
    size_t slash = path.find_last_of('/');
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.find_last_of('.');
    // The dot must lie beyond the first character of the file name. In a.d/run the dot is at 1 and
    // the name starts at 4, so the suffix goes to the end: a.d/run-0001. In the same way .demo
    // gives .demo-0001.
    if (dot == std::string::npos || dot <= nameStart) dot = path.size();
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "-%04d", number);
    return path.substr(0, dot) + suffix + path.substr(dot);
}

}  // namespace

std::FILE* CreateNumberedFile(const std::string& wanted, const char* what, std::string* usedPath, std::string* error) {
    std::string candidate;
    // Binary: a demo is the same bytes on every system.
    int fd = OpenFirstFreeName(NumberedName, wanted, 0, maxNumberedNames, &candidate);
    // Number 0 is wanted itself, so EEXIST here means that it and all its numbered forms exist.
    // Any other error goes on to the message below.
    if (fd < 0 && errno == EEXIST) {
        if (error != nullptr) *error = wanted + ": every name up to " + NumberedName(wanted, maxNumberedNames) + " is taken";
        return nullptr;
    }
    std::FILE* file = fd < 0 ? nullptr : fdopen(fd, "wb");
    if (file == nullptr) {
        // close and RemoveFile may change errno, so the reason is saved first. With a valid fd the
        // empty file already exists and has to go.
        int why = errno;
        if (fd >= 0) {
            close(fd);
            RemoveFile(candidate);
        }
        if (error != nullptr) *error = candidate + ": cannot write the " + what + " (" + std::strerror(why) + ")";
        return nullptr;
    }
    if (usedPath != nullptr) *usedPath = candidate;
    return file;
}

// Without Finish or Discard the file is closed but stays, with no final line and without the
// iterations still pending.
ScriptRecorder::~ScriptRecorder() {
    if (file != nullptr) std::fclose(file);
}

bool ScriptRecorder::Create(const std::string& wanted, const std::string& gameWords, std::string* usedPath,
                            std::string* error) {
    std::lock_guard<std::recursive_mutex> hold(lock);
    // A line break would make the rest of the words a line of the script.
    if (gameWords.find_first_of("\r\n") != std::string::npos) {
        if (error != nullptr) *error = "a game word holds a line break (" + QuotedWord(gameWords) + ")";
        return false;
    }
    std::string used;
    file = CreateNumberedFile(wanted, "demo", &used, error);
    if (file == nullptr) return false;
    path = used;
    if (usedPath != nullptr) *usedPath = used;
    failure = 0;
    outcome.clear();
    outcomeNoted = false;
    iterationOpen = false;
    std::string header = std::string(demoHeader) + "\n# game words:" + (gameWords.empty() ? "" : " ") + gameWords + "\n";
    Write(header.c_str());
    // Flushing the header at once shows a full disk before play begins. Fail has then already
    // removed the file, while path is kept for the message.
    Flush();
    if (failure != 0) {
        if (error != nullptr) *error = Error();
        return false;
    }
    return true;
}

bool ScriptRecorder::IsOpen() {
    std::lock_guard<std::recursive_mutex> hold(lock);
    return file != nullptr;
}

// The first failed write ends the recording: what is in the file is not the play, so it goes.
void ScriptRecorder::Fail(int error) {
    if (failure != 0) return;
    // 0 stands for no failure in this class, so a failed call that left errno at 0 is noted as
    // EIO.
    failure = error != 0 ? error : EIO;
    if (file != nullptr) {
        std::fclose(file);
        file = nullptr;
        RemoveFile(path);
    }
}

void ScriptRecorder::Write(const char* text) {
    if (file == nullptr) return;
    if (std::fputs(text, file) == EOF) Fail(errno);
}

// With twice maxTickCount plus 5 iterations pending, three lines come out, the last one tick 5.
// With none pending the event count must run on, as no tick line separates the events.
void ScriptRecorder::WriteTicks() {
    if (ticksPending == 0) return;
    // A tick line holds at most maxTickCount iterations.
    while (ticksPending > 0) {
        uint64_t run = ticksPending > maxTickCount ? maxTickCount : ticksPending;
        Write(("tick " + std::to_string(run) + "\n").c_str());
        ticksPending -= run;
    }
    eventsSinceTick = 0;
}

void ScriptRecorder::Flush() {
    if (file != nullptr && std::fflush(file) != 0) Fail(errno);
    lastFlush = std::chrono::steady_clock::now();
}

void ScriptRecorder::Event(const char* command, const char* key) {
    std::lock_guard<std::recursive_mutex> hold(lock);
    if (file == nullptr) return;
    // Iterations begun before this event must stand above it, or a replay would deliver it too
    // early.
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
    if (file == nullptr) return;
    WriteTicks();
    Write("close\n");
    Flush();
}

void ScriptRecorder::IterationBegins() {
    std::lock_guard<std::recursive_mutex> hold(lock);
    // Counted at the start, so that when a screen inside the iteration waits for a key, the tick
    // line comes before that key.
    ++ticksPending;
    iterationOpen = true;
}

// iterationOpen stays true here. NoteOutcome clears it, so that FinishOnStop does not settle for
// the outcome of the iteration before.
void ScriptRecorder::IterationEnds() {
    std::lock_guard<std::recursive_mutex> hold(lock);
    if (file == nullptr) return;
    // Ticks left pending merge with later ones: a second without events at 60 iterations a second
    // becomes about one tick 60 line.
    if (std::chrono::steady_clock::now() - lastFlush < std::chrono::seconds(1)) return;
    WriteTicks();
    Flush();
}

void ScriptRecorder::ScreenShown() {
    std::lock_guard<std::recursive_mutex> hold(lock);
    if (file == nullptr) return;
    WriteTicks();
    Flush();
}

void ScriptRecorder::NoteOutcome(const std::string& finalOutcome) {
    std::lock_guard<std::recursive_mutex> hold(lock);
    outcome = finalOutcome;
    outcomeNoted = true;
    iterationOpen = false;
    iterationEnded.notify_all();
}

bool ScriptRecorder::FinishOnStop(std::chrono::milliseconds patience) {
    std::unique_lock<std::recursive_mutex> hold(lock);
    // The wait gives up one level of the lock, so no caller may hold it already: the game's thread
    // could not enter NoteOutcome to end the wait. When patience runs out, the last outcome noted
    // is used.
    iterationEnded.wait_for(hold, patience, [this] { return !iterationOpen; });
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
    // A second call repeats the first one's answer: true once finished, false after a failure.
    if (file == nullptr) return failure == 0;
    WriteTicks();
    Write((std::string(demoFinalPrefix) + finalOutcome + "\n").c_str());
    Flush();
    // The flush may have failed and closed the file, hence the second test. fclose can still
    // report an error, and the stream is gone even then, so file is cleared first and never closed
    // twice.
    if (file != nullptr) {
        std::FILE* closing = file;
        file = nullptr;
        if (std::fclose(closing) != 0) {
            file = nullptr;
            failure = errno != 0 ? errno : EIO;
            RemoveFile(path);
        }
    }
    return failure == 0;
}

// failure stays 0, so a discarded demo does not count as a failed one.
void ScriptRecorder::Discard() {
    std::lock_guard<std::recursive_mutex> hold(lock);
    if (file == nullptr) return;
    std::fclose(file);
    file = nullptr;
    RemoveFile(path);
}

bool ScriptRecorder::Failed() {
    std::lock_guard<std::recursive_mutex> hold(lock);
    return failure != 0;
}

std::string ScriptRecorder::Error() {
    std::lock_guard<std::recursive_mutex> hold(lock);
    return failure == 0 ? std::string() : "demo not saved: " + path + ": " + std::strerror(failure);
}

uint32_t ScriptRecorder::EventsSinceTick() {
    std::lock_guard<std::recursive_mutex> hold(lock);
    return eventsSinceTick;
}
