/*
 * Serialises writes to a stdio stream with a mutex. Fail expects its caller to hold it, since the
 * mutex is not recursive. Once Close clears the file, lines are dropped without counting as a
 * failure.
 */
#include "trace/trace_output.h"

#include <cerrno>
#include <cstring>

void TraceOutput::Fail(int error) {
    // Zero means no failure, so an unset errno is stored as EIO.
    if (failure == 0) failure = error != 0 ? error : EIO;
}

bool TraceOutput::Line(const std::string& line) {
    std::lock_guard<std::mutex> hold(lock);
    if (failure != 0 || file == nullptr) return failure == 0;
    if (std::fwrite(line.data(), 1, line.size(), file) != line.size() || std::fputc('\n', file) == EOF) Fail(errno);
    return failure == 0;
}

bool TraceOutput::Flush() {
    std::lock_guard<std::mutex> hold(lock);
    if (failure == 0 && file != nullptr && std::fflush(file) != 0) Fail(errno);
    return failure == 0;
}

bool TraceOutput::Close() {
    std::lock_guard<std::mutex> hold(lock);
    if (file == nullptr) return failure == 0;
    if (std::fflush(file) != 0) Fail(errno);
    // Catches errors from writes that bypassed Line, such as a printf to stdout.
    if (std::ferror(file) != 0) Fail(errno);
    if (file != stdout && file != stderr && std::fclose(file) != 0) Fail(errno);
    file = nullptr;
    return failure == 0;
}

bool TraceOutput::Failed() {
    std::lock_guard<std::mutex> hold(lock);
    return failure != 0;
}

std::string TraceOutput::Error() {
    std::lock_guard<std::mutex> hold(lock);
    return failure == 0 ? std::string() : name + ": " + std::strerror(failure);
}
