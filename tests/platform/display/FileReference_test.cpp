// File dialogs: the events each answer sends, the atomic save and its failures, the one-dialog
// rule, the proposed-name reduction and the type filters.
#include "platform/display/FileReference.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/Files.h"
#include "support/FakeFileDialog.h"

namespace fs = std::filesystem;
using display::FileFilter;
using display::FileReference;

namespace {

// Records the events a reference sends, in order.
struct Recorder {
    // The listeners capture this, so a Recorder must stay where it was built and outlive the
    // answer to any dialog its reference opens.
    rt::Ref<FileReference> file = rt::make<FileReference>();
    std::vector<std::string> events;
    Recorder() {
        for (const char* type :
             {FileReference::SELECT, FileReference::CANCEL, FileReference::IO_ERROR, FileReference::COMPLETE}) {
            file->addEventListener(type, [this](app::Event& e) { events.push_back(e.type); });
        }
    }
};

// A folder of its own for each test: the process id separates parallel runs and the object's
// address separates folders alive at once. The destructor uses the error_code overloads because a
// throw there would end the program.
struct TempFolder {
    fs::path path;
    TempFolder() {
        path = fs::temp_directory_path() /
               ("px_fileref_" + std::to_string(::getpid()) + "_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ec;
        fs::permissions(path, fs::perms::owner_all, ec);
        fs::remove_all(path, ec);
    }
};

// Replaces any existing content. The temporary stream closes at the end of the statement, so the
// text is on file before the next line runs.
void writeFile(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string, so comparing with the expected text also
// catches a missing file.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Lists one level only, in whatever order the directory gives. Sort the result before comparing
// more than one name.
std::vector<std::string> without(const fs::path& folder, const std::string& keep) {
    std::vector<std::string> others;
    for (const auto& e : fs::directory_iterator(folder)) {
        if (e.path().filename() != keep) others.push_back(e.path().filename().string());
    }
    return others;
}

}  // namespace

TEST(FileReference, BrowseAnswersSendOneEventEach) {
    support::FakeFileDialog dialogs;
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table capture nothing and receive the
        // fake as their argument.
        void (*answer)(support::FakeFileDialog&);
        std::vector<std::string> events;
        std::string name;
        std::string path;
    };
    const Case cases[] = {
        {"chosen",
         [](support::FakeFileDialog& d) { d.answerChosen("/data/weeks/tutorial.json"); },
         {"select"},
         "tutorial.json",
         "/data/weeks/tutorial.json"},
        {"dismissed", [](support::FakeFileDialog& d) { d.answerCancel(); }, {"cancel"}, "", ""},
        {"failed", [](support::FakeFileDialog& d) { d.answerFail("no display"); }, {"ioError"}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Recorder r;
        // The true result means only that a dialog opened. What the user chose arrives later, as
        // an event.
        ASSERT_TRUE(r.file->browse({rt::make<FileFilter>("JSON", "json")}));
        EXPECT_TRUE(r.events.empty());  // nothing before the answer
        EXPECT_TRUE(FileReference::isDialogOpen());
        ASSERT_EQ(dialogs.last().kind, display::FileDialogRequest::Kind::Open);
        ASSERT_EQ(dialogs.last().filters.size(), 1u);
        EXPECT_EQ(dialogs.last().filters[0].description, "JSON");
        EXPECT_EQ(dialogs.last().filters[0].extensions, std::vector<std::string>{"json"});
        c.answer(dialogs);
        EXPECT_EQ(r.events, c.events);
        // The name is the last part of the chosen path. After a cancel or a failure both fields
        // stay empty.
        EXPECT_EQ(r.file->name, c.name);
        EXPECT_EQ(r.file->_path, c.path);
        // The slot must be free at the end of each round, or the next case could not open its
        // dialog.
        EXPECT_FALSE(FileReference::isDialogOpen());
    }
}

TEST(FileReference, SaveWritesTheFileThenCompletes) {
    support::FakeFileDialog dialogs;
    TempFolder dir;
    const fs::path target = dir.path / "dad.json";
    // Old content makes the save replace a file instead of creating one, the case where a
    // half-done write would lose data.
    writeFile(target, "old");
    Recorder r;
    // "complete" comes only once the text is in the file.
    std::string seenAtComplete;
    r.file->addEventListener(FileReference::COMPLETE, [&](app::Event&) { seenAtComplete = readFile(target); });
    // A scripted answer is given as soon as the dialog is shown, so the events have already been
    // sent when save returns.
    dialogs.script().chosen(target.string());
    ASSERT_TRUE(r.file->save("{\n\t\"a\": 1\n}", "dad.json"));
    EXPECT_EQ(dialogs.last().kind, display::FileDialogRequest::Kind::Save);
    EXPECT_EQ(dialogs.last().proposedName, "dad.json");
    EXPECT_EQ(r.events, std::vector<std::string>{"complete"});
    EXPECT_EQ(seenAtComplete, "{\n\t\"a\": 1\n}");
    EXPECT_EQ(r.file->name, "dad.json");
    EXPECT_TRUE(without(dir.path, "dad.json").empty()) << "no temporary file left behind";

    Recorder cancelled;
    dialogs.script().cancelled();
    ASSERT_TRUE(cancelled.file->save("other", "dad.json"));
    EXPECT_EQ(cancelled.events, std::vector<std::string>{"cancel"});
    // Cancelling must not touch the file: it still holds the first save's text, not "other".
    EXPECT_EQ(readFile(target), "{\n\t\"a\": 1\n}");
}

TEST(FileReference, SaveFailuresSendIoErrorAndKeepTheOldFile) {
    support::FakeFileDialog dialogs;
    TempFolder dir;
    const fs::path existing = dir.path / "week1.json";
    writeFile(existing, "old");
    fs::create_directories(dir.path / "readonly");
    fs::create_directories(dir.path / "a_folder.json");
    // Reading and entering stay allowed, but creating a file inside does not, so even the
    // temporary file of a save is refused.
    fs::permissions(dir.path / "readonly", fs::perms::owner_read | fs::perms::owner_exec);
    // Root writes through permission bits; a file system mounted read-only refuses everyone.
    const bool permissionsBind = ::access((dir.path / "readonly").c_str(), W_OK) != 0;
    const fs::path readOnlyFolder = permissionsBind ? dir.path / "readonly" : fs::path("/proc");

    struct Case {
        const char* what;
        std::string chosen;
        const char* faultStep;  // a step of the atomic write made to fail, or null
    };
    const Case cases[] = {
        {"read-only folder", (readOnlyFolder / "week1.json").string(), nullptr},
        {"missing folder", (dir.path / "nowhere" / "week1.json").string(), nullptr},
        {"a folder in the way", (dir.path / "a_folder.json").string(), nullptr},
        {"failed rename over the old file", existing.string(), "rename"},
        {"failed write over the old file", existing.string(), "write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.faultStep) {
            std::string step = c.faultStep;
            // The hook is asked about each step by name and makes the matching one fail. It is
            // shared by the whole process, so it is cleared right after the save, before any check
            // can end the test early.
            rt::Files::setFaultHookForTests([step](std::string_view s) { return s == step; });
        }
        Recorder r;
        dialogs.script().chosen(c.chosen);
        // Still true although the write fails: the return value reports the dialog, and the
        // failure comes as an event with lastError filled in.
        ASSERT_TRUE(r.file->save("new text", "week1.json"));
        rt::Files::setFaultHookForTests({});
        EXPECT_EQ(r.events, std::vector<std::string>{"ioError"});
        EXPECT_FALSE(r.file->lastError.empty());
        EXPECT_FALSE(FileReference::isDialogOpen());
    }
    // Both faulted saves aimed at this file. Its old text shows that new content goes to a
    // temporary file and replaces the target only through the final rename.
    EXPECT_EQ(readFile(existing), "old");
    std::vector<std::string> others = without(dir.path, "week1.json");
    std::sort(others.begin(), others.end());
    EXPECT_EQ(others, (std::vector<std::string>{"a_folder.json", "readonly"})) << "no temporary file left behind";
    // Only meaningful when the permission bits held; otherwise that case was pointed at another
    // folder.
    if (permissionsBind) {
        EXPECT_TRUE(fs::is_empty(dir.path / "readonly"));
    }
}

TEST(FileReference, OneDialogAtATimeAndEachAnswerGoesToItsOwnReference) {
    support::FakeFileDialog dialogs;
    Recorder first;
    Recorder second;
    ASSERT_TRUE(first.file->browse());
    // A refused call returns false and sends no event, as the empty list of second shows below. It
    // doesn't reach the backend either, so the shown count stays at 1.
    EXPECT_FALSE(second.file->browse());
    EXPECT_FALSE(second.file->save("x", "a.json"));
    EXPECT_FALSE(first.file->browse()) << "the same reference cannot open a second one either";
    EXPECT_EQ(dialogs.shownCount(), 1u);

    dialogs.answerChosen("/x/first.json");
    EXPECT_EQ(first.events, std::vector<std::string>{"select"});
    EXPECT_TRUE(second.events.empty());
    EXPECT_TRUE(second.file->name.empty());

    // Free again once answered; a handler may start the next dialog from inside its event.
    first.file->addEventListener(FileReference::CANCEL, [&](app::Event&) { EXPECT_TRUE(second.file->browse()); });
    // The cancel handler opens a dialog for second while the answer to first is still being
    // delivered. That works only if the slot is released before the event goes out. The count of 3
    // is first twice, then second once.
    ASSERT_TRUE(first.file->browse());
    dialogs.answerCancel();
    EXPECT_EQ(dialogs.shownCount(), 3u);
    EXPECT_TRUE(FileReference::isDialogOpen());
    dialogs.answerChosen("/x/second.json");
    EXPECT_EQ(second.events, std::vector<std::string>{"select"});
    EXPECT_EQ(second.file->name, "second.json");
    EXPECT_EQ(first.events, (std::vector<std::string>{"select", "cancel"}));
}

TEST(FileReference, OpenDialogOutlivesItsCallerAndADroppedDialogFreesTheSlot) {
    // Declared outside the blocks because the listener writes to it after the caller's reference
    // is gone.
    std::vector<std::string> events;
    {
        support::FakeFileDialog dialogs;
        {
            rt::Ref<FileReference> file = rt::make<FileReference>();
            file->addEventListener(FileReference::SELECT, [&](app::Event& e) { events.push_back(e.type); });
            ASSERT_TRUE(file->browse());
        }  // the caller dropped its reference; the dialog still holds it
        dialogs.answerChosen("/x/kept.json");
        EXPECT_EQ(events, std::vector<std::string>{"select"});

        // The reference is a temporary that ends with this statement, leaving the pending dialog
        // as its owner. Destroying the backend must then release both the slot and that reference.
        ASSERT_TRUE(rt::make<FileReference>()->browse());
        EXPECT_TRUE(FileReference::isDialogOpen());
    }  // the backend went away without answering
    EXPECT_FALSE(FileReference::isDialogOpen());

    // Without a backend of its own the program cancels every dialog.
    Recorder r;
    ASSERT_TRUE(r.file->browse());
    // This can open straight after the browse because the first cancel was delivered before browse
    // returned.
    ASSERT_TRUE(r.file->save("x", "a.json"));
    EXPECT_EQ(r.events, (std::vector<std::string>{"cancel", "cancel"}));
}

TEST(FileReference, ProposedNamesAreReducedToOneFileName) {
    // Both kinds of slash separate folders and only the last part is kept. Control characters,
    // including 0x7f, are dropped: "da\nd\t.json" becomes "dad.json". If nothing is left, or only
    // "." or "..", the fallback name is used, so "songs/.." and "folder/" both give
    // "untitled.json". Spaces and a leading dot survive.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"tutorial.json", "tutorial.json"},
        {"../../etc/passwd", "passwd"},
        {"/abs/path/bf.json", "bf.json"},
        {"mods\\week\\dad.json", "dad.json"},
        {"da\nd\t.json", "dad.json"},
        {"bad\x7f.json", "bad.json"},
        {"", "untitled.json"},
        {".", "untitled.json"},
        {"..", "untitled.json"},
        {"songs/..", "untitled.json"},
        {"folder/", "untitled.json"},
        {"\x01\x02", "untitled.json"},
        {".json", ".json"},
        {"Pelwick song.json", "Pelwick song.json"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileReference::safeProposedName(c.in), c.out) << c.in;
    }
    support::FakeFileDialog dialogs;
    // The same reduction must apply on the way to the dialog, not just when the helper is called
    // directly.
    ASSERT_TRUE(rt::make<FileReference>()->save("x", "../../x/../week1.json"));
    EXPECT_EQ(dialogs.last().proposedName, "week1.json");
    dialogs.answerCancel();
}

TEST(FileFilter, ExtensionsAndMatching) {
    // Patterns split at semicolons, and spaces, "*" and the dot before the extension are removed:
    // "*.png; *.jpg" gives png and jpg. Matching ignores case and needs the whole extension after
    // a dot, so "week1.jsonx" and a bare "json" fail. "*.*" keeps a "*" that accepts even a name
    // without a dot, while an empty pattern gives an empty list that matches nothing.
    const struct {
        const char* extension;
        std::vector<std::string> list;
        const char* file;
        bool matches;
    } cases[] = {
        {"json", {"json"}, "week1.json", true},
        {"*.json", {"json"}, "WEEK1.JSON", true},
        {".json", {"json"}, "week1.jsonx", false},
        {"json", {"json"}, "json", false},
        {"*.png;*.jpg", {"png", "jpg"}, "a.jpg", true},
        {"*.png; *.jpg", {"png", "jpg"}, "a.gif", false},
        {"*.*", {"*"}, "anything", true},
        {"", {}, "a.json", false},
    };
    for (const auto& c : cases) {
        FileFilter f("Files", c.extension);
        EXPECT_EQ(f.extensions(), c.list) << c.extension;
        EXPECT_EQ(f.matches(c.file), c.matches) << c.extension << " " << c.file;
    }
}
