// The game's own file dialog, installed as the dialog backend over a scripted mouse and keys:
// what it lists under a type filter, moving through folders, picking and accepting a file, the
// messages for what is missing, Enter and Escape, a save written through it (and one refused by a
// read-only folder), saving over a file only after a Yes, the folder remembered for the next dialog,
// and a dialog torn down unanswered.
#include "px/ui/PxUIFileDialog.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "UIGame.h"
#include "platform/display/FileReference.h"
#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/system/frontEnds/CameraFrontEnd.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "px/ui/PxUIConfirm.h"
#include "px/ui/PxUIFileDialogBackend.h"

namespace fs = std::filesystem;
using display::FileFilter;
using display::FileReference;
using px::PxUIFileDialog;

namespace {

class FileDialogTest : public uitest::UIGameTest {
protected:
    fs::path dir;
    std::shared_ptr<px::PxUIFileDialogBackend> backend;
    std::shared_ptr<display::FileDialogBackend> previous;
    rt::Ref<FileReference> file = rt::make<FileReference>();
    std::vector<std::string> events;

    void SetUp() override {
        UIGameTest::SetUp();
        dir = fs::temp_directory_path() / ("px_file_dialog_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "sub");
        for (const char* name : {"a.json", "b.txt", ".hidden.json", "sub/c.json", "Z.JSON"})
            std::ofstream(dir / name) << "x";
        backend = std::make_shared<px::PxUIFileDialogBackend>([this] { return dir.string(); });
        previous = FileReference::setBackend(backend);
        for (const char* type : {"select", "cancel", "ioError", "complete"}) {
            file->addEventListener(type, [this](app::Event& e) { events.push_back(e.type); });
        }
    }
    void TearDown() override {
        FileReference::setBackend(previous);
        UIGameTest::TearDown();
        fs::remove_all(dir);
    }
    PxUIFileDialog* dialog() { return dynamic_cast<PxUIFileDialog*>(ui->subState.get()); }
    PxUIFileDialog* openBrowse(std::vector<rt::Ref<FileFilter>> filters) {
        EXPECT_TRUE(file->browse(filters));
        g.step();
        return dialog();
    }
    std::vector<std::string> listed() {
        std::vector<std::string> out;
        for (const auto& e : dialog()->entries) out.push_back(e.folder ? e.name + "/" : e.name);
        return out;
    }
    void clickRow(int32_t i) {
        px::PxUIButton* row = dialog()->rows[size_t(i)].get();
        click(int(row->x) + 20, int(row->y) + 8);
    }
    // Two clicks, three steps apart: well within a double-click.
    void doubleClickRow(int32_t i) {
        clickRow(i);
        clickRow(i);
    }
    void clickButton(px::PxUIButton* b) { click(int(b->x) + 10, int(b->y) + 8); }
};

TEST_F(FileDialogTest, ListsFoldersAndFilteredFilesThenOpensThePickedFile) {
    PxUIFileDialog* d = openBrowse({rt::make<FileFilter>("JSON", "json"), rt::make<FileFilter>("Text", "*.txt")});
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->isSave());
    EXPECT_EQ(d->folder, dir.string());
    EXPECT_EQ(listed(), (std::vector<std::string>{"../", "sub/", "Z.JSON", "a.json"}));
    EXPECT_EQ(d->rows[3]->get_text(), std::optional<std::string>("a.json"));
    EXPECT_FALSE(d->rows[4]->visible);

    d->selectFilter(1);
    EXPECT_EQ(listed(), (std::vector<std::string>{"../", "sub/", "b.txt"}));
    d->selectFilter(0);

    doubleClickRow(1);  // into "sub"
    EXPECT_EQ(d->folder, (dir / "sub").string());
    EXPECT_EQ(listed(), (std::vector<std::string>{"../", "c.json"}));
    doubleClickRow(0);  // back up
    EXPECT_EQ(d->folder, dir.string());

