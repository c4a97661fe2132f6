// The input text's edit model as tables: each case starts from a text, a caret and an anchor,
// applies one edit and checks the text, the caret, the selection and whether it reported a
// change. Multi-byte UTF-8 is counted in code points throughout.
#include "px/ui/PxUITextEditModel.h"

#include <gtest/gtest.h>

#include <functional>

using px::PxUITextEditModel;

namespace {

// One row: the state before, the edit, and the state expected after. Caret and anchor are the two
// ends of the selection, in either order; when equal, nothing is selected.
struct EditCase {
    const char* name;
    const char* start;
    int32_t caret, anchor;
    std::function<bool(PxUITextEditModel&)> edit;
    const char* text;
    int32_t caretAfter, anchorAfter;
    // What `edit` must return. Rows that move the caret or write from code return a fixed false
    // from their lambda, so there it says nothing about the model.
    bool changed;
};

TEST(PxUITextEditModel, EditsOnOneLine) {
    // Positions are code points, not bytes: "é€😀" is 2 + 3 + 4 = 9 bytes, yet inserting it at 1
    // leaves the caret at 4.
    const EditCase cases[] = {
        {"insert at start", "bc", 0, 0, [](auto& m) { return m.insert("a"); }, "abc", 1, 1, true},
        {"insert at end", "ab", 2, 2, [](auto& m) { return m.insert("c"); }, "abc", 3, 3, true},
        {"insert multi-byte", "ab", 1, 1, [](auto& m) { return m.insert("é€😀"); }, "aé€😀b", 4, 4, true},
        {"insert after multi-byte", "é€", 2, 2, [](auto& m) { return m.insert("x"); }, "é€x", 3, 3, true},
        {"backspace at start", "ab", 0, 0, [](auto& m) { return m.backspace(); }, "ab", 0, 0, false},
        {"backspace at end", "ab", 2, 2, [](auto& m) { return m.backspace(); }, "a", 1, 1, true},
        {"backspace a 4-byte sign", "a😀b", 2, 2, [](auto& m) { return m.backspace(); }, "ab", 1, 1, true},
        {"delete at start", "ab", 0, 0, [](auto& m) { return m.deleteForward(); }, "b", 0, 0, true},
        {"delete at end", "ab", 2, 2, [](auto& m) { return m.deleteForward(); }, "ab", 2, 2, false},
        {"delete multi-byte", "€x", 0, 0, [](auto& m) { return m.deleteForward(); }, "x", 0, 0, true},
        {"typing replaces a selection", "hello", 1, 4, [](auto& m) { return m.insert("EY"); }, "hEYo", 3, 3, true},
        {"a backwards selection too", "hello", 4, 1, [](auto& m) { return m.insert("é"); }, "héo", 2, 2, true},
        {"backspace deletes the selection", "hello", 0, 5, [](auto& m) { return m.backspace(); }, "", 0, 0, true},
        {"delete deletes the selection", "h€llo", 1, 3, [](auto& m) { return m.deleteForward(); }, "hlo", 1, 1, true},
        {"pasting two lines", "<>", 1, 1, [](auto& m) { return m.insert("one\ntwo\r\nthree"); }, "<onetwothree>", 12,
         12, true},
        {"a pasted break alone is nothing", "ab", 1, 1, [](auto& m) { return m.insert("\n"); }, "ab", 1, 1, false},
        {"a break over a selection removes it", "abc", 0, 2, [](auto& m) { return m.insert("\r\n"); }, "c", 0, 0, true},
        {"control characters dropped", "", 0, 0,
         [](auto& m) {
             // The literal is split because "\x7f" followed by "b" would be read as one longer hex
             // escape. Both control characters go, and the caret counts only the two letters kept.
             return m.insert(
                 "a\x01\x7f"
                 "b");
         },
         "ab", 2, 2, true},
        {"empty insert changes nothing", "abc", 0, 2, [](auto& m) { return m.insert(""); }, "abc", 0, 2, false},
        {"left collapses a selection to its start", "abcd", 3, 1,
         [](auto& m) {
             // With a selection the caret goes to its lower end, 1, rather than one step left of
             // where it stood, which would be 2.
             m.moveLeft(false);
             return false;
         },
         "abcd", 1, 1, false},
        {"right collapses to its end", "abcd", 1, 3,
         [](auto& m) {
             // Here the caret is the lower end, and it still jumps to the upper one, 3, not to 2.
             m.moveRight(false);
             return false;
         },
         "abcd", 3, 3, false},
        {"shift+left extends", "abcd", 2, 2,
         [](auto& m) {
             // Passing true leaves the anchor at 2 while the caret moves, which is what makes a
             // selection.
             m.moveLeft(true);
             return false;
         },
         "abcd", 1, 2, false},
        {"left stops at 0", "ab", 0, 0,
         [](auto& m) {
             m.moveLeft(false);
             return false;
         },
         "ab", 0, 0, false},
        {"right stops at the end", "a€", 2, 2,
         [](auto& m) {
             m.moveRight(false);
             return false;
         },
         "a€", 2, 2, false},
        {"shift+home selects to the start", "abc", 2, 2,
         [](auto& m) {
             m.home(true);
             return false;
         },
         "abc", 0, 2, false},
        {"end", "abc", 0, 0,
         [](auto& m) {
             m.end(false);
             return false;
         },
         "abc", 3, 3, false},
        {"select all", "a€c", 1, 1,
         [](auto& m) {
             // The anchor goes to the start and the caret to the end, so a following shift move
             // changes the right side.
             m.selectAll();
             return false;
         },
         "a€c", 3, 0, false},
        {"text set shorter clamps caret and anchor", "abcdef", 6, 5,
         [](auto& m) {
             // Caret 6 and anchor 5 are each clamped to the new length of 2, so the selection
             // between them vanishes.
             m.setText("ab");
             return false;
         },
         "ab", 2, 2, false},
        {"text set longer keeps the caret", "ab", 1, 1,
         [](auto& m) {
             m.setText("abcdef");
             return false;
         },
         "abcdef", 1, 1, false},
        {"caret set past the end is clamped", "ab", 0, 0,
         [](auto& m) {
             // Without the second argument the anchor follows the caret, so both end at 2.
             m.setCaret(99);
             return false;
         },
         "ab", 2, 2, false},
        {"caret set negative is clamped", "ab", 1, 1,
         [](auto& m) {
             m.setCaret(-3);
             return false;
         },
         "ab", 0, 0, false},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        PxUITextEditModel m;
        // The text comes first because caret positions are clamped to it.
        m.setText(c.start);
        // This places both ends at the anchor; the next call, told to extend, moves the caret
        // alone. For caret 1 and anchor 4 that gives a backwards selection of 1 to 4.
        m.setCaret(c.anchor);
        m.setCaret(c.caret, true);
        // The edit runs inside this check, so it must stay ahead of those that read the result.
        EXPECT_EQ(c.edit(m), c.changed);
        EXPECT_EQ(m.text(), c.text);
        EXPECT_EQ(m.caret(), c.caretAfter);
        EXPECT_EQ(m.anchor(), c.anchorAfter);
    }
}

TEST(PxUITextEditModel, MultiLineKeepsBreaksAsLineFeeds) {
    PxUITextEditModel m(true);
    // The pair "\r\n" becomes a single line feed and so does a lone "\r": four letters and three
    // breaks put the caret at 7.
    EXPECT_TRUE(m.insert("a\r\nb\rc\nd"));
    EXPECT_EQ(m.text(), "a\nb\nc\nd");
    EXPECT_EQ(m.caret(), 7);
}

TEST(PxUITextEditModel, CutTakesTheSelectionAndMaxLengthCutsTyping) {
    PxUITextEditModel m;
    m.setText("a€bc");
    m.setCaret(1);
    // Positions 1 to 3 hold "€b": two code points, four bytes.
    m.setCaret(3, true);
    EXPECT_EQ(m.selectedText(), "€b");
    std::string taken;
    EXPECT_TRUE(m.cut(taken));
    EXPECT_EQ(taken, "€b");
    EXPECT_EQ(m.text(), "ac");
    // A cut without a selection also empties its output, so the "€b" from the first cut does not
    // linger there.
    EXPECT_FALSE(m.cut(taken));  // nothing selected
    EXPECT_EQ(taken, "");

    // "ac" leaves room for two more at caret 1: "xy" goes in, "z" is dropped, and it still counts
    // as a change.
    m.maxLength = 4;
    EXPECT_TRUE(m.insert("xyz"));
    EXPECT_EQ(m.text(), "axyc");
    // At the limit nothing fits, so nothing is reported as changed.
    EXPECT_FALSE(m.insert("q"));
    m.selectAll();
    // The four selected characters are removed before the room is measured, so the first four of
    // the six new ones fit.
    EXPECT_TRUE(m.insert("123456"));  // a selection makes room
    EXPECT_EQ(m.text(), "1234");
}

}  // namespace
