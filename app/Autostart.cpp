/*
 * Writes or removes the desktop entry that starts the program at login. Enable makes the folder,
 * fills a temporary file beside the entry and renames it into place; Disable unlinks the entry.
 * Both work out the path from the environment on each call, so they act on wherever it points at
 * that moment. Failures come back as false, with the path concerned and the system's reason in
 * `why`.
 */
#include "app/Autostart.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// "<what>: <the system's words for errno>".
wxString SystemSays(const wxString& what, int error) {
    return what + ": " + wxString::FromUTF8(std::strerror(error));
}

wxString HomeFolder() {
    // An empty or relative HOME is passed over for the password database.
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return wxString::FromUTF8(home);
    if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr)
        return wxString::FromUTF8(user->pw_dir);
    return wxString();
}

// Makes `folder` and the folders above it that are missing, for this user only.
bool MakeFolders(const std::string& folder, wxString& why) {
    // Each turn makes a longer prefix: "/home/ann/.config" gives "/home", "/home/ann", then the
    // whole path, once find returns npos. The search starts past the leading slash, so the root is
    // never asked for.
    for (std::size_t slash = 1; slash != std::string::npos;) {
        slash = folder.find('/', slash + 1);
        const std::string part = folder.substr(0, slash);
        // EEXIST also comes back for a plain file of that name, so the checks after the loop
        // decide whether the path is a folder.
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            why = SystemSays(wxString::FromUTF8(part), errno);
            return false;
        }
    }
    // stat follows links, so a link to a folder is accepted.
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0) {
        why = SystemSays(wxString::FromUTF8(folder), errno);
        return false;
    }
    if (!S_ISDIR(status.st_mode)) {
        why = SystemSays(wxString::FromUTF8(folder), ENOTDIR);
        return false;
    }
    return true;
}

bool WriteAll(int file, const std::string& text) {
    std::size_t done = 0;
    // write may take only part of the text; the next turn goes on from `done`.
    while (done < text.size()) {
        const ssize_t written = write(file, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        // Zero counts as a failure too, so the loop cannot spin without progress.
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

Autostart::Autostart(const wxString& program, const wxString& desktopId)
    : m_program(program), m_desktopId(desktopId) {}

wxString Autostart::Folder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const wxString base = config != nullptr && config[0] == '/' ? wxString::FromUTF8(config)
                                                                : HomeFolder() + "/.config";
    return base + "/autostart";
}

wxString Autostart::EntryPath() const {
    return Folder() + "/" + m_desktopId + ".desktop";
}

// An argument with any of the desktop's reserved characters goes in double quotes, with ", `, $
// and \ escaped inside them; a "%" is always doubled (it starts a field code). The entry's
// string rules then double every backslash once more.
wxString Autostart::ExecArgument(const wxString& path) {
    const wxString reserved = " \t\n\"'\\><~|&;$*?#()`";
    const wxString escaped = "\"`$\\";
    // An empty path needs its quotes, or the argument would vanish from the command.
    bool quote = path.empty();
    for (const wxUniChar c : path)
        quote = quote || reserved.Find(c) != wxNOT_FOUND;
    wxString argument;
    for (const wxUniChar c : path) {
        if (c == '%')
            argument << "%%";
        else if (quote && escaped.Find(c) != wxNOT_FOUND)
            argument << '\\' << c;
        else
            argument << c;
    }
    if (quote)
        argument = "\"" + argument + "\"";
    // Runs last, so that it also doubles the backslashes added above: a$b is first quoted as
    // "a\$b" and ends as "a\\$b", and one backslash in the path ends as four.
    argument.Replace("\\", "\\\\");
    return argument;
}

wxString Autostart::EntryText() const {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Brenvik Control Panel\n"
           "Comment=Keeps shaping the pedals while the window is closed\n"
           "Exec=" +
           ExecArgument(m_program) +
           " --background\n"
           "Icon=" +
           m_desktopId +
           "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool Autostart::Enable(wxString& why) {
    const std::string folder = Folder().utf8_string();
    if (!MakeFolders(folder, why))
        return false;
    const std::string entry = EntryPath().utf8_string();
    // In the entry's own folder, so that the rename replaces the entry in one step; a link where
    // the entry goes is replaced, never followed.
    std::string temporary = folder + "/." + m_desktopId.utf8_string() + ".XXXXXX";
    // mkstemp writes the name it chose over the X's, so `temporary` names the real file from here
    // on.
    const int file = mkstemp(temporary.data());
    if (file < 0) {
        why = SystemSays(wxString::FromUTF8(folder), errno);
        return false;
    }
    // mkstemp makes the file for its owner alone, hence the fchmod. The fsync puts the text on
    // disk before the rename can make it the entry.
    bool written =
        WriteAll(file, EntryText().utf8_string()) && fchmod(file, 0644) == 0 && fsync(file) == 0;
    // Saved at once, since close and unlink below may change errno.
    int error = errno;
    // close can report a late write error; an earlier failure keeps its own error.
    if (close(file) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && std::rename(temporary.c_str(), entry.c_str()) == 0)
        return true;
    if (written)
        error = errno;
    unlink(temporary.c_str());
    why = SystemSays(wxString::FromUTF8(entry), error);
    return false;
}

bool Autostart::Disable(wxString& why) {
    const std::string entry = EntryPath().utf8_string();
    // An entry that is already gone counts as disabled, so a second call succeeds too.
    if (unlink(entry.c_str()) == 0 || errno == ENOENT)
        return true;
    why = SystemSays(wxString::FromUTF8(entry), errno);
    return false;
}