    clickRow(3);
    EXPECT_EQ(d->nameInput->get_text(), "a.json");
    EXPECT_TRUE(events.empty());
    clickButton(d->okButton.get());
    EXPECT_EQ(events, std::vector<std::string>{"select"});
    EXPECT_EQ(file->_path, (dir / "a.json").string());
    EXPECT_EQ(file->name, "a.json");
    g.step();
    EXPECT_EQ(dialog(), nullptr) << "closed after answering";
    EXPECT_FALSE(FileReference::isDialogOpen());
}

TEST_F(FileDialogTest, MissingChoicesKeepItOpenAndKeysAnswer) {
    PxUIFileDialog* d = openBrowse({rt::make<FileFilter>("JSON", "json")});
    d->accept();
    EXPECT_EQ(d->messageText->get_text(), "Choose a file");
    d->nameInput->set_text("nothing.json");
    tap(SDLK_RETURN);
    EXPECT_EQ(d->messageText->get_text(), "No such file: nothing.json");
    EXPECT_TRUE(events.empty());
    ASSERT_EQ(dialog(), d);

    // A folder typed as the name is entered; Enter on a picked file accepts it.
    d->nameInput->set_text("sub");
    tap(SDLK_RETURN);
    EXPECT_EQ(d->folder, (dir / "sub").string());
    d->pickEntry(1);
    EXPECT_TRUE(events.empty());
    tap(SDLK_RETURN);
    EXPECT_EQ(events, std::vector<std::string>{"select"});
    EXPECT_EQ(file->name, "c.json");
    g.step();

    // The next dialog opens where the last one ended; Escape dismisses it.
    d = openBrowse({});
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->folder, (dir / "sub").string());
    tap(SDLK_ESCAPE);
    EXPECT_EQ(events, (std::vector<std::string>{"select", "cancel"}));
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(FileDialogTest, SavesThroughTheDialogAndReportsAFolderItCannotWrite) {
    ASSERT_TRUE(file->save("{\"a\": 1}", "../songs/new.json"));
    g.step();
    PxUIFileDialog* d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isSave());
    EXPECT_EQ(d->nameInput->get_text(), "new.json") << "the proposed name is reduced first";
    clickButton(d->okButton.get());
    EXPECT_EQ(events, std::vector<std::string>{"complete"});
    std::ifstream in(dir / "new.json");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{\"a\": 1}");
    g.step();

    // A folder nobody may write in (permission bits do not stop root; /proc stops everyone).
    fs::create_directories(dir / "locked");
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    const bool bitsBind = ::access((dir / "locked").c_str(), W_OK) != 0;
    ASSERT_TRUE(file->save("x", "w.json"));
    g.step();
    dialog()->enterFolder(bitsBind ? (dir / "locked").string() : "/proc");
    dialog()->accept();
    EXPECT_EQ(events, (std::vector<std::string>{"complete", "ioError"}));
    EXPECT_FALSE(file->lastError.empty());
    fs::permissions(dir / "locked", fs::perms::owner_all);
}

