// Reads the running program's windows from outside, as a person's tools would: run under Wine
// beside the program, it finds the main window by its title and reports its controls. Clicks
// and keys come from the X server (xdotool); this program only reads and says where to click.
//
//   window-driver wait SECONDS       waits for the main window; fails when none shows in time
//   window-driver controls           one line per control of the program's visible windows:
//                                    <window>|<class>|<visible 0/1>|<position>|<check>|<text>
//                                    (position: a slider's; check: a check box's; else -;
//                                    a list's text: its rows, joined by " / ")
//   window-driver where TEXT [ROW]   the screen point "x y" at the middle of the visible control
//                                    showing TEXT; with ROW, the one on the same line as the
//                                    visible label ROW
// Exits 0 on success, 1 when what was asked for is not there, 2 on a wrong command line.
#include <windows.h>

#include <commctrl.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

const wchar_t kTitlePrefix[] = L"Brenvik Control Panel v";

struct Control {
    HWND window;
    HWND top;
    std::wstring className;
    std::wstring text;
    bool visible;
    RECT rect;
};

std::wstring textOf(HWND window) {
    // WM_GETTEXT is carried across processes by the system; GetWindowText is not, for controls.
    wchar_t buffer[1024] = {};
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer),
                             SMTO_ABORTIFHUNG, 2000, &copied))
        return L"";
    return buffer;
}

std::wstring classOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

std::string utf8(const std::wstring& text) {
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string converted(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &converted[0], size, nullptr, nullptr);
    converted.resize(converted.find('\0'));
    for (char& c : converted)
        if (c == '\n' || c == '\r' || c == '|')
            c = ' ';
    return converted;
}

std::wstring wide(const char* text) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring converted(static_cast<std::size_t>(size > 0 ? size : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, &converted[0], size);
    converted.resize(converted.find(L'\0'));
    return converted;
}

// The first column of every row of another process's list view, joined by " / ". The row's text
// is asked for into memory of that process (the system carries no pointer of this one there),
// then read back.
std::wstring listItemsOf(HWND list) {
    struct Remote {
        LVITEMW item;
        wchar_t text[1024];
    };
    DWORD processId = 0;
    GetWindowThreadProcessId(list, &processId);
    HANDLE process =
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
    if (process == nullptr)
        return L"";
    void* remote = VirtualAllocEx(process, nullptr, sizeof(Remote), MEM_COMMIT, PAGE_READWRITE);
    std::wstring items;
    const LRESULT count = remote != nullptr ? SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) : 0;
    for (LRESULT row = 0; row < count; ++row) {
        Remote local{};
        local.item.mask = LVIF_TEXT;
        local.item.pszText =
            reinterpret_cast<wchar_t*>(static_cast<char*>(remote) + offsetof(Remote, text));
        local.item.cchTextMax = 1024;
        if (!WriteProcessMemory(process, remote, &local, sizeof(local), nullptr))
            break;
        SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(remote));
        if (!ReadProcessMemory(process, remote, &local, sizeof(local), nullptr))
            break;
        local.text[1023] = L'\0';
        items += (row > 0 ? L" / " : L"") + std::wstring(local.text);
    }
    if (remote != nullptr)
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return items;
}

