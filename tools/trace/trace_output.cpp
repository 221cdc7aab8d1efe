/*
 * Sends trace lines to a borrowed stream or to an owned WholeFile; the stream wins while it is
 * set. Each public method here takes the non-recursive lock once, so Output and Fail run with it
 * already held and must not lock again. A non-empty failure is the sticky error state, cleared
 * only by Create.
 */
#include "trace/trace_output.h"

#include <cerrno>

#include "platform/os/os.h"

// A stream call can fail with errno at 0; EIO then supplies the reason.
void TraceOutput::Fail(int error) { Fail(std::string(ErrorText(error != 0 ? error : EIO))); }

void TraceOutput::Fail(const std::string& why) {
    if (!failure.empty()) return;
    failure = why;
    file.Abandon();
}

bool TraceOutput::Create(const std::string& wanted, WholeFile::NameFor nameFor, int last, std::string* error) {
    std::lock_guard<std::mutex> hold(lock);
    stream = nullptr;
    failure.clear();
    if (file.OpenNew(wanted, nameFor, 0, last)) {
        name = file.Path();
        return true;
    }
    if (error != nullptr) {
        const std::string& where = file.Path().empty() ? wanted : file.Path();
        *error = where + ": cannot write the trace (" + file.Error() + ")";
    }
    return false;
}

bool TraceOutput::Line(const std::string& line) {
    std::lock_guard<std::mutex> hold(lock);
    std::FILE* out = Output();
    // With no output open the line is dropped and the result is still true.
    if (!failure.empty() || out == nullptr) return failure.empty();
    if (std::fwrite(line.data(), 1, line.size(), out) != line.size() || std::fputc('\n', out) == EOF) Fail(errno);
    return failure.empty();
}

bool TraceOutput::Flush() {
    std::lock_guard<std::mutex> hold(lock);
    std::FILE* out = Output();
    if (failure.empty() && out != nullptr && std::fflush(out) != 0) Fail(errno);
    return failure.empty();
}

bool TraceOutput::Close() {
    std::lock_guard<std::mutex> hold(lock);
    if (stream != nullptr) {
        if (std::fflush(stream) != 0) Fail(errno);
        // Catches an error flagged by an earlier write, which a successful fflush would not
        // report.
        if (std::ferror(stream) != 0) Fail(errno);
        std::clearerr(stream);
        // A second Close then skips the borrowed stream.
        stream = nullptr;
    } else if (file.IsOpen()) {
        if (!file.Commit()) Fail(file.Error());
        name = file.Path();
    }
    return failure.empty();
}

void TraceOutput::Discard() {
    std::lock_guard<std::mutex> hold(lock);
    file.Abandon();
}

bool TraceOutput::Failed() {
    std::lock_guard<std::mutex> hold(lock);
    return !failure.empty();
}

std::string TraceOutput::Error() {
    std::lock_guard<std::mutex> hold(lock);
    return failure.empty() ? std::string() : name + ": " + failure;
}