TEST_F(FileDialogTest, SavingOverAFileAsksFirstWithNoAsTheDefault) {
    auto content = [&] {
        std::ifstream in(dir / "a.json");
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    auto question = [&] { return dynamic_cast<px::PxUIConfirm*>(dialog() ? dialog()->subState.get() : nullptr); };
    ASSERT_TRUE(file->save("new", "a.json"));
    g.step();
    PxUIFileDialog* d = dialog();
    ASSERT_NE(d, nullptr);

    // Enter asks; Enter again takes the chosen answer, No: the dialog stays, the file too.
    tap(SDLK_RETURN);
    ASSERT_NE(question(), nullptr);
    EXPECT_EQ(question()->selected, px::PxUIConfirm::NO);
    tap(SDLK_RETURN);
    EXPECT_EQ(question(), nullptr);
    EXPECT_EQ(dialog(), d);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(content(), "x");

    // Escape answers No as well.
    clickButton(d->okButton.get());
    ASSERT_NE(question(), nullptr);
    tap(SDLK_ESCAPE);
    EXPECT_EQ(question(), nullptr);
    EXPECT_EQ(dialog(), d) << "the Escape that answered did not also cancel the dialog";
    EXPECT_EQ(content(), "x");

    // Moving to Yes and taking it replaces the file, once.
    clickButton(d->okButton.get());
    ASSERT_NE(question(), nullptr);
    tap(SDLK_LEFT);
    EXPECT_EQ(question()->selected, px::PxUIConfirm::YES);
    tap(SDLK_RETURN);
    EXPECT_EQ(events, std::vector<std::string>{"complete"});
    EXPECT_EQ(content(), "new");
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(FileDialogTest, ADialogTornDownUnansweredCancels) {
    openBrowse({});
    ASSERT_NE(dialog(), nullptr);
    ui->closeSubState();
    g.step();
    EXPECT_EQ(events, std::vector<std::string>{"cancel"});
    EXPECT_FALSE(FileReference::isDialogOpen());
}

// Over a screen whose default camera is scrolled and zoomed and whose menu camera is drawn over
// it (as in the chart and character editors), the dialog (and the question it asks) draws on a
// camera of its own above all of them, unscrolled and unzoomed: its panel is centred on the
// screen and a click where a row shows picks that row. The camera goes with the dialog.
TEST_F(FileDialogTest, ItDrawsAndClicksOnItsOwnCameraAboveTheScreensCameras) {
    auto* cameras = dynamic_cast<px::CameraFrontEnd*>(px::PxG::cameras.get());
    ASSERT_NE(cameras, nullptr);
    auto* world = dynamic_cast<px::PxCamera*>(px::PxG::camera.get());
    ASSERT_NE(world, nullptr);
    world->scroll->set(700, -300);
    world->set_zoom(1.5);
    auto menu = rt::make<px::PxCamera>();
    menu->bgColor = 0;
    cameras->add(menu.get(), false);
    const int32_t before = cameras->count();

    PxUIFileDialog* d = openBrowse({rt::make<FileFilter>("JSON", "json")});
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->topCamera);
    EXPECT_EQ(cameras->count(), before + 1);
    EXPECT_EQ(cameras->at(cameras->count() - 1), d->topCamera.get()) << "above every other camera";
    EXPECT_EQ(d->topCamera->scroll->x, 0);
    EXPECT_EQ(d->topCamera->scroll->y, 0);
    EXPECT_EQ(d->topCamera->zoom, 1);
    // Every part of the dialog draws there (the screen's default list is not its list).
    ASSERT_EQ(d->get_cameras()->length(), 1);
    EXPECT_EQ(d->get_cameras()->get(0).object(), d->topCamera.get());

    doubleClickRow(1);  // "sub", where it shows
    EXPECT_EQ(d->folder, (dir / "sub").string());

    d->nameInput->set_text("c.json");
    d->cancel();
    g.step();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(cameras->count(), before) << "its camera went with it";
    cameras->remove(menu.get(), true);
    world->scroll->set(0, 0);
    world->set_zoom(1);
}

// A name longer than a row shows on one line, shortened around an ellipsis with its type kept;
// picking the row still takes the whole name, and a long folder shows the end of its path.
TEST_F(FileDialogTest, LongNamesStayOnTheirRow) {
    const std::string name =
        "an-uncommonly-long-chart-name-for-a-dialog-row-of-this-width-" + std::string(150, 'x') + ".json";
    std::ofstream(dir / name) << "x";
    PxUIFileDialog* d = openBrowse({rt::make<FileFilter>("JSON", "json")});
    ASSERT_NE(d, nullptr);
    const auto& entries = d->entries;
    int32_t index = -1;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].name == name) index = int32_t(i);
    ASSERT_GE(index, 0);
    px::PxUIButton* row = d->rows[size_t(index)].get();
    px::PxUIText* label = row->textLabel();
    ASSERT_NE(label, nullptr);
    const std::string shown = label->get_text();
    EXPECT_NE(shown, name);
    EXPECT_NE(shown.find("..."), std::string::npos) << shown;
    EXPECT_TRUE(shown.ends_with(".json")) << shown;
    EXPECT_LE(label->textField->get_textWidth(), label->get_fieldWidth());
    EXPECT_LE(label->get_height(), row->get_height() + 2) << "one line, within its row";
    px::PxUIText* shortRow = d->rows[1]->textLabel();
    ASSERT_NE(shortRow, nullptr);
    EXPECT_EQ(label->get_height(), shortRow->get_height());

    d->pickEntry(index);
    EXPECT_EQ(d->nameInput->get_text(), name);

    const fs::path deep = dir / std::string(80, 'd') / std::string(80, 'e');
    fs::create_directories(deep);
    d->enterFolder(deep.string());
    const std::string path = d->folderText->get_text();
    EXPECT_TRUE(path.starts_with("...")) << path;
    EXPECT_TRUE(path.ends_with(std::string(20, 'e'))) << path;
    EXPECT_LE(d->folderText->get_height(), shortRow->get_height() + 2);
    d->cancel();
    g.step();
}