HWND findMainWindow() {
    HWND found = nullptr;
    EnumWindows(
        [](HWND window, LPARAM out) -> BOOL {
            const std::wstring title = textOf(window);
            if (IsWindowVisible(window) && title.rfind(kTitlePrefix, 0) == 0) {
                *reinterpret_cast<HWND*>(out) = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// The visible top-level windows of the program (its main window and any dialog it shows), and
// every control in them, in the system's order.
std::vector<Control> controlsOf(HWND main) {
    struct Walk {
        DWORD process;
        HWND top;
        std::vector<Control> controls;
        std::vector<HWND> tops;
    } walk{};
    GetWindowThreadProcessId(main, &walk.process);
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* state = reinterpret_cast<Walk*>(data);
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            if (process == state->process && IsWindowVisible(window))
                state->tops.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&walk));
    for (HWND top : walk.tops) {
        walk.top = top;
        EnumChildWindows(
            top,
            [](HWND window, LPARAM data) -> BOOL {
                auto* state = reinterpret_cast<Walk*>(data);
                const std::wstring className = classOf(window);
                // A list's rows stand for its text.
                const std::wstring text =
                    className == WC_LISTVIEWW ? listItemsOf(window) : textOf(window);
                Control control{
                    window, state->top, className, text, IsWindowVisible(window) != FALSE, {}};
                GetWindowRect(window, &control.rect);
                state->controls.push_back(control);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&walk));
    }
    return walk.controls;
}

HWND mainWindowOrFail() {
    HWND main = findMainWindow();
    if (main == nullptr) {
        std::fprintf(stderr, "window-driver: the program's window is not there\n");
        std::exit(1);
    }
    return main;
}

int wait(int seconds) {
    for (int tries = seconds * 10; tries > 0; --tries) {
        if (HWND main = findMainWindow()) {
            std::printf("%s\n", utf8(textOf(main)).c_str());
            return 0;
        }
        Sleep(100);
    }
    std::fprintf(stderr, "window-driver: no window of the program within %d s\n", seconds);
    return 1;
}

int listControls() {
    HWND main = mainWindowOrFail();
    for (const Control& control : controlsOf(main)) {
        std::string position = "-";
        std::string check = "-";
        if (control.className == TRACKBAR_CLASSW)
            position = std::to_string(SendMessageW(control.window, TBM_GETPOS, 0, 0));
        const LONG style = GetWindowLongW(control.window, GWL_STYLE);
        const LONG kind = style & BS_TYPEMASK;
        if (control.className == L"Button" && (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX ||
                                               kind == BS_3STATE || kind == BS_AUTO3STATE))
            check = std::to_string(SendMessageW(control.window, BM_GETCHECK, 0, 0));
        std::printf("%s|%s|%d|%s|%s|%s\n", control.top == main ? "main" : "dialog",
                    utf8(control.className).c_str(), control.visible ? 1 : 0, position.c_str(),
                    check.c_str(), utf8(control.text).c_str());
    }
    return 0;
}

int where(const std::wstring& text, const std::wstring* row) {
    std::vector<Control> controls = controlsOf(mainWindowOrFail());
    // A dialog's controls first: while one shows, it is what takes the clicks.
    HWND main = findMainWindow();
    std::stable_partition(controls.begin(), controls.end(),
                          [main](const Control& control) { return control.top != main; });
    const Control* label = nullptr;
    if (row != nullptr) {
        for (const Control& control : controls)
            if (control.visible && control.text == *row)
                label = &control;
        if (label == nullptr) {
            std::fprintf(stderr, "window-driver: no visible \"%s\"\n", utf8(*row).c_str());
            return 1;
        }
    }
    for (const Control& control : controls) {
        if (!control.visible || control.text != text)
            continue;
        const LONG middle = (control.rect.top + control.rect.bottom) / 2;
        if (label != nullptr && (middle < label->rect.top - 4 || middle > label->rect.bottom + 4))
            continue;
        std::printf("%ld %ld\n", (control.rect.left + control.rect.right) / 2, middle);
        return 0;
    }
    std::fprintf(stderr, "window-driver: no visible \"%s\"%s%s\n", utf8(text).c_str(),
                 row != nullptr ? " beside " : "", row != nullptr ? utf8(*row).c_str() : "");
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    // Lines end as the shell that reads them expects.
    _setmode(_fileno(stdout), _O_BINARY);
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "wait" && argc == 3)
        return wait(std::atoi(argv[2]));
    if (command == "controls" && argc == 2)
        return listControls();
    if (command == "where" && (argc == 3 || argc == 4)) {
        const std::wstring row = argc == 4 ? wide(argv[3]) : L"";
        return where(wide(argv[2]), argc == 4 ? &row : nullptr);
    }
    std::fprintf(stderr, "usage: window-driver wait SECONDS | controls | where TEXT [ROW]\n");
    return 2;
}
