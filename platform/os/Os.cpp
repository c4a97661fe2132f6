// OS services over SDL and the system's own calls.
#include "platform/os/Os.h"

#include <SDL.h>

#include <cctype>
#include <cstdio>
#include <vector>

#ifdef _WIN32
#include <psapi.h>
#include <windows.h>
#else
#include <unistd.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "runtime/Trace.h"

namespace os {

namespace {

bool isSafeName(const std::string& s) {
    if (s.empty() || s == "." || s == "..") return false;
    // Read as unsigned so that UTF-8 bytes from 128 up pass; as signed chars they would be
    // negative and fail the control character test.
    for (unsigned char c : s)
        if (c == '/' || c == '\\' || c < 32) return false;
    return true;
}

// Built on the first call, so it can be used even while other globals are being set up. The
// reference lets setUrlLauncher swap the launcher in place.
UrlLauncher& launcher() {
    static UrlLauncher l;
    return l;
}

ClipboardAccess& clipboardAccess() {
    static ClipboardAccess access;
    return access;
}

}  // namespace

// Both names are checked before SDL sees them, because SDL_GetPrefPath creates the folder as well
// as naming it.
std::string storageFolder(const std::string& company, const std::string& file) {
    if (!isSafeName(company) || !isSafeName(file)) {
        RT_TRACE("Storage folder refused for company \"" + company + "\" and file \"" + file + "\"");
        return "";
    }
    char* path = SDL_GetPrefPath(company.c_str(), file.c_str());
    if (!path) {
        RT_TRACE(std::string("Storage folder unavailable: ") + SDL_GetError());
        return "";
    }
    std::string out(path);
    // SDL allocated the path, so it goes back through SDL_free once the string holds its own copy.
    SDL_free(path);
    return out;
}

std::string executableFolder() {
    char* path = SDL_GetBasePath();
    if (!path) return "";
    std::string out(path);
    SDL_free(path);
    return out;
}

// Handing the returned value back to this function restores what was set before.
ClipboardAccess setClipboardAccess(ClipboardAccess access) {
    ClipboardAccess previous = std::move(clipboardAccess());
    clipboardAccess() = std::move(access);
    return previous;
}

std::string getClipboardText() {
    // Each half is tested on its own: a replacement with only `get` set still sends
    // setClipboardText to SDL.
    if (clipboardAccess().get) return clipboardAccess().get();
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return "";
    char* text = SDL_GetClipboardText();
    if (!text) return "";
    std::string out(text);
    SDL_free(text);
    return out;
}

bool setClipboardText(const std::string& text) {
    if (clipboardAccess().set) return clipboardAccess().set(text);
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    return SDL_SetClipboardText(text.c_str()) == 0;
}

bool isOpenableUrl(const std::string& url) {
    size_t colon = url.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme;
    for (size_t i = 0; i < colon; ++i) scheme += char(std::tolower(static_cast<unsigned char>(url[i])));
    if (scheme != "http" && scheme != "https") return false;
    if (url.compare(colon, 3, "://") != 0) return false;
    size_t hostStart = colon + 3;
    if (hostStart >= url.size() || url[hostStart] == '/') return false;
    for (unsigned char c : url)
        if (c <= 32 || c == 127) return false;
    return true;
}

UrlLauncher setUrlLauncher(UrlLauncher l) {
    UrlLauncher previous = std::move(launcher());
    launcher() = std::move(l);
    return previous;
}

// The address is checked before the launcher is chosen, so a replacement launcher never receives a
// refused one.
bool openURL(const std::string& url) {
    if (!isOpenableUrl(url)) {
        RT_TRACE("Refused to open \"" + url + "\": only http and https addresses are opened");
        return false;
    }
    if (launcher()) return launcher()(url);
    if (SDL_OpenURL(url.c_str()) != 0) {
        RT_TRACE("Could not open \"" + url + "\": " + SDL_GetError());
        return false;
    }
    return true;
}

std::optional<uint64_t> workingSetBytes() {
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS pmc{};
    pmc.cb = sizeof pmc;
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc)) return std::nullopt;
    return uint64_t(pmc.WorkingSetSize);
#else
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return std::nullopt;
    unsigned long long size = 0, resident = 0;
    int n = std::fscanf(f, "%llu %llu", &size, &resident);
    std::fclose(f);
    // Both numbers must parse, since the resident count is the second one on the line.
    if (n != 2) return std::nullopt;
    long page = sysconf(_SC_PAGESIZE);
    if (page <= 0) return std::nullopt;
    // The count is in pages: 2560 resident pages of 4096 bytes give 10485760 bytes.
    return uint64_t(resident) * uint64_t(page);
#endif
}

void holdHeapThresholds() {
#ifdef __GLIBC__
    // A static initialiser runs once even when several threads arrive together. Setting these
    // values also turns off glibc's own adjustment of them.
    static const bool held = [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
        return true;
    }();
    (void)held;
#endif
}

bool setDarkTitleBar(SDL_Window* window, bool enable) {
#ifdef _WIN32
    if (!window) return false;
    SDL_SysWMinfo info;
    // SDL reads this version to know which layout of the struct the caller was built with, so it
    // must be filled in before the query.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WINDOWS) return false;
    HWND hwnd = info.info.win.window;
    // Looked up at run time so systems without the window manager library still start.
    using SetAttribute = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
    // Loaded on the first call that gets this far and kept for the life of the process; a failed
    // load is remembered too, so later calls return false without another try.
    static HMODULE dwm = LoadLibraryA("dwmapi.dll");
    if (!dwm) return false;
    auto set = reinterpret_cast<SetAttribute>(GetProcAddress(dwm, "DwmSetWindowAttribute"));
    if (!set) return false;
    BOOL value = enable ? TRUE : FALSE;
    // 19 is the attribute's number before Windows 10 20H1, 20 from then on.
    if (SUCCEEDED(set(hwnd, 19, &value, sizeof value))) return true;
    return SUCCEEDED(set(hwnd, 20, &value, sizeof value));
#else
    (void)window;
    (void)enable;
    return false;
#endif
}

std::string formatLocalTime(const std::string& format, std::optional<std::time_t> when) {
    std::time_t t = when ? *when : std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    // The Windows call takes its arguments in the opposite order to localtime_r and returns 0 on
    // success. Both fill the caller's struct, not a shared one.
    if (localtime_s(&local, &t) != 0) return "";
#else
    if (!localtime_r(&t, &local)) return "";
#endif
    if (format.empty()) return "";
    // strftime gives 0 both for "too small" and for an empty result; grow a few times, then stop.
    for (size_t cap = 64; cap <= 4096; cap *= 4) {
        // The sizes tried are 64, 256, 1024 and 4096 bytes, terminator included. A format whose
        // result is truly empty goes through all four and ends as "".
        std::vector<char> buf(cap);
        size_t n = std::strftime(buf.data(), buf.size(), format.c_str(), &local);
        if (n > 0) return std::string(buf.data(), n);
    }
    return "";
}

}  // namespace os