// One click selects a row (a file's name goes to the field) and opens nothing; a double-click or
// Enter opens it: a folder one level deep, not two, a file chosen. Two clicks further apart than a
// double-click only select; a name typed after selecting a folder is what Enter takes.
TEST_F(FileDialogTest, OneClickSelectsADoubleClickOrEnterOpens) {
    fs::create_directories(dir / "sub" / "deeper");
    PxUIFileDialog* d = openBrowse({rt::make<FileFilter>("JSON", "json")});
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(listed(), (std::vector<std::string>{"../", "sub/", "Z.JSON", "a.json"}));

    clickRow(1);
    EXPECT_EQ(d->folder, dir.string()) << "one click opens nothing";
    EXPECT_EQ(d->selected, 1);
    clickRow(3);
    EXPECT_EQ(d->selected, 3);
    EXPECT_EQ(d->nameInput->get_text(), "a.json");
    EXPECT_TRUE(events.empty()) << "one click on a file chooses nothing";

    // Slow clicks: each only selects.
    clickRow(1);
    for (int i = 0; i < 40; ++i) g.step();
    clickRow(1);
    EXPECT_EQ(d->folder, dir.string());

    clickRow(0);
    doubleClickRow(1);
    EXPECT_EQ(d->folder, (dir / "sub").string()) << "one folder deep";
    EXPECT_EQ(listed(), (std::vector<std::string>{"../", "deeper/", "c.json"}));
    EXPECT_EQ(d->selected, -1);

    // Enter opens the selected folder, then (back up) goes by the typed name instead.
    clickRow(1);
    tap(SDLK_RETURN);
    EXPECT_EQ(d->folder, (dir / "sub" / "deeper").string());
    doubleClickRow(0);
    EXPECT_EQ(d->folder, (dir / "sub").string());
    clickRow(1);  // "deeper/" selected
    click(int(d->nameInput->x) + 5, int(d->nameInput->y) + 5);
    ASSERT_TRUE(d->nameInput->get_hasFocus());
    tap(SDLK_a, KMOD_CTRL);  // over the name an earlier click put there
    type("c.json");
    EXPECT_EQ(d->selected, -1) << "typing a name drops the selection";
    tap(SDLK_RETURN);
    EXPECT_EQ(events, std::vector<std::string>{"select"});
    EXPECT_EQ(file->name, "c.json");
    g.step();

    // A double-click on a file chooses it.
    d = openBrowse({rt::make<FileFilter>("JSON", "json")});
    ASSERT_NE(d, nullptr);
    doubleClickRow(2);  // "c.json" in "sub", where the last dialog ended
    EXPECT_EQ(events, (std::vector<std::string>{"select", "select"}));
    EXPECT_EQ(file->name, "c.json");
}

// Typing "-" and "0" into the name field types them; the volume and mute stay.
TEST_F(FileDialogTest, TheVolumeKeysTypeIntoTheNameField) {
    px::SoundFrontEnd* sound = px::SoundFrontEnd::get();
    ASSERT_NE(sound, nullptr);
    sound->set_volume(0.5);
    sound->muted = false;
    PxUIFileDialog* d = openBrowse({});
    ASSERT_NE(d, nullptr);
    click(int(d->nameInput->x) + 5, int(d->nameInput->y) + 5);
    ASSERT_TRUE(d->nameInput->get_hasFocus());
    for (auto [sym, text] : {std::pair{SDLK_MINUS, "-"}, std::pair{SDLK_0, "0"}, std::pair{SDLK_KP_MINUS, "-"}}) {
        keyEvent(true, sym);
        type(text);
        keyEvent(false, sym);
        g.step();
    }
    EXPECT_EQ(d->nameInput->get_text(), "-0-");
    EXPECT_DOUBLE_EQ(sound->volume, 0.5);
    EXPECT_FALSE(sound->muted);
    d->cancel();
    g.step();
}

}  // namespace
