#include "runtime/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "runtime/Exception.h"

namespace fs = std::filesystem;

namespace rt {

namespace {

Files::FaultHook& faultHook() {
    static Files::FaultHook hook;
    return hook;
}

// True when the test hook asks this step to fail; sets errno like a refused system call.
bool injectedFault(std::string_view step) {
    auto& hook = faultHook();
    if (hook && hook(step)) {
        errno = EIO;
        return true;
    }
    return false;
}

[[noreturn]] void fail(std::string_view what, const std::string& path, int err) {
    throwError(std::string(what) + " " + path + ": " + std::strerror(err));
}

// Closes the descriptor on every path out of a read or write.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

template <class Out>
void readWhole(const std::string& path, Out& out) {
    Fd f;
    f.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (f.fd < 0) fail("Cannot read", path, errno);
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) fail("Cannot read", path, errno);
    if (!S_ISREG(st.st_mode)) fail("Cannot read", path, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    if (uint64_t(st.st_size) > Files::kMaxReadBytes) fail("Cannot read", path, EFBIG);
    out.resize(size_t(st.st_size));
    size_t got = 0;
    for (;;) {
        if (got == out.size()) {
            // The file may have grown since fstat (or report size 0): read on, within the cap.
            if (out.size() >= Files::kMaxReadBytes) fail("Cannot read", path, EFBIG);
            out.resize(std::min<size_t>(Files::kMaxReadBytes, std::max<size_t>(4096, out.size() * 2)));
        }
        ssize_t n = ::read(f.fd, out.data() + got, out.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("Cannot read", path, errno);
        }
        if (n == 0) break;
        got += size_t(n);
    }
    out.resize(got);
}

void writeAtomic(const std::string& path, const char* data, size_t size) {
    fs::path target(path);
    std::string name = target.filename().string();
    if (name.empty() || name == "." || name == "..") fail("Cannot write", path, EISDIR);
    fs::path dir = target.parent_path();
    std::string tmp = (dir.empty() ? fs::path(".") : dir).string() + "/." + name + ".tmp-XXXXXX";

    Fd f;
    f.fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (f.fd < 0) fail("Cannot write", path, errno);
    auto abandon = [&](int err) {
        ::close(f.fd);
        f.fd = -1;
        ::unlink(tmp.c_str());
        fail("Cannot write", path, err);
    };
    // mkstemp makes the file private; keep the mode of the file being replaced, or the usual one.
    struct stat old {};
    ::fchmod(f.fd, ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);

    for (size_t done = 0; done < size;) {
        if (injectedFault("write")) abandon(errno);
        ssize_t n = ::write(f.fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            abandon(errno);
        }
        done += size_t(n);
    }
    if (injectedFault("sync") || ::fsync(f.fd) != 0) abandon(errno);
    if (::close(f.fd) != 0) {
        f.fd = -1;
        int err = errno;
        ::unlink(tmp.c_str());
        fail("Cannot write", path, err);
    }
    f.fd = -1;
    if (injectedFault("rename") || ::rename(tmp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        fail("Cannot write", path, err);
    }
    // Makes the rename itself durable; failure here leaves a complete file either way.
    Fd d;
    d.fd = ::open((dir.empty() ? fs::path(".") : dir).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d.fd >= 0) ::fsync(d.fd);
}

// True when `inner` is `root` or lies below it (both absolute and canonical).
bool isWithin(const fs::path& root, const fs::path& inner) {
    auto r = root.begin(), re = root.end();
    auto i = inner.begin(), ie = inner.end();
    for (; r != re; ++r, ++i) {
        if (r->empty() && std::next(r) == re) return true;  // root given with a trailing '/'
        if (i == ie || *r != *i) return false;
    }
    return true;
}

}  // namespace

bool Files::exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool Files::isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Files::isFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Files::readText(const std::string& path) {
    std::string s;
    readWhole(path, s);
    return s;
}

std::vector<uint8_t> Files::readBytes(const std::string& path) {
    std::vector<uint8_t> b;
    readWhole(path, b);
    return b;
}

void Files::writeText(const std::string& path, std::string_view text) {
    writeAtomic(path, text.data(), text.size());
}

void Files::writeBytes(const std::string& path, std::span<const uint8_t> bytes) {
    writeAtomic(path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::vector<std::string> Files::listDirectory(const std::string& path) {
    std::error_code ec;
    std::vector<std::string> names;
    fs::directory_iterator it(path, ec);
    if (ec) fail("Cannot list", path, ec.value());
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) fail("Cannot list", path, ec.value());
        names.push_back(it->path().filename().string());
    }
    if (ec) fail("Cannot list", path, ec.value());
    std::sort(names.begin(), names.end());
    return names;
}

void Files::createDirectory(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) fail("Cannot create folder", path, ec.value());
    if (!isDirectory(path)) fail("Cannot create folder", path, EEXIST);
}

void Files::deleteFile(const std::string& path) {
    if (isDirectory(path)) fail("Cannot delete", path, EISDIR);
    if (::unlink(path.c_str()) != 0) fail("Cannot delete", path, errno);
}

void Files::deleteDirectory(const std::string& path, bool recursive) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) fail("Cannot delete folder", path, errno);
    if (!S_ISDIR(st.st_mode)) fail("Cannot delete folder", path, ENOTDIR);
    if (!recursive) {
        if (::rmdir(path.c_str()) != 0) fail("Cannot delete folder", path, errno);
        return;
    }
    std::error_code ec;
    fs::remove_all(path, ec);  // does not follow links inside the folder
    if (ec) fail("Cannot delete folder", path, ec.value());
}

