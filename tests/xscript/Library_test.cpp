// The standard library as scripts call it: text members, array members, Math, Std and
// StringTools, bound by their registered names.
#include <gtest/gtest.h>

#include <string>

#include "ScriptCases.h"
#include "runtime/ClassInfo.h"

namespace {

// The names these scripts use: the library's classes.
void bindLibrary(xscript::Interp& interp) {
    // A class the library does not register shows up here under its own name, instead of later as
    // an odd script error in some case that uses it.
    for (const char* name : {"Math", "Std", "StringTools", "String"}) {
        const rt::ClassInfo* cls = rt::ClassInfo::find(name);
        EXPECT_TRUE(cls) << name;
        interp.setVar(name, rt::Value::ofClass(cls));
    }
}

using xstest::Case;

}  // namespace

// Positions and lengths count code points, not UTF-8 bytes: "é" takes two bytes and "😀" four, yet
// each is one character. Reading outside the text gives an empty string from charAt and null from
// charCodeAt. The two cutting methods treat negatives differently: substr(-3) starts three
// characters from the end, while substring(-2, 2) takes the negative bound as 0 and substring(3,
// 1) swaps its bounds to give "el".
TEST(Library, TextMembersCountCodePoints) {
    // Searches clamp their start: indexOf('', 9) on five letters finds the empty text at 5, the
    // end. lastIndexOf('l', 2) still accepts a match that begins exactly at 2.
    const Case cases[] = {
        {"'a,b,,c'.split(',')", "[a,b,,c]"},
        {"'abc'.split('')", "[a,b,c]"},
        {"'héllo'.length", "5"},
        {"'héllo'.charAt(1) + 'héllo'.charAt(9) + '|'", "é|"},
        {"['héllo'.charCodeAt(1), 'abc'.charCodeAt(3), 'abc'.charCodeAt(-1)]", "[233,null,null]"},
        // Characters of one text read out of order (each read walks on from the last one, or from
        // the start when it lies before it).
        {"var s = 'aé€😀b'; s.charAt(4) + s.charAt(1) + s.charAt(3) + s.charAt(2) + s.charAt(0) + s.charAt(5) + "
         "s.charAt(-1) + '|' + s.charCodeAt(3) + ',' + s.charCodeAt(2) + ',' + s.charCodeAt(4) + ',' + s.length",
         "bé😀€a|128512,8364,98,5"},
        {"['héllo'.indexOf('l'), 'hello'.indexOf('l', 3), 'hello'.indexOf('z'), 'hello'.indexOf('', 9)]", "[2,3,-1,5]"},
        {"['héllo'.lastIndexOf('l'), 'hello'.lastIndexOf('l', 2), 'hello'.lastIndexOf('h', -1)]", "[3,2,-1]"},
        {"['hello'.substr(1, 3), 'hello'.substr(-3), 'hello'.substr(-3, 2), 'hello'.substr(1, -1), "
         "'hello'.substr(9), 'héllo'.substr(1, 2)]",
         "[ell,llo,ll,ell,,él]"},
        {"['hello'.substring(1, 3), 'hello'.substring(3, 1), 'hello'.substring(-2, 2), 'hello'.substring(2)]",
         "[el,el,he,llo]"},
        {"'MiXed'.toUpperCase() + 'MiXed'.toLowerCase()", "MIXEDmixed"},
        {"String.fromCharCode(233) + String.fromCharCode(65)", "éA"},
        {"'x'.nope", "error: Invalid field:nope"},
    };
    xstest::checkCases(cases, bindLibrary);
}

