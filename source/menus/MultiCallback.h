// MultiCallback: joins several asynchronous completions into one. Each `add` hands out a completion
// function; when every handed-out function has been called once, the final callback runs.
// Progress is logged under `logId` when it is set.
//
// Ownership: a handed-out function keeps the object alive until it is called (the task holding
// it may outlive the caller's own reference); the object keeps only weak copies of them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/ClassInfo.h"

namespace game {

class MultiCallback : public rt::Object {
    RT_CLASS(MultiCallback)
public:
    std::function<void()> callback;
    std::optional<std::string> logId;
    int32_t length = 0;
    int32_t numRemaining = 0;
    // Id ("<number>:<name>") -> the function not yet called.
    std::map<std::string, std::function<void()>> unfired;
    std::vector<std::string> fired;

    explicit MultiCallback(std::function<void()> callback, std::optional<std::string> logId = std::nullopt);

    std::function<void()> add(const std::string& id = "untitled");
    std::vector<std::string> getFired() const { return fired; }
    std::vector<std::string> getUnfired() const;
    void log(const std::string& msg) const;

private:
    void fire(const std::string& id);
};

}  // namespace game