std::string Files::fullPath(const std::string& path) {
    std::error_code ec;
    fs::path abs = fs::absolute(path, ec);
    if (ec) fail("Cannot resolve", path, ec.value());
    return abs.lexically_normal().generic_string();
}

std::string Files::normalise(std::string_view path) {
    return fs::path(path).lexically_normal().generic_string();
}

double Files::modificationTime(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) fail("Cannot stat", path, errno);
    return double(st.st_mtim.tv_sec) + double(st.st_mtim.tv_nsec) / 1e9;
}

std::vector<uint8_t> Files::readPrefix(const std::string& path, size_t maxBytes, uint64_t* fileSize) {
    // Opened without waiting: a FIFO or device named by data would otherwise block the open.
    Fd f;
    f.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (f.fd < 0) fail("Cannot read", path, errno);
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) fail("Cannot read", path, errno);
    if (!S_ISREG(st.st_mode)) fail("Cannot read", path, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    if (fileSize) *fileSize = uint64_t(st.st_size);
    std::vector<uint8_t> out(std::min<uint64_t>(maxBytes, uint64_t(st.st_size)));
    size_t got = 0;
    while (got < out.size()) {
        ssize_t n = ::read(f.fd, out.data() + got, out.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("Cannot read", path, errno);
        }
        if (n == 0) break;
        got += size_t(n);
    }
    out.resize(got);
    return out;
}

void Files::setFaultHookForTests(FaultHook hook) {
    faultHook() = std::move(hook);
}

PathGuard::PathGuard(std::vector<fs::path> roots) {
    for (auto& r : roots) {
        std::error_code ec;
        fs::path abs = fs::absolute(r, ec);
        fs::path canon = ec ? fs::path() : fs::weakly_canonical(abs, ec);
        roots_.push_back(ec ? abs.lexically_normal() : canon);
    }
}

std::optional<std::string> PathGuard::cleanName(std::string_view name) {
    if (name.empty() || name.find('\0') != std::string_view::npos) return std::nullopt;
    std::string n(name);
    std::replace(n.begin(), n.end(), '\\', '/');
    if (n.front() == '/') return std::nullopt;
    bool drive = n.size() >= 2 && n[1] == ':' && ((n[0] >= 'A' && n[0] <= 'Z') || (n[0] >= 'a' && n[0] <= 'z'));
    if (drive) return std::nullopt;
    std::string out;
    size_t start = 0;
    while (start <= n.size()) {
        size_t end = n.find('/', start);
        if (end == std::string::npos) end = n.size();
        std::string_view seg(n.data() + start, end - start);
        if (seg == "..") return std::nullopt;
        if (!seg.empty() && seg != ".") {
            if (!out.empty()) out += '/';
            out += seg;
        }
        start = end + 1;
    }
    if (out.empty()) return std::nullopt;
    return out;
}

std::optional<fs::path> PathGuard::resolve(std::string_view name, size_t rootIndex) const {
    if (rootIndex >= roots_.size()) return std::nullopt;
    auto clean = cleanName(name);
    if (!clean) return std::nullopt;
    fs::path candidate = roots_[rootIndex] / *clean;
    // Links are followed as far as the path exists, so a link inside the root pointing out is caught.
    std::error_code ec;
    fs::path real = fs::weakly_canonical(candidate, ec);
    if (ec || !isWithin(roots_[rootIndex], real)) return std::nullopt;
    return candidate;
}

std::optional<fs::path> PathGuard::find(std::string_view name) const {
    for (size_t i = 0; i < roots_.size(); ++i) {
        auto p = resolve(name, i);
        if (p && Files::exists(p->string())) return p;
    }
    return std::nullopt;
}

fs::path PathGuard::require(std::string_view name, size_t rootIndex) const {
    auto p = resolve(name, rootIndex);
    if (!p) throwError("Path not allowed: " + std::string(name));
    return *p;
}

bool PathGuard::contains(const fs::path& path) const {
    std::error_code ec;
    fs::path abs = fs::absolute(path, ec);
    if (ec) return false;
    fs::path real = fs::weakly_canonical(abs, ec);
    if (ec) return false;
    for (auto& r : roots_)
        if (isWithin(r, real)) return true;
    return false;
}

}  // namespace rt
