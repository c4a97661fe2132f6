// A clipboard for tests: installed for as long as it lives (the previous one comes back after),
// it holds one text that os::getClipboardText reads and os::setClipboardText replaces.
//
//   support::FakeClipboard clipboard(" 12,34,56 ");
//   ... paste ...
//   clipboard.text = "";                  // an empty clipboard
#pragma once

#include <string>
#include <utility>

#include "platform/os/Os.h"

namespace support {

class FakeClipboard {
public:
    explicit FakeClipboard(std::string initial = "") : text(std::move(initial)) {
        previous_ = os::setClipboardAccess({[this] { return text; },
                                            [this](const std::string& t) {
                                                text = t;
                                                ++writes;
                                                return true;
                                            }});
    }
    ~FakeClipboard() { os::setClipboardAccess(std::move(previous_)); }
    FakeClipboard(const FakeClipboard&) = delete;
    FakeClipboard& operator=(const FakeClipboard&) = delete;

    std::string text;
    int writes = 0;

private:
    os::ClipboardAccess previous_;
};

}  // namespace support