// Members that change the receiver and members that return a new array are kept apart: map, slice
// and copy leave the source as it was, while sort, reverse, insert, remove and splice work in
// place. Negative positions count from the end, so insert(-1, 9) on [1,2,3] lands before the last
// item and gives [1,2,9,3]. remove drops just the first equal item and reports whether there was
// one.
TEST(Library, ArrayMembers) {
    // Items of an array literal are evaluated from left to right, so a trailing "a" shows what the
    // calls before it left behind.
    const Case cases[] = {
        {"var a = [3, 1, 2]; a.sort(function(x, y) return x - y); a", "[1,2,3]"},
        {"var a = [3, 1, 2]; a.sort(function(x, y) return y - x); a", "[3,2,1]"},
        // Equal keys keep their order.
        {"var a = [{k: 1, n: 'a'}, {k: 0, n: 'b'}, {k: 1, n: 'c'}]; a.sort(function(x, y) return x.k - y.k); "
         "[a[0].n, a[1].n, a[2].n]",
         "[b,a,c]"},
        {"var a = [1, 2, 3]; [a.map(function(x) return x * 2), a]", "[[2,4,6],[1,2,3]]"},
        {"[1, 2, 3, 4].filter(function(x) return x % 2 == 0)", "[2,4]"},
        {"[[1, 2, 1].indexOf(1), [1, 2, 1].lastIndexOf(1), [1, 2, 1].lastIndexOf(1, 1), [1].lastIndexOf(5)]",
         "[0,2,0,-1]"},
        {"[1, 2].concat([3])", "[1,2,3]"},
        {"[1, 'a', null].join('-')", "1-a-null"},
        {"var a = [1, 2, 3, 4, 5]; [a.slice(1, 3), a.slice(-2), a.slice(2, -1), a.slice(4, 2), a]",
         "[[2,3],[4,5],[3,4],[],[1,2,3,4,5]]"},
        {"var a = [1, 2, 3, 4, 5]; [a.splice(1, 2), a]", "[[2,3],[1,4,5]]"},
        {"var a = [1, 2, 3]; [a.splice(-1, 5), a.splice(0, -1), a]", "[[3],[],[1,2]]"},
        {"var a = [1, 2, 3]; a.reverse(); a", "[3,2,1]"},
        {"var a = [1, 3]; a.insert(1, 2); a.insert(-1, 9); a", "[1,2,9,3]"},
        {"var a = [1, 2, 2]; [a.remove(2), a.remove(7), a]", "[true,false,[1,2]]"},
        {"var a = [1, 2]; var b = a.copy(); b.push(3); [a, b, a.contains(2), a.contains(3)]",
         "[[1,2],[1,2,3],true,false]"},
        {"var s = 0; for (x in [1, 2, 3].iterator()) s += x; s", "6"},
        {"var it = [7].iterator(); [it.hasNext(), it.next(), it.hasNext()]", "[true,7,false]"},
        {"[1, 2].toString()", "[1,2]"},
    };
    xstest::checkCases(cases, bindLibrary);
}

// Callbacks that fight the array they run over leave it whole and end.
TEST(Library, CallbacksCannotBreakTheArray) {
    // Items pushed by a sort comparison do not reach the sorted array, which keeps its two items.
    // map stops at the length the array had at the start: the callback sees 1 and 2, though both
    // are pushed again and the array ends with four items. filter also notices a shrinking array:
    // with [1,2,3], two pops leave one item, so index 2 is no longer visited and the result is
    // [1,2]. A value thrown by the callback reaches the script's caller.
    const Case cases[] = {
        {"var a = [2, 1]; a.sort(function(x, y) { a.push(0); return 1; }); a", "[1,2]"},
        {"var a = [1, 2, 3]; a.sort(function(x, y) return 1); a.length", "3"},
        {"var a = [1, 2]; a.sort(function(x, y) throw 'no'); a", "error: no"},
        {"var a = [1, 2]; var m = a.map(function(x) { a.push(x); return x; }); [m, a]", "[[1,2],[1,2,1,2]]"},
        {"var a = [1, 2, 3]; a.filter(function(x) { a.pop(); return true; })", "[1,2]"},
        {"[1].map(null)", "error: Null Function Pointer"},
        {"[1].concat(5)", "error: Invalid argument: expected an array, got 5"},
    };
    xstest::checkCases(cases, bindLibrary);
    // An inconsistent comparison over many items still sorts without reading outside the array.
    EXPECT_EQ(xstest::runScript("var a = []; for (i in 0...500) a.push(i % 7); "
                                "var n = 0; a.sort(function(x, y) return (n++ % 3) - 1); a.length",
                                bindLibrary),
              "500");
}

