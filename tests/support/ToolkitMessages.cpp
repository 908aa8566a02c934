/*
 * Records GLib's warnings, criticals and errors while still letting them print. The installed
 * writer adds each one to a list kept for the whole process, and the query and clear functions
 * work on that list under the same mutex, since GLib may log from other threads.
 */
#include "support/ToolkitMessages.h"

#include <glib.h>

#include <cstring>
#include <mutex>

namespace {

std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}

std::vector<std::string>& Recorded() {
    static std::vector<std::string> recorded;
    return recorded;
}

GLogWriterOutput RecordAndPrint(GLogLevelFlags level, const GLogField* fields, gsize count,
                                gpointer data) {
    // The level is a set of flags, so it is tested by mask; messages of other levels are printed
    // without being recorded.
    if ((level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) != 0) {
        std::string domain = "(none)";
        std::string message;
        // A structured log entry is an array of key and value fields in no fixed order, so the
        // domain and text are picked out by key.
        for (gsize i = 0; i < count; ++i) {
            const auto* value = static_cast<const char*>(fields[i].value);
            if (value == nullptr)
                continue;
            // A length of -1 marks text that ends with a NUL.
            const std::string text =
                fields[i].length < 0
                    ? std::string(value)
                    : std::string(value, static_cast<std::size_t>(fields[i].length));
            if (std::strcmp(fields[i].key, "GLIB_DOMAIN") == 0)
                domain = text;
            else if (std::strcmp(fields[i].key, "MESSAGE") == 0)
                message = text;
        }
        std::lock_guard<std::mutex> guard(Lock());
        Recorded().push_back(domain + ": " + message);
    }
    return g_log_writer_default(level, fields, count, data);
}

} // namespace

void RecordToolkitMessages() {
    g_log_set_writer_func(RecordAndPrint, nullptr, nullptr);
}

std::vector<std::string> ToolkitWarnings() {
    std::lock_guard<std::mutex> guard(Lock());
    // Returns a copy made under the lock, so the caller can read it while more messages arrive.
    return Recorded();
}

void ClearToolkitMessages() {
    std::lock_guard<std::mutex> guard(Lock());
    Recorded().clear();
}
