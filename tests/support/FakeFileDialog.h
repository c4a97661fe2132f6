// A scripted file dialog backend for tests: installed for as long as it lives (the previous
// backend comes back after), it keeps every dialog shown and answers them as the test says,
// either at once from a queue of scripted answers or later through answerChosen/Cancel/Fail.
//
//   support::FakeFileDialog dialogs;
//   dialogs.script().chosen(path);           // the next dialog picks `path` as soon as it shows
//   editor.loadWeek();                       // ... or leave it pending and answer later:
//   dialogs.answerCancel();
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/FileDialogBackend.h"
#include "platform/display/FileReference.h"

namespace support {

class FakeFileDialog {
public:
    using Result = display::FileDialogResult;
    using Request = display::FileDialogRequest;

    FakeFileDialog() : state_(std::make_shared<State>()) {
        previous_ = display::FileReference::setBackend(std::make_shared<Backend>(state_));
    }
    ~FakeFileDialog() {
        // Dropping the unanswered requests frees the one-dialog slot without calling handlers
        // whose owners may be gone already.
        state_->shown.clear();
        display::FileReference::setBackend(previous_);
    }
    FakeFileDialog(const FakeFileDialog&) = delete;
    FakeFileDialog& operator=(const FakeFileDialog&) = delete;

    // Answers queued for the next dialogs, used in order as they show.
    class Script {
    public:
        explicit Script(std::deque<Result>& q) : q_(q) {}
        Script& chosen(std::string path) { return push({Result::Kind::Chosen, std::move(path), {}}); }
        Script& cancelled() { return push({Result::Kind::Cancelled, {}, {}}); }
        Script& failed(std::string message = "scripted failure") {
            return push({Result::Kind::Failed, {}, std::move(message)});
        }

    private:
        Script& push(Result r) {
            q_.push_back(std::move(r));
            return *this;
        }
        std::deque<Result>& q_;
    };
    Script script() { return Script(state_->scripted); }

    // Every dialog shown so far, oldest first (its `done` is cleared once answered).
    const std::vector<Request>& shown() const { return state_->shown; }
    size_t shownCount() const { return state_->shown.size(); }
    const Request& last() const { return state_->shown.back(); }
    bool hasPending() const { return state_->pending < state_->shown.size(); }

    // Answer the oldest dialog that waits.
    void answerChosen(std::string path) { answer({Result::Kind::Chosen, std::move(path), {}}); }
    void answerCancel() { answer({Result::Kind::Cancelled, {}, {}}); }
    void answerFail(std::string message = "scripted failure") {
        answer({Result::Kind::Failed, {}, std::move(message)});
    }

private:
    struct State {
        std::vector<Request> shown;
        size_t pending = 0;  // index of the oldest unanswered dialog in `shown`
        std::deque<Result> scripted;
    };

    class Backend : public display::FileDialogBackend {
    public:
        explicit Backend(std::shared_ptr<State> s) : s_(std::move(s)) {}
        void show(Request request) override {
            s_->shown.push_back(std::move(request));
            if (s_->scripted.empty()) return;
            Result r = std::move(s_->scripted.front());
            s_->scripted.pop_front();
            answerOldest(*s_, r);
        }

    private:
        std::shared_ptr<State> s_;
    };

    static void answerOldest(State& s, const Result& r) {
        while (s.pending < s.shown.size() && !s.shown[s.pending].done) ++s.pending;
        if (s.pending >= s.shown.size()) return;
        auto done = std::move(s.shown[s.pending].done);
        s.shown[s.pending].done = nullptr;
        ++s.pending;
        done(r);
    }
    void answer(const Result& r) { answerOldest(*state_, r); }

    std::shared_ptr<State> state_;
    std::shared_ptr<display::FileDialogBackend> previous_;
};

}  // namespace support
