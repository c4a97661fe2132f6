// Operating-system services: the per-user storage folder, the executable's folder, clipboard
// text, opening a web page, the process's working-set size, the dark title bar and local time
// text. Windows-only calls sit behind _WIN32 with a Linux equivalent or a no-op.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct SDL_Window;

namespace os {

// The per-user folder for saves, made when missing: SDL's preference path for (company, file),
// such as ~/.local/share/<company>/<file>/ on Linux, ending in a separator. Names that would
// leave that place (separators, "." or "..") or are empty give "" and a trace line.
std::string storageFolder(const std::string& company, const std::string& file);

// The folder of the executable, ending in a separator ("" when the system cannot tell).
std::string executableFolder();

// Clipboard text; "" when there is none or no video system is running.
std::string getClipboardText();
bool setClipboardText(const std::string& text);
// Replaces the system clipboard (tests): `get` answers getClipboardText, `set` setClipboardText.
// Empty functions put SDL's clipboard back. Returns the previous replacement.
struct ClipboardAccess {
    std::function<std::string()> get;
    std::function<bool(const std::string& text)> set;
};
ClipboardAccess setClipboardAccess(ClipboardAccess access);

// True when `url` is an absolute http or https address (letter case of the scheme aside) with a
// host and no control characters or blanks.
bool isOpenableUrl(const std::string& url);
// Opens a web page in the system browser. Any other scheme ("file:", "javascript:", ...) is
// refused with a trace line and gives false.
bool openURL(const std::string& url);
// Replaces what actually launches the browser (tests); an empty function restores SDL_OpenURL.
using UrlLauncher = std::function<bool(const std::string& url)>;
UrlLauncher setUrlLauncher(UrlLauncher launcher);

// Bytes of the process's resident working set (Linux: /proc/self/statm; Windows: the process
// memory counters); nullopt when the system does not say.
std::optional<uint64_t> workingSetBytes();

// Holds the C library's heap thresholds at fixed values: blocks from 32 MiB are mapped apart and the
// heap's top is handed back once 64 MiB of it are free. A GL driver may take and free megabytes of
// its own every frame (Mesa's software one bins each frame's triangles in 64 KiB blocks, some 20 MB
// at 20,000 sprites); glibc slides its trim threshold with the largest mapped block freed so far, so
// whether the next frame faulted those pages in again hung on what happened to be freed before.
// These are the values the sliding thresholds reach, fixed from the start. Once per process; a
// no-op where the C library has no such setting.
void holdHeapThresholds();

// Asks for a dark (or light) title bar on this window. Windows: DWM attribute 19, then 20 when 19
// is refused, on the window's own handle; elsewhere nothing. True when the system took it.
bool setDarkTitleBar(SDL_Window* window, bool enable);

// Local time as strftime text ("%Y-%m-%d %H:%M:%S" by default) of `when`, or of now. Output
// longer than 4096 bytes gives "".
std::string formatLocalTime(const std::string& format = "%Y-%m-%d %H:%M:%S",
                            std::optional<std::time_t> when = std::nullopt);

// One frame of a call stack: its source file and line where the program's debug information
// gives them (an empty file otherwise), and its text form (function, module, address).
struct StackFrame {
    std::string file;
    int line = 0;
    std::string text;
};
// Names the return addresses of a captured stack (rt::captureStackAddresses) from the debug
// information of the program and its libraries; in the order given.
std::vector<StackFrame> describeStack(const std::vector<void*>& addresses);

}  // namespace os
