// Call-stack frames named from the debug information (elfutils' libdwfl over the running process).
#include <cxxabi.h>
#include <elfutils/libdwfl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/os/Os.h"
#include "runtime/Trace.h"

namespace os {

namespace {

std::string demangled(const char* name) {
    if (!name) return "?";
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && plain ? plain.get() : name;
}

// The source path as the compiler saw it, made whole with the compilation folder, then relative to
// the project when it is one of the project's files (a report then reads the same on every machine).
std::string sourcePath(Dwfl_Line* line, const char* file) {
    std::filesystem::path path(file);
    if (path.is_relative()) {
        if (const char* dir = dwfl_line_comp_dir(line)) path = std::filesystem::path(dir) / path;
    }
    return std::string(rt::sourceRelative(path.lexically_normal().string()));
}

}  // namespace

std::vector<StackFrame> describeStack(const std::vector<void*>& addresses) {
    static const Dwfl_Callbacks callbacks = {
        .find_elf = dwfl_linux_proc_find_elf,
        .find_debuginfo = dwfl_standard_find_debuginfo,
        .section_address = nullptr,
        .debuginfo_path = nullptr,
    };
    Dwfl* dwfl = dwfl_begin(&callbacks);
    if (dwfl) {
        dwfl_report_begin(dwfl);
        if (dwfl_linux_proc_report(dwfl, ::getpid()) != 0 || dwfl_report_end(dwfl, nullptr, nullptr) != 0) {
            dwfl_end(dwfl);
            dwfl = nullptr;
        }
    }
    std::vector<StackFrame> frames;
    frames.reserve(addresses.size());
    for (void* address : addresses) {
        StackFrame frame;
        // A return address points after its call; the call's own line is one byte before.
        const auto pc = Dwarf_Addr(reinterpret_cast<uintptr_t>(address)) - 1;
        Dwfl_Module* module = dwfl ? dwfl_addrmodule(dwfl, pc) : nullptr;
        const char* moduleName = nullptr;
        if (module)
            moduleName = dwfl_module_info(module, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        char where[32];
        std::snprintf(where, sizeof where, "%p", address);
        frame.text = demangled(module ? dwfl_module_addrname(module, pc) : nullptr) + " (" +
                     (moduleName ? std::string(moduleName) + " " : std::string()) + where + ")";
        if (Dwfl_Line* line = module ? dwfl_module_getsrc(module, pc) : nullptr) {
            int lineNumber = 0;
            if (const char* file = dwfl_lineinfo(line, nullptr, &lineNumber, nullptr, nullptr, nullptr);
                file && lineNumber > 0) {
                frame.file = sourcePath(line, file);
                frame.line = lineNumber;
            }
        }
        frames.push_back(std::move(frame));
    }
    if (dwfl) dwfl_end(dwfl);
    return frames;
}

}  // namespace os