// Halves round upwards, so round(-2.5) is -2, and Std.int cuts towards zero, whereas floor goes
// down. Text without a number gives null from parseInt but NaN from parseFloat. Padding appends
// the whole pad text until the length is reached and may overshoot: rpad('7', 'ab', 4) goes from
// "7ab" to "7abab". An empty pad text returns the input unchanged, as it could never reach the
// length.
TEST(Library, MathStdAndStringTools) {
    // The last case doubles ten letters twenty times, to 10485760, and then asks for each letter
    // to be replaced by the whole text, about 10^14 bytes. That has to be refused before the
    // memory is requested.
    const Case cases[] = {
        {"[Math.floor(2.7), Math.ceil(2.1), Math.round(2.5), Math.round(-2.5), Math.floor(-0.5)]", "[2,3,3,-2,-1]"},
        {"[Math.abs(-3), Math.min(1, 5), Math.max(1, 5), Math.sqrt(16), Math.pow(2, 10)]", "[3,1,5,4,1024]"},
        {"[Math.isNaN(Math.NaN), Math.isNaN(Math.min(1, Math.NaN)), Math.isFinite(Math.POSITIVE_INFINITY)]",
         "[true,true,false]"},
        {"Math.round(Math.PI * 1000)", "3142"},
        {"[Math.fround(1.5), Math.ffloor(-1.5), Math.fceil(1.2)]", "[2,-2,2]"},
        {"var r = Math.random(); r >= 0 && r < 1", "true"},
        {"[Std.string(5) + 'x', Std.int(-2.7), Std.parseInt('42px'), Std.parseInt('x'), Std.parseInt('0x1F')]",
         "[5x,-2,42,null,31]"},
        {"[Std.parseFloat('1.5e2z'), Math.isNaN(Std.parseFloat('z'))]", "[150,true]"},
        {"var r = Std.random(3); r >= 0 && r < 3 && Std.random(0) == 0", "true"},
        {"[Std.isOfType('a', String), Std.isOfType(1, String), Std.isOfType(null, String)]", "[true,false,false]"},
        {"[StringTools.trim('  a b \\n'), StringTools.ltrim('  a'), StringTools.rtrim('a  ')]", "[a b,a,a]"},
        {"[StringTools.startsWith('hello', 'he'), StringTools.endsWith('hello', 'lo'), "
         "StringTools.contains('hello', 'ell')]",
         "[true,true,true]"},
        {"[StringTools.replace('a.b.c', '.', '::'), StringTools.replace('ab', '', '-')]", "[a::b::c,a-b]"},
        {"[StringTools.lpad('7', '0', 3), StringTools.rpad('7', 'ab', 4), StringTools.lpad('7', '', 9)]",
         "[007,7abab,7]"},
        {"[StringTools.hex(255), StringTools.hex(255, 4), StringTools.hex(-1)]", "[FF,00FF,FFFFFFFF]"},
        {"StringTools.htmlEscape('<a href=\"x\">&</a>', true)", "&lt;a href=&quot;x&quot;&gt;&amp;&lt;/a&gt;"},
        {"StringTools.htmlUnescape('&lt;b&gt; &amp;amp;')", "<b> &amp;"},
        {"[StringTools.urlEncode('a b&é'), StringTools.urlDecode('a%20b')]", "[a%20b%26%C3%A9,a b]"},
        {"[StringTools.fastCodeAt('aé', 1), StringTools.isEof(StringTools.fastCodeAt('a', 5))]", "[233,true]"},
        {"StringTools.isSpace(' a', 0) && !StringTools.isSpace(' a', 1)", "true"},
        // Results that would need unbounded memory are refused.
        {"StringTools.lpad('', 'x', 2000000000)", "error: Padding too long: 2000000000"},
        {"var s = 'xxxxxxxxxx'; for (i in 0...20) s += s; StringTools.replace(s, 'x', s).length",
         "error: Text too long: the replacement would exceed 67108864 bytes"},
    };
    xstest::checkCases(cases, bindLibrary);
}
