// A local presence service for tests: a one-connection Unix socket in a temporary folder that the
// client finds through XDG_RUNTIME_DIR; it records the frames it gets, and every wait is bounded.
#pragma once

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

#include "platform/presence/PresenceClient.h"

namespace presencetest {

// Points the socket search at a fresh empty folder for the test's duration.
struct RuntimeDir {
    std::filesystem::path dir;
    std::string old;
    bool had;
    explicit RuntimeDir(const char* name) {
        dir = std::filesystem::path(testing::TempDir()) / name;
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const char* o = std::getenv("XDG_RUNTIME_DIR");
        had = o != nullptr;
        if (o) old = o;
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    }
    ~RuntimeDir() {
        if (had)
            setenv("XDG_RUNTIME_DIR", old.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        std::filesystem::remove_all(dir);
    }
};

// A one-connection service: records the frames it gets; every wait is bounded.
struct FakeService {
    int listenFd = -1, fd = -1;
    explicit FakeService(const std::filesystem::path& path) {
        listenFd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
        EXPECT_EQ(bind(listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
        EXPECT_EQ(listen(listenFd, 4), 0);
    }
    ~FakeService() {
        if (fd >= 0) close(fd);
        close(listenFd);
    }
    bool accept(int timeoutMs = 5000) {
        pollfd p{listenFd, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) != 1) return false;
        fd = ::accept(listenFd, nullptr, nullptr);
        return fd >= 0;
    }
    bool readExact(char* buf, size_t n) {
        while (n > 0) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 5000) != 1) return false;
            ssize_t r = read(fd, buf, n);
            if (r <= 0) return false;
            buf += r;
            n -= size_t(r);
        }
        return true;
    }
    // The next frame, or opcode -1 on end of connection or timeout.
    std::pair<int32_t, nlohmann::json> next() {
        char h[8];
        if (!readExact(h, 8)) return {-1, nlohmann::json()};
        int32_t op, len;
        std::memcpy(&op, h, 4);
        std::memcpy(&len, h + 4, 4);
        std::string body(size_t(len), '\0');
        if (!readExact(body.data(), body.size())) return {-1, nlohmann::json()};
        return {op, nlohmann::json::parse(body, nullptr, false)};
    }
    void send(int32_t op, const std::string& body) {
        std::string f = presence::PresenceClient::encodeFrame(op, body);
        ASSERT_EQ(write(fd, f.data(), f.size()), ssize_t(f.size()));
    }
    void sendReady() { send(1, R"({"cmd":"DISPATCH","evt":"READY","data":{"v":1}})"); }
};

}  // namespace presencetest
