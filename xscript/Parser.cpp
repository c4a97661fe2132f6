/*
 * Turns xscript text into expression trees or module declarations, and registers the parser so
 * scripts can call its steps by name. Characters from readChar become tokens in _token, which
 * applies preprocessor directives; token adds positions and replays what push gave back; recursive
 * parsing steps build nodes with mk. Both entry points run initParser first, as it resets
 * positions, pending tokens and character tables. makeBinop puts operators in priority order after
 * their right side was read. With resumeErrors set, error returns, so steps can yield null nodes.
 * readTables and writeTables carry state between native tables and script lists.
 */
#include "xscript/Parser.h"

#include <cmath>

#include "runtime/Bind.h"
#include "runtime/Number.h"
#include "runtime/Text.h"
#include "xscript/TreeValues.h"

namespace xscript {

using K = TokenKind;
using D = ExprDef;

namespace {

// The decimal digits times ten to the exponent, rounded once to the nearest double.
double decimal(const std::string& digits, int64_t exponent) {
    // Joining digits and exponent into one literal leaves a single rounding, where scaling a
    // double by powers of ten could round at each step. "1.5e3" arrives as digits "15" with
    // exponent 3 - 1 = 2 and is read from the text "15e2" as 1500.
    return rt::parseFloat(digits + "e" + std::to_string(exponent));
}

}  // namespace

// Counts one level of recursion for the time a parsing step runs. Past the limit the parse ends
// with an error even when errors are resumed: there is no sound way to go on from there.
class Parser::DepthGuard {
public:
    explicit DepthGuard(Parser& p) : p_(p) {
        if (++p_.depth_ > kMaxDepth) {
            // A destructor does not run for an object whose constructor throws, so the level is
            // taken back here before the error is raised.
            --p_.depth_;
            Error::raise(ErrorDef::of(ErrorKind::ECustom, kTooDeep), p_.tokenMin, p_.tokenMax, p_.origin, p_.line);
        }
    }
    ~DepthGuard() { --p_.depth_; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    Parser& p_;
};

// One operator of a chain ("a + b + c ..."), whose right side the grammar reads recursively. It
// is no nesting of the text, so it gives back the two levels its reading steps took and counts
// against a budget of its own; that budget still bounds the stack a long chain uses.
class Parser::ChainGuard {
public:
    explicit ChainGuard(Parser& p) : p_(p) {
        if (++p_.chain_ > kMaxChain) {
            // Undone by hand for the same reason as in DepthGuard; depth_ has not been touched
            // yet, so there is nothing else to restore.
            --p_.chain_;
            Error::raise(ErrorDef::of(ErrorKind::ECustom, kTooDeep), p_.tokenMin, p_.tokenMax, p_.origin, p_.line);
        }
        // The two levels are those of parseExpr and of the parseExprNext that met the operator;
        // the parseExpr of the right side takes the next pair. While "d" of "a + b + c + d" is
        // read, depth_ is the same as for "a" and chain_ stands at 3.
        p_.depth_ -= 2;
    }
    ~ChainGuard() {
        --p_.chain_;
        p_.depth_ += 2;
    }
    ChainGuard(const ChainGuard&) = delete;
    ChainGuard& operator=(const ChainGuard&) = delete;

private:
    Parser& p_;
};

// The one-character tokens; TEof marks every other character.
constexpr std::array<TokenKind, 256> kPunctuation = [] {
    // Value initialisation fills the table with zero, so this relies on TEof being the enumerator
    // with the value 0. The point is left out because three different tokens can start with it.
    std::array<TokenKind, 256> t{};
    t['('] = K::TPOpen;
    t[')'] = K::TPClose;
    t[','] = K::TComma;
    t[';'] = K::TSemicolon;
    t[':'] = K::TDoubleDot;
    t['?'] = K::TQuestion;
    t['['] = K::TBkOpen;
    t[']'] = K::TBkClose;
    t['{'] = K::TBrOpen;
    t['}'] = K::TBrClose;
    return t;
}();

// ---- set-up ----------------------------------------------------------------------------------

Parser::Parser() {
    uid = 0;
    preprocesorValues = rt::make<rt::Map>(rt::Map::KeyKind::String);
    // These are runtime maps because scripts read, edit and replace them by name. Operator lookups
    // while parsing use the native copies that readTables makes, whereas preprocesorValues has no
    // copy and is asked directly.
    opPriority = rt::make<rt::Map>(rt::Map::KeyKind::String);
    opRightAssoc = rt::make<rt::Map>(rt::Map::KeyKind::String);
    line = 1;
    // Both strings become lookup tables in initParser, so a change to them counts from the next
    // parse on. The point is not among the operator characters, which is why "..." is recognised
    // in _token and not in readOperator.
    opChars = "+*/-=!><&|^%~";
    identChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_";
    // A smaller level binds more tightly.
    static const std::vector<std::vector<const char*>> levels = {
        {"%"},           {"*", "/"},
        {"+", "-"},      {"<<", ">>", ">>>"},
        {"|", "&", "^"}, {"==", "!=", ">", "<", ">=", "<="},
        {"..."},         {"&&"},
        {"||"},          {"=", "+=", "-=", "*=", "/=", "%=", "<<=", ">>=", ">>>=", "|=", "&=", "^=", "=>"},
        {"->"},
    };
    // The row index is the priority. "->" needs its row although parseExprNext handles it before
    // looking at priorities: without the entry, readOperator would stop at "-" and leave ">" as a
    // separate operator.
    for (size_t i = 0; i < levels.size(); ++i) {
        for (const char* op : levels[i]) {
            opPriority->set(rt::Value(op), rt::Value(int32_t(i)));
            // Row 9 holds the assignments, so "a = b = c" groups as "a = (b = c)". A row inserted
            // before it shifts the numbers, and this test has to move along.
            if (i == 9) opRightAssoc->set(rt::Value(op), rt::Value(true));
        }
    }
    // Prefix operators: -1 may also stand after the operand, -2 only before it.
    for (auto [op, level] : {std::pair{"!", -2}, {"++", -1}, {"--", -1}, {"~", -2}})
        opPriority->set(rt::Value(op), rt::Value(level));
    readTables();
}

// Refreshes the native copies. The two maps are copied on each call, since a script may have
// edited them in place; a list is taken in only after it was handed out, as until then the native
// state is the sole one.
void Parser::readTables() {
    priority_.clear();
    for (const auto& [k, v] : opPriority->entries()) priority_[k.toString()] = v.asInt();
    rightAssoc_.clear();
    for (const auto& [k, v] : opRightAssoc->entries()) rightAssoc_[k.toString()] = v.asBool();
    auto flagsOf = [](const rt::Array& list, std::array<bool, 256>& set) {
        for (size_t c = 0; c < set.size(); ++c) set[c] = list.get(int64_t(c)).asBool();
    };
    if (opsList) flagsOf(*opsList, ops);
    if (identsList) flagsOf(*identsList, idents);
    if (tokensList) {
        // The list keeps the order of the stack: its last item is the next token to be read.
        tokens.clear();
        for (const rt::Value& v : tokensList->items) {
            rt::Value t = rt::getField(v, "t", rt::NullMode::Strict);
            tokens.push_back({TreeValues::toToken(t), rt::getField(v, "min", rt::NullMode::Strict).asInt(),
                              rt::getField(v, "max", rt::NullMode::Strict).asInt()});
        }
    }
    if (preprocList) {
        // The script's records carry just r and taken, so each frame gets a new id here.
        // skipTokens compares ids to see a branch change, hence the tables must not be read again
        // while a skip is running.
        preprocStack.clear();
        for (const rt::Value& v : preprocList->items)
            preprocStack.push_back({rt::getField(v, "r", rt::NullMode::Strict).asBool(),
                                    rt::getField(v, "taken", rt::NullMode::Strict).asBool(), ++frameIds_});
    }
}

namespace {
// The contents are replaced inside the same list object, so a reference a script already holds
// shows the new state. The other write functions keep to this as well.
void putFlags(const std::array<bool, 256>& set, rt::Array& list) {
    std::vector<rt::Value> items(set.begin(), set.end());
    list.items = std::move(items);
}
}  // namespace

void Parser::writeOps() {
    if (opsList) putFlags(ops, *opsList);
}

void Parser::writeIdents() {
    if (identsList) putFlags(idents, *identsList);
}

void Parser::writeTokens() {
    // No list was handed out, so there is no copy to bring up to date and native callers do not
    // pay for building records.
    if (!tokensList) return;
    std::vector<rt::Value> items;
    for (const PendingToken& t : tokens)
        items.emplace_back(
            rt::newRecord({{"t", TreeValues::token(t.t)}, {"min", rt::Value(t.min)}, {"max", rt::Value(t.max)}}));
    tokensList->items = std::move(items);
}

void Parser::writePreprocStack() {
    if (!preprocList) return;
    std::vector<rt::Value> items;
    for (const PreprocFrame& f : preprocStack)
        items.emplace_back(rt::newRecord({{"r", rt::Value(f.r)}, {"taken", rt::Value(f.taken)}}));
    preprocList->items = std::move(items);
}

void Parser::writeTables() {
    writeOps();
    writeIdents();
    writeTokens();
    writePreprocStack();
}

// Resets the reading state for a new text. The text itself is not set here: parseString and
// parseModule assign input right after this call, and the allow options and resumeErrors keep
// their values.
void Parser::initParser(const std::string& newOrigin) {
    // Has to come before the clearing below, because it also loads pending tokens and preprocessor
    // frames from lists that were handed out; run later, it would bring the old ones back.
    readTables();
    preprocStack.clear();
    origin = newOrigin;
    // Interned once per text so that mkNode can give the same reference to every node instead of
    // looking the name up each time.
    originRef_ = internOrigin(origin);
    readPos = 0;
    tokenMin = oldTokenMin = tokenMax = oldTokenMax = 0;
    tokens.clear();
    char_ = -1;
    ops.fill(false);
    idents.fill(false);
    // The names of comprehension temporaries start again at "__a_0" for each text.
    uid = 0;
    depth_ = 0;
    chain_ = 0;
    for (char c : opChars) ops[uint8_t(c)] = true;
    for (char c : identChars) idents[uint8_t(c)] = true;
    writeTables();
}

namespace {
// Leaves the parser's state in the lists it handed out, however the parse ends.
struct WriteBack {
    Parser& p;
    ~WriteBack() { p.writeTables(); }
};
}  // namespace

ExprRef Parser::parseString(const std::string& text, const std::string& newOrigin) {
    initParser(newOrigin);
    WriteBack back{*this};
    input = text;
    readPos = 0;
    std::vector<ExprRef> a;
    while (true) {
        // One token is read ahead and handed back to tell the end of the text from a further
        // statement, as parseFullExpr would report TEof as unexpected.
        Token tk = token();
        if (tk.kind == K::TEof) break;
        push(std::move(tk));
        parseFullExpr(a);
    }
    // A single expression is returned as it is. An empty text gives an empty block, and several
    // statements give a block that starts at position 0.
    if (a.size() == 1) return a[0];
    ExprRef block = mk(D::EBlock, 0);
    block->items = std::move(a);
    return block;
}

// ---- tokens and positions ----------------------------------------------------------------------

Token Parser::token() {
    // Tokens handed back come first, the last one pushed being the first one read, each with the
    // positions stored for it. The "old" positions stay untouched on this path, so a token can be
    // read and pushed back again without losing those of the token before it.
    if (!tokens.empty()) {
        PendingToken p = std::move(tokens.back());
        tokens.pop_back();
        tokenMin = p.min;
        tokenMax = p.max;
        return std::move(p.t);
    }
    oldTokenMin = tokenMin;
    oldTokenMax = tokenMax;
    // With a character held back in char_, readPos is already one past it. In "ab+1" the "+" ends
    // the name with readPos at 3: the name spans 0 to 3 - 2 = 1, and the next token starts at 3 -
    // 1 = 2.
    tokenMin = char_ < 0 ? readPos : readPos - 1;
    Token t = _token();
    tokenMax = char_ < 0 ? readPos - 1 : readPos - 2;
    return t;
}

// Call this directly after reading the token, because it stores the current positions with it and
// then steps back to the previous ones. Just one step is remembered and the list is a stack, so
// two tokens go back in reverse: the later one first.
void Parser::push(Token tk) {
    tokens.push_back({std::move(tk), tokenMin, tokenMax});
    tokenMin = oldTokenMin;
    tokenMax = oldTokenMax;
}

// With resumeErrors set this returns without recording the error, so the code after each call must
// have a way to go on: a null node, an empty name or a loop that ends at TEof.
void Parser::error(ErrorDef err, int32_t pmin, int32_t pmax) {
    if (!resumeErrors) Error::raise(std::move(err), pmin, pmax, origin, line);
}

void Parser::invalidChar(int32_t c) {
    error(ErrorDef::invalidChar(c), readPos - 1, readPos - 1);
}

// Call it while the token is still the current one, since after push the reported positions would
// be those of the token before. The token stays consumed, and the null result lets a step end with
// "return unexpected(tk)".
ExprRef Parser::unexpected(const Token& tk) {
    error(ErrorDef::of(ErrorKind::EUnexpected, tokenString(tk)), tokenMin, tokenMax);
    return nullptr;
}

// A string constant comes back without quotes, so in an error message the string "a" and the name
// a look alike.
std::string Parser::constString(const Const& c) {
    switch (c.kind) {
        case ConstKind::CInt:
            return rt::formatInt(c.i);
        case ConstKind::CFloat:
            return rt::formatNumber(c.f);
        case ConstKind::CString:
            return c.s;
    }
    return {};
}

std::string Parser::tokenString(const Token& tk) {
    switch (tk.kind) {
        case K::TEof:
            return "<eof>";
        case K::TConst:
            return constString(tk.c);
        case K::TId:
        case K::TOp:
            return tk.text;
        case K::TPOpen:
            return "(";
        case K::TPClose:
            return ")";
        case K::TBrOpen:
            return "{";
        case K::TBrClose:
            return "}";
        case K::TDot:
            return ".";
        case K::TComma:
            return ",";
        case K::TSemicolon:
            return ";";
        case K::TBkOpen:
            return "[";
        case K::TBkClose:
            return "]";
        case K::TQuestion:
            return "?";
        case K::TDoubleDot:
            return ":";
        // The text keeps a leading colon if there was one, so "@:a" is printed the way it was
        // written.
        case K::TMeta:
            return "@" + tk.text;
        case K::TPrepro:
            return "#" + tk.text;
    }
    return {};
}

// The line stamped on the node is the one the reader has reached. A node made after its parts were
// read carries the line of its end, or of the token looked at beyond it, and not the line it
// starts on.
ExprRef Parser::mkNode(ExprDef kind, int32_t pmin, int32_t pmax) {
    return ExprRef(new Expr(kind, pmin, pmax, originRef_ ? originRef_ : internOrigin(origin), line));
}

// A missing bound is taken from the current token. After push the current token is again the last
// one consumed, so "mk(kind, p1)" at the end of a step spans from p1 to the last token that
// belongs to the construct.
ExprRef Parser::mk(ExprDef kind, std::optional<int32_t> pmin, std::optional<int32_t> pmax) {
    return mkNode(kind, pmin ? *pmin : tokenMin, pmax ? *pmax : tokenMax);
}

// Compares the kind alone, where ensureToken compares the whole token, as needed for words like
// "in" or "catch". In both, a token that does not match is consumed and not handed back.
void Parser::ensure(TokenKind kind) {
    Token tk = token();
    if (tk.kind != kind) unexpected(tk);
}

void Parser::ensureToken(const Token& expected) {
    Token tk = token();
    if (!(tk == expected)) unexpected(tk);
}

bool Parser::maybe(const Token& expected) {
    Token tk = token();
    if (tk == expected) return true;
    push(std::move(tk));
    return false;
}

// Keywords are plain TId tokens and pass here like other names. When the error is resumed the
// result is an empty name and the offending token is gone, which is what keeps callers that loop
// moving forward.
std::string Parser::getIdent() {
    Token tk = token();
    if (tk.kind == K::TId) return std::move(tk.text);
    unexpected(tk);
    return {};
}

// ---- tokenizer -------------------------------------------------------------------------------

int32_t Parser::readChar() {
    // Bytes come back as 0 to 255 so that they can index the 256-entry tables; the cast avoids
    // negative values from a signed char. Positions outside the text give 0, also negative ones,
    // as scripts may write readPos. It still counts up past the end, which keeps the position
    // arithmetic in token valid.
    int32_t c = readPos >= 0 && size_t(readPos) < input.size() ? uint8_t(input[size_t(readPos)]) : 0;
    ++readPos;
    return c;
}

Token Parser::_token() {
    int32_t c;
    if (char_ < 0) {
        c = readChar();
    } else {
        c = char_;
        char_ = -1;
    }
    while (true) {
        // Holding the 0 back makes the end permanent: each later call finds it again and returns
        // TEof, so callers may drop a TEof without pushing it. A zero byte inside the text ends it
        // in the same way.
        if (c == 0) {
            char_ = 0;
            return Token(K::TEof);
        }
        if (kPunctuation[size_t(c)] != K::TEof) return Token(kPunctuation[size_t(c)]);
        switch (c) {
            case 10:
                ++line;
                // The caller set tokenMin to the first character looked at; each blank skipped
                // moves it on to where the token really begins.
                ++tokenMin;
                c = readChar();
                continue;
            case 9:
            case 13:
            case 32:
                ++tokenMin;
                c = readChar();
                continue;
            case '0':
            case '1':
            case '2':
            case '3':
            case '4':
            case '5':
            case '6':
            case '7':
            case '8':
            case '9': {
                return readNumber(c);
            }
            case '.': {
                // A point opens "...", a fraction without a leading digit, or a plain dot. For
                // ".25" the digits "25" are collected and scaled by ten to the -2, the count of
                // digits, which gives 0.25.
                c = readChar();
                if (c == '.') {
                    c = readChar();
                    if (c != '.') invalidChar(c);
                    return Token(K::TOp, "...");
                }
                if (c >= '0' && c <= '9') {
                    std::string digits(1, char(c));
                    while (true) {
                        c = readChar();
                        if (c < '0' || c > '9') break;
                        digits += char(c);
                    }
                    char_ = c;
                    return Token(Const::ofFloat(decimal(digits, -int64_t(digits.size()))));
                }
                char_ = c;
                return Token(K::TDot);
            }
            case '"':
            case '\'':
                return Token(Const::ofString(readString(c)));
            // Operators beginning with "=" are decided here, so they are these three whatever
            // opPriority holds; readOperator does not see them.
            case '=': {
                c = readChar();
                if (c == '=') return Token(K::TOp, "==");
                if (c == '>') return Token(K::TOp, "=>");
                char_ = c;
                return Token(K::TOp, "=");
            }
            case '@': {
                c = readChar();
                // A colon is accepted as the first character only, so "@:a" gives the text ":a"
                // and "@a:b" ends the name at the colon.
                if (idents[size_t(c)] || c == ':') {
                    std::string name(1, char(c));
                    while (true) {
                        c = readChar();
                        if (!idents[size_t(c)]) break;
                        name += char(c);
                    }
                    char_ = c;
                    return Token(K::TMeta, std::move(name));
                }
                invalidChar(c);
                c = readChar();
                continue;
            }
            case '#': {
                c = readChar();
                if (idents[size_t(c)]) {
                    std::string name(1, char(c));
                    while (true) {
                        c = readChar();
                        if (!idents[size_t(c)]) break;
                        name += char(c);
                    }
                    char_ = c;
                    // A directive is carried out while tokens are being read, and what is returned
                    // is the token after it. The grammar thus meets a TPrepro only for a directive
                    // that preprocess did not handle.
                    return preprocess(name);
                }
                invalidChar(c);
                c = readChar();
                continue;
            }
            default:
                break;
        }
        if (ops[size_t(c)]) {
            bool comment = false;
            Token t = readOperator(c, comment);
            if (!comment) return t;
            // The token after a comment is read as a token of its own: it gets fresh positions
            // and the comment's start becomes the "previous" token's start.
            oldTokenMin = tokenMin;
            oldTokenMax = tokenMax;
            tokenMin = char_ < 0 ? readPos : readPos - 1;
            if (char_ < 0) {
                c = readChar();
            } else {
                c = char_;
                char_ = -1;
            }
            continue;
        }
        // A name may contain digits but cannot start with one, because a leading digit was taken
        // by the cases above.
        if (idents[size_t(c)]) {
            std::string id(1, char(c));
            while (true) {
                c = readChar();
                if (!idents[size_t(c)]) break;
                id += char(c);
            }
            char_ = c;
            return Token(K::TId, std::move(id));
        }
        // Reached by characters that are in none of the tables. With the default identChars that
        // includes the bytes of non-ASCII letters; when errors are resumed they are skipped one at
        // a time.
        invalidChar(c);
        c = readChar();
    }
}

// Longest match: extend while the longer text is a known operator; "//" and "/*" that are not
// part of a longer operator open comments, which are skipped here (comment set to true).
Token Parser::readOperator(int32_t first, bool& comment) {
    std::string op(1, char(first));
    while (true) {
        int32_t c = readChar();
        if (!ops[size_t(c)]) {
            char_ = c;
            return Token(K::TOp, std::move(op));
        }
        std::string prev = op;
        op += char(c);
        // Stops at the first longer text that is unknown while the shorter one is known: "+-" is
        // not in the table, so "+" is returned and "-" held back. An operator added by a script is
        // therefore found only if the texts leading up to it are known too; "~=>" alone would not
        // be reached, since "~=" is unknown after "~".
        if (!priority_.count(op) && priority_.count(prev)) {
            if (op == "//" || op == "/*") {
                skipComment(op);
                comment = true;
                return Token();
            }
            char_ = c;
            return Token(K::TOp, std::move(prev));
        }
    }
}

void Parser::skipComment(const std::string& opener) {
    if (opener == "//") {
        int32_t c = '/';
        while (c != 13 && c != 10 && c != 0) c = readChar();
        // The line break is held back and not swallowed, so that _token counts the line. At the
        // end of the text the held 0 becomes TEof.
        char_ = c;
        return;
    }
    // Remembered so that an unterminated comment is reported on the line where it opens and not on
    // the last line of the text.
    int32_t startLine = line;
    int32_t c = '*';  // the opener's own star counts, so "/*/" is a whole comment
    while (true) {
        while (c != '*') {
            if (c == 10) ++line;
            c = readChar();
            if (c == 0) {
                line = startLine;
                error(ErrorDef::of(ErrorKind::EUnterminatedComment), tokenMin, tokenMin);
                // Leaves just the inner loop. The read that follows gives 0 again, and the check
                // after it ends the function.
                break;
            }
        }
        c = readChar();
        if (c == 0) {
            line = startLine;
            error(ErrorDef::of(ErrorKind::EUnterminatedComment), tokenMin, tokenMin);
            return;
        }
        if (c == '/') return;
    }
}

Token Parser::readNumber(int32_t first) {
    // Kept only to tell whether a nonzero digit came before an "x"; the value of the number is
    // taken from the digits.
    double n = first - '0';
    double scale = 0;  // 0 before a point, then 10 per character read after it
    // The digits as written and how many follow the (last) point: the value is read from them
    // in one rounding, so a number printed with enough digits reads back as the same number.
    std::string digits(1, char(first));
    int64_t fraction = 0;
    // An integer stays a CInt when converting it to int32 and back gives the same value.
    // 2147483647 passes; 2147483648 has no int32 form, so the comparison fails and it becomes a
    // CFloat.
    auto integer = [&] {
        double v = decimal(digits, 0);
        int32_t i = rt::toInt(v);
        return double(i) == v ? Const::ofInt(i) : Const::ofFloat(v);
    };
    while (true) {
        int32_t c = readChar();
        // Multiplied before the character is examined: the first point sets it to 1, so the very
        // next character sees exactly 10 and later ones see more. That is how a second point right
        // behind the first is told from one that follows digits, as in "1.5.".
        scale *= 10;
        if (c >= '0' && c <= '9') {
            n = n * 10 + (c - '0');
            digits += char(c);
            if (scale > 0) ++fraction;
            continue;
        }
        if (c == '.') {
            if (scale == 0) {
                scale = 1;
                continue;
            }
            if (scale == 10) {
                // "0...10": the number ends before an interval.
                if (readChar() == '.') {
                    // When _token was called by token nothing else is pending, so the interval
                    // operator is the next token read after the number.
                    push(Token(K::TOp, "..."));
                    return Token(integer());
                }
            }
            invalidChar('.');
            scale = 1;
            fraction = 0;
            continue;
        }
        if (c == 'e' || c == 'E') {
            // The exponent is read as a token of its own; "1e1e1e..." nests once per letter.
            DepthGuard guard(*this);
            Token tk = token();
            std::optional<int32_t> p;
            if (tk.kind == K::TConst && tk.c.kind == ConstKind::CInt) {
                p = tk.c.i;
            } else if (tk.isOp("-")) {
                Token t2 = token();
                if (t2.kind == K::TConst && t2.c.kind == ConstKind::CInt)
                    p = rt::wrapNeg(t2.c.i);
                else
                    push(std::move(t2));
            } else {
                push(std::move(tk));
            }
            if (!p) invalidChar(c);
            // The written fraction digits are taken off the exponent: "1.5e-3" has digits "15" and
            // one fraction digit, giving 15 times ten to the -3 - 1 = -4. The difference is formed
            // in 64 bits because the exponent may be as low as an int32 goes.
            return Token(Const::ofFloat(decimal(digits, int64_t(p.value_or(0)) - fraction)));
        }
        if (c == 'x') {
            // "0x" is the prefix that is meant, so a nonzero number or a point before the "x" is
            // refused.
            if (n > 0 || scale > 0) invalidChar('x');
            // Unsigned, so digits beyond the eighth push the top ones out and nothing overflows.
            // 0xFFFFFFFF gives -1, and 0x1FFFFFFFF gives -1 as well. With no digits after the "x"
            // the value is 0.
            uint32_t h = 0;
            while (true) {
                c = readChar();
                int32_t d = c >= '0' && c <= '9'   ? c - '0'
                            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                            : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                   : -1;
                if (d < 0) break;
                h = (h << 4) + uint32_t(d);
            }
            char_ = c;
            return Token(Const::ofInt(int32_t(h)));
        }
        char_ = c;
        // A point makes the constant a float even when no digit follows it: "3." is the CFloat 3,
        // while "3" is a CInt.
        return Token(scale > 0 ? Const::ofFloat(decimal(digits, -fraction)) : integer());
    }
}

// ---- strings ---------------------------------------------------------------------------------

std::string Parser::readString(int32_t quote) {
    int32_t startLine = line;
    // The opening quote has just been read, so it lies one before readPos, whether it came from
    // the text or from char_.
    int32_t start = readPos - 1;
    std::string b;
    bool esc = false;
    // A string may run over several lines. Putting the line back makes the error name the opening
    // quote and not the end of the text.
    auto unterminated = [&] {
        line = startLine;
        error(ErrorDef::of(ErrorKind::EUnterminatedString), start, start);
    };
    while (true) {
        int32_t c = readChar();
        if (c == 0) {
            unterminated();
            return b;
        }
        if (esc) {
            esc = false;
            switch (c) {
                case 'n':
                    b += '\n';
                    break;
                case 'r':
                    b += '\r';
                    break;
                case 't':
                    b += '\t';
                    break;
                case '"':
                case '\'':
                case '\\':
                    b += char(c);
                    break;
                case '/':
                    if (allowJSON)
                        b += '/';
                    else
                        invalidChar(c);
                    break;
                case 'u': {
                    if (!allowJSON) invalidChar(c);
                    uint32_t code = 0;
                    for (int i = 0; i < 4; ++i) {
                        int32_t k = readChar();
                        code *= 16;
                        if (k >= '0' && k <= '9')
                            code += uint32_t(k - '0');
                        else if (k >= 'A' && k <= 'F')
                            code += uint32_t(k - 'A' + 10);
                        else if (k >= 'a' && k <= 'f')
                            code += uint32_t(k - 'a' + 10);
                        else if (k == 0) {
                            unterminated();
                            return b;
                        } else
                            invalidChar(k);
                    }
                    rt::utf8Append(b, code);
                    break;
                }
                default:
                    invalidChar(c);
            }
        } else if (c == '\\') {
            esc = true;
        } else if (c == quote) {
            return b;
        } else {
            // Line breaks are allowed inside quotes and must be counted here, since _token does
            // not see these characters.
            if (c == 10) ++line;
            b += char(c);
        }
    }
}

// ---- preprocessor ----------------------------------------------------------------------------

rt::Value Parser::preprocValue(const std::string& id) const {
    return preprocesorValues->get(rt::Value(id));
}

// Carries out one directive and returns the token that follows it. In a frame, r says that its
// current branch is being read and taken that one of its branches was already chosen. Unknown
// words, and "else", "elseif" or "end" without an open block, come back as TPrepro.
Token Parser::preprocess(const std::string& id) {
    // Directives with no token between them nest through the token calls below, so a run such as
    // "#if a #if b #if c" has to count as depth.
    DepthGuard guard(*this);
    bool open = !preprocStack.empty();
    // An "elseif" is evaluated like a new "if" only while no earlier branch was chosen. Its old
    // frame is dropped first, so the stack height stays the same and one "#end" closes the block.
    if (id == "if" || (id == "elseif" && open && !preprocStack.back().r && !preprocStack.back().taken)) {
        if (id == "elseif") preprocStack.pop_back();
        ExprRef e = parsePreproCond();
        bool ok = evalPreproCond(e.get());
        // With a unset and b set, "#if a X #elseif b Y #end" first pushes {false, false} and
        // starts skipping. The "elseif" met during that skip puts {true, true} with a new id in
        // its place and returns Y, at which the skip stops. Y is then the token the first
        // directive returns.
        preprocStack.push_back({ok, ok, ++frameIds_});
        if (!ok) skipTokens();
        return token();
    }
    if ((id == "else" || id == "elseif") && open) {
        PreprocFrame& f = preprocStack.back();
        // The branch that was being read ends here. The frame keeps its id, so the skip runs on to
        // the "#end" that removes it.
        if (f.r) {
            f.r = false;
            skipTokens();
            return token();
        }
        // Once a branch was read, every later one is dropped up to "#end"; this directive is
        // one of the dropped tokens of the skip that is under way.
        if (f.taken) return token();
        // The frame is replaced, not altered: its new id is the sign by which the skipTokens call
        // under way notices that reading starts again.
        preprocStack.pop_back();
        preprocStack.push_back({true, true, ++frameIds_});
        return token();
    }
    if (id == "end" && open) {
        preprocStack.pop_back();
        return token();
    }
    return Token(K::TPrepro, id);
}

// A bare name is a complete condition, so in "#if a && b" the condition is a and "&&" already
// belongs to the code. Combined conditions are written in parentheses: "#if (a && b)".
ExprRef Parser::parsePreproCond() {
    DepthGuard guard(*this);
    Token tk = token();
    switch (tk.kind) {
        case K::TId: {
            ExprRef e = mk(D::EIdent, tokenMin, tokenMax);
            e->name = std::move(tk.text);
            return e;
        }
        case K::TOp:
            if (tk.text == "!") {
                ExprRef inner = parsePreproCond();
                ExprRef e = mk(D::EUnop, tokenMin, tokenMax);
                e->setOp("!");
                e->flag = true;
                e->a = inner;
                return e;
            }
            break;
        case K::TPOpen:
            // The parenthesis goes back so that parseExpr sees the whole group. parseExpr looks
            // one token beyond the condition and leaves it pending, which is why preprocess goes
            // on with token and not with _token.
            push(std::move(tk));
            return parseExpr();
        default:
            break;
    }
    return unexpected(tk);
}

bool Parser::evalPreproCond(const Expr* e) {
    if (e) {
        switch (e->kind) {
            case D::EIdent:
                // What counts is that the name has a value other than null, so a name set to false
                // or 0 makes the condition true as well.
                return !preprocValue(e->name).isNull();
            case D::EUnop:
                if (e->name == "!") return !evalPreproCond(e->a.get());
                break;
            case D::EParent:
                return evalPreproCond(e->a.get());
            case D::EBinop:
                // The right side is looked at only if the left one does not settle the result, so
                // an operand that cannot be evaluated may go unreported.
                if (e->name == "&&") return evalPreproCond(e->a.get()) && evalPreproCond(e->b.get());
                if (e->name == "||") return evalPreproCond(e->a.get()) || evalPreproCond(e->b.get());
                break;
            default:
                break;
        }
    }
    // The expression can be null here when parsePreproCond met an error that was resumed. An
    // unusable condition counts as false, so its branch is skipped.
    std::string what = e ? exprDefName(e->kind) : "null";
    error(ErrorDef::of(ErrorKind::EInvalidPreprocessor, "Can't eval " + what), readPos, readPos);
    return false;
}

void Parser::skipTokens() {
    // Reads and drops tokens until the frame on top at the start is popped or replaced. Nested
    // blocks are dealt with by preprocess inside the token call: their frames lie above this
    // index, so their own "#else" and "#end" do not end this skip.
    size_t index = preprocStack.size() - 1;
    int32_t id = preprocStack[index].id;
    int32_t pos = readPos;
    while (true) {
        Token tk = token();
        // The block closed or switched branch: the token read is the first one kept. (Checked
        // before the end of text, so "#end" as the last thing in the text closes cleanly.)
        if (preprocStack.size() <= index || preprocStack[index].id != id) {
            // The token goes back as pending, and the token call that preprocess makes after the
            // skip returns it with its own positions.
            push(std::move(tk));
            return;
        }
        if (tk.kind == K::TEof) {
            error(ErrorDef::of(ErrorKind::EInvalidPreprocessor, "Unclosed"), pos, pos);
            push(std::move(tk));
            return;
        }
    }
}

// ---- expressions -----------------------------------------------------------------------------

ExprRef Parser::parseExpr() {
    DepthGuard guard(*this);
    Token tk = token();
    int32_t p1 = tokenMin;
    switch (tk.kind) {
        case K::TId: {
            // A word that is no keyword gives null without a token being consumed, so the current
            // positions are still those of the name when the identifier node is made.
            ExprRef e = parseStructure(tk.text);
            if (!e) {
                e = mk(D::EIdent);
                e->name = std::move(tk.text);
            }
            return parseExprNext(e);
        }
        case K::TConst: {
            ExprRef e = mk(D::EConst);
            e->value = std::move(tk.c);
            return parseExprNext(e);
        }
        case K::TPOpen:
            return parseParenthesis(p1);
        case K::TBrOpen:
            return parseBraces(p1);
        case K::TBkOpen:
            return parseArrayLiteral(p1);
        case K::TOp: {
            if (tk.text == "-") {
                // "-" has a binary priority in the table, so its prefix use needs a case of its
                // own. A lone "-5" is folded into one constant. In "-5 + 2" the expression after
                // the sign is the sum, so makeUnop puts the sign on the 5 and the result is (-5) +
                // 2 with an EUnop node.
                ExprRef e = parseExpr();
                if (!e) return makeUnop("-", e);
                if (e->kind == D::EConst && e->value.kind == ConstKind::CInt) {
                    ExprRef c = mk(D::EConst, p1, pmax(e));
                    // The operand may be the smallest int32, since 0x80000000 reads as that value,
                    // and a plain minus on it would overflow.
                    c->value = Const::ofInt(rt::wrapNeg(e->value.i));
                    return c;
                }
                if (e->kind == D::EConst && e->value.kind == ConstKind::CFloat) {
                    ExprRef c = mk(D::EConst, p1, pmax(e));
                    c->value = Const::ofFloat(-e->value.f);
                    return c;
                }
                return makeUnop("-", e);
            }
            auto it = priority_.find(tk.text);
            // A negative priority marks a prefix operator. A binary operator such as "*" at the
            // start of an expression falls through to the error.
            if (it != priority_.end() && it->second < 0) return makeUnop(tk.text, parseExpr());
            return unexpected(tk);
        }
        case K::TMeta: {
            if (!allowMetadata) break;
            // A parenthesis after the name is read as the argument list, also after a blank: in
            // "@a (x) y" the annotated expression is y. The flag keeps "@a() x" apart from "@a x",
            // as both have no items.
            auto args = parseMetaArgs();
            ExprRef target = parseExpr();
            ExprRef m = mk(D::EMeta, p1);
            m->name = std::move(tk.text);
            m->flag = args.has_value();
            if (args) m->items = std::move(*args);
            m->a = target;
            return m;
        }
        default:
            break;
    }
    return unexpected(tk);
}

ExprRef Parser::parseParenthesis(int32_t p1) {
    Token tk;
    tk = token();
    // "()" has no value of its own and can only open a lambda without arguments, so "->" must
    // follow.
    if (tk.kind == K::TPClose) {
        ensureToken(Token(K::TOp, "->"));
        ExprRef body = parseExpr();
        ExprRef ret = mk(D::EReturn, p1);
        ret->a = body;
        ExprRef fn = mk(D::EFunction, p1);
        fn->a = ret;
        return fn;
    }
    push(std::move(tk));
    ExprRef e = parseExpr();
    tk = token();
    switch (tk.kind) {
        case K::TPClose: {
            ExprRef p = mk(D::EParent, p1, tokenMax);
            p->a = e;
            return parseExprNext(p);
        }
        case K::TComma:
            // A comma inside parentheses makes sense only for lambda arguments. The name already
            // read becomes the first argument, and parseLambda goes on after the comma.
            if (e && e->kind == D::EIdent) return parseLambda({ArgSpec{e->name, false, {}, {}}}, pmin(e));
            break;
        case K::TDoubleDot: {
            CTypeRef t = parseType();
            // After "(e : T" a closing parenthesis gives a type check, and a comma starts a lambda
            // whose first argument is typed. A single typed argument, "(x : T) -> body", comes out
            // as the type check first and is turned into a lambda by parseExprNext.
            tk = token();
            if (tk.kind == K::TPClose) {
                ExprRef c = mk(D::ECheckType, p1, tokenMax);
                c->a = e;
                c->type = t;
                return parseExprNext(c);
            }
            if (tk.kind == K::TComma && e && e->kind == D::EIdent)
                return parseLambda({ArgSpec{e->name, false, t, {}}}, pmin(e));
            break;
        }
        default:
            break;
    }
    return unexpected(tk);
}

ExprRef Parser::parseBraces(int32_t p1) {
    Token tk;
    tk = token();
    switch (tk.kind) {
        case K::TBrClose:
            // "{}" is an empty object, not an empty block.
            return parseExprNext(mk(D::EObject, p1));
        case K::TId:
        case K::TConst: {
            if (tk.kind == K::TConst && !(allowJSON && tk.c.kind == ConstKind::CString)) {
                push(std::move(tk));
                break;
            }
            // A name followed by a colon means an object, otherwise the brace opens a block. Both
            // tokens go back, the second one first, so that the name is the next one read.
            Token t2 = token();
            bool object = t2.kind == K::TDoubleDot;
            push(std::move(t2));
            push(std::move(tk));
            if (object) return parseExprNext(parseObject(p1));
            break;
        }
        default:
            push(std::move(tk));
            break;
    }
    std::vector<ExprRef> a;
    while (true) {
        parseFullExpr(a);
        tk = token();
        // Without resumed errors the end of the text is handed back as well, and the next
        // parseFullExpr raises on it; with them the block has to end here or the loop would not
        // finish.
        if (tk.kind == K::TBrClose || (resumeErrors && tk.kind == K::TEof)) break;
        push(std::move(tk));
    }
    // A block is returned without a call to parseExprNext, unlike an object, so a "(" or "[" after
    // its closing brace does not become a call or an index on the block.
    ExprRef block = mk(D::EBlock, p1);
    block->items = std::move(a);
    return block;
}

ExprRef Parser::parseArrayLiteral(int32_t p1) {
    Token tk;
    std::vector<ExprRef> a;
    tk = token();
    while (tk.kind != K::TBkClose && !(resumeErrors && tk.kind == K::TEof)) {
        push(std::move(tk));
        a.push_back(parseExpr());
        tk = token();
        // The comma is consumed before the closing bracket is tested, so a trailing comma as in
        // "[1, 2,]" is accepted.
        if (tk.kind == K::TComma) tk = token();
    }
    if (a.size() == 1 && a[0] && (a[0]->kind == D::EFor || a[0]->kind == D::EWhile || a[0]->kind == D::EDoWhile)) {
        // A comprehension: a block that fills a temporary array and ends with it.
        std::string tmp = "__a_" + std::to_string(uid++);
        ExprRef decl = mk(D::EVar, p1);
        decl->name = tmp;
        decl->a = mk(D::EArrayDecl, p1);
        // "[for (i in 0...3) i]" becomes { var __a_0 = []; for (i in 0...3) __a_0.push(i); __a_0
        // }.
        ExprRef loop = mapCompr(tmp, a[0]);
        ExprRef id = mk(D::EIdent, p1);
        id->name = tmp;
        ExprRef block = mk(D::EBlock, p1);
        block->items = {decl, loop, id};
        return parseExprNext(block);
    }
    ExprRef arr = mk(D::EArrayDecl, p1);
    arr->items = std::move(a);
    return parseExprNext(arr);
}

ExprRef Parser::parseExprNext(ExprRef e1) {
    // Each suffix nests one more call, so in "a.b.c()" the two fields and the call all count
    // towards the depth limit.
    DepthGuard guard(*this);
    Token tk = token();
    switch (tk.kind) {
        case K::TOp: {
            if (tk.text == "->") {
                // A lambda of one argument: "x -> body", "(x) -> body", "(x : T) -> body".
                const Expr* arg = e1.get();
                // A single name in parentheses came back as an EParent node; it is unwrapped so
                // that "(x) -> body" reads like "x -> body".
                if (arg && arg->kind == D::EParent && arg->a && arg->a->kind == D::EIdent) arg = arg->a.get();
                CTypeRef t;
                if (arg && arg->kind == D::ECheckType && arg->a && arg->a->kind == D::EIdent) {
                    t = arg->type;
                    arg = arg->a.get();
                }
                if (arg && arg->kind == D::EIdent) {
                    std::string name = arg->name;
                    ExprRef body = parseExpr();
                    // The body is wrapped in an EReturn, so calling the lambda yields the value of
                    // its body.
                    ExprRef ret = mk(D::EReturn, pmin(body));
                    ret->a = body;
                    ExprRef fn = mk(D::EFunction, pmin(e1));
                    fn->args.push_back(ArgSpec{std::move(name), false, t, {}});
                    fn->a = ret;
                    return fn;
                }
                unexpected(tk);
            }
            auto it = priority_.find(tk.text);
            if (it != priority_.end() && it->second == -1) {
                // Here the operator is a prefix of what comes next: in "while (a) ++b" the
                // condition ends at the parenthesis and "++" belongs to the body.
                if (isBlock(e1.get()) || (e1 && e1->kind == D::EParent)) {
                    push(std::move(tk));
                    return e1;
                }
                ExprRef u = mk(D::EUnop, pmin(e1));
                u->setOp(std::move(tk.text));
                u->flag = false;
                u->a = e1;
                return parseExprNext(u);
            }
            ChainGuard chain(*this);
            // The whole rest of the chain is read as the right operand before the operator is
            // placed; makeBinop then brings the parts into priority order.
            return makeBinop(tk.text, e1, parseExpr());
        }
        case K::TDot: {
            std::string field = getIdent();
            ExprRef f = mk(D::EField, pmin(e1));
            f->a = e1;
            f->name = std::move(field);
            return parseExprNext(f);
        }
        case K::TPOpen: {
            std::vector<ExprRef> args = parseExprList(K::TPClose);
            ExprRef c = mk(D::ECall, pmin(e1));
            c->a = e1;
            c->items = std::move(args);
            return parseExprNext(c);
        }
        case K::TBkOpen: {
            ExprRef index = parseExpr();
            ensure(K::TBkClose);
            ExprRef a = mk(D::EArray, pmin(e1));
            a->a = e1;
            a->b = index;
            return parseExprNext(a);
        }
        case K::TQuestion: {
            ExprRef e2 = parseExpr();
            ensure(K::TDoubleDot);
            // The third part takes in everything that follows, including another "?", so "a ? b :
            // c ? d : e" groups to the right and no further suffix is looked for.
            ExprRef e3 = parseExpr();
            ExprRef t = mk(D::ETernary, pmin(e1), pmax(e3));
            t->a = e1;
            t->b = e2;
            t->c = e3;
            return t;
        }
        default:
            // Anything else cannot continue an expression. It goes back for the caller, which
            // decides whether a comma, a bracket or a semicolon is fitting there.
            push(std::move(tk));
            return e1;
    }
}

// The opening token was read by the caller; the closing one is consumed here. After a comma an
// expression must follow, so a trailing comma is refused, unlike in an array literal.
std::vector<ExprRef> Parser::parseExprList(TokenKind end) {
    std::vector<ExprRef> args;
    Token tk = token();
    if (tk.kind == end) return args;
    push(std::move(tk));
    while (true) {
        args.push_back(parseExpr());
        tk = token();
        if (tk.kind == K::TComma) continue;
        if (tk.kind != end) unexpected(tk);
        return args;
    }
}

// Tells whether a statement may do without its semicolon, by following the part of the node that
// was read last down to a block, an object or a switch. It loops instead of recursing, so a deep
// tree takes no stack. A null part, as in a bare "return", gives false.
bool Parser::isBlock(const Expr* e) {
    while (e) {
        switch (e->kind) {
            case D::EBlock:
            case D::EObject:
            case D::ESwitch:
                return true;
            case D::EVar:
                if (e->a) {
                    e = e->a.get();
                    continue;
                }
                // Without an initialiser the type is the last thing written, and "var p : { x :
                // Int }" ends in a brace too.
                return e->type && e->type->kind == CTypeKind::CTAnon;
            case D::EIf:
                // The else branch is written last when there is one; otherwise the statement ends
                // with the first branch.
                e = e->c ? e->c.get() : e->b.get();
                continue;
            case D::EBinop:
                e = e->b.get();
                continue;
            case D::EUnop:
                if (e->flag) return false;
                e = e->a.get();
                continue;
            case D::EWhile:
            case D::EFor:
            case D::EDoWhile:
                e = e->b.get();
                continue;
            case D::EFunction:
            case D::EReturn:
            case D::EMeta:
                e = e->a.get();
                continue;
            case D::ETry:
                e = e->b.get();
                continue;
            default:
                return false;
        }
    }
    return false;
}

// ---- statements ------------------------------------------------------------------------------

void Parser::parseFullExpr(std::vector<ExprRef>& exprs) {
    ExprRef e = parseExpr();
    exprs.push_back(e);
    Token tk = token();
    // "var a = 1, b = 2" declares each name on its own.
    while (tk.kind == K::TComma && e && e->kind == D::EVar) {
        // The later names go through parseStructure as if "var" stood before them, so they become
        // EVar nodes of their own next to the first one, not children of it.
        e = parseStructure("var");
        exprs.push_back(e);
        tk = token();
    }
    // A TEof may be dropped because the tokenizer returns it again. Any other token is handed back
    // after a block-like statement, where it starts the next one, and is an error elsewhere.
    if (tk.kind != K::TSemicolon && tk.kind != K::TEof) {
        if (isBlock(e.get()))
            push(std::move(tk));
        else
            unexpected(tk);
    }
}

// Expects the keyword to be the current token, because p1 is taken from tokenMin. Null means that
// the word is no keyword here, and parseExpr then makes an identifier of it; "in", "catch" and
// "case" are such words and matter only to the steps that look for them.
ExprRef Parser::parseStructure(const std::string& id) {
    int32_t p1 = tokenMin;
    if (id == "if") return parseIf(p1);
    if (id == "var") return parseVar(p1);
    if (id == "while") return parseWhile(p1);
    if (id == "for") return parseFor(p1);
    if (id == "break") return mk(D::EBreak);
    if (id == "continue") return mk(D::EContinue);
    if (id == "else") return unexpected(Token(K::TId, id));
    // "inline" before a function is accepted and leaves no trace in the node.
    if (id == "inline") {
        if (!maybe(Token(K::TId, "function"))) unexpected(Token(K::TId, "inline"));
        return parseStructure("function");
    }
    if (id == "function") return parseFunction(p1);
    if (id == "return") return parseReturn(p1);
    if (id == "new") return parseNew(p1);
    if (id == "throw") return parseThrow(p1);
    if (id == "try") return parseTry(p1);
    if (id == "switch") return parseSwitch(p1);
    if (id == "do") return parseDoWhile(p1);
    return nullptr;
}

ExprRef Parser::parseIf(int32_t p1) {
    ensure(K::TPOpen);
    ExprRef cond = parseExpr();
    ensure(K::TPClose);
    ExprRef e1 = parseExpr();
    ExprRef e2;
    bool semic = false;
    Token tk = token();
    // A semicolon may stand between the first branch and "else", as in "if (a) b; else c", so it
    // takes a second token to know whether the statement is over.
    if (tk.kind == K::TSemicolon) {
        semic = true;
        tk = token();
    }
    if (tk.isId("else")) {
        e2 = parseExpr();
    } else {
        // Both tokens go back in reverse order. The first push returns the positions to those of
        // the semicolon, which is what the second push then stores with it.
        push(std::move(tk));
        if (semic) push(Token(K::TSemicolon));
    }
    ExprRef e = mk(D::EIf, p1, e2 ? pmax(e2) : tokenMax);
    e->a = cond;
    e->b = e1;
    e->c = e2;
    return e;
}

ExprRef Parser::parseVar(int32_t p1) {
    std::string name = getIdent();
    Token tk = token();
    CTypeRef t;
    // Without allowTypes the colon is handed back, and the statement around it reports it as
    // unexpected.
    if (tk.kind == K::TDoubleDot && allowTypes) {
        t = parseType();
        tk = token();
    }
    ExprRef init;
    if (tk.isOp("="))
        init = parseExpr();
    else
        push(std::move(tk));
    ExprRef e = mk(D::EVar, p1, init ? pmax(init) : tokenMax);
    e->name = std::move(name);
    e->type = t;
    e->a = init;
    return e;
}

ExprRef Parser::parseWhile(int32_t p1) {
    // The parentheses are part of the condition expression here, so the condition node is an
    // EParent, where parseIf reads them itself and stores the bare condition.
    ExprRef cond = parseExpr();
    ExprRef body = parseExpr();
    ExprRef e = mk(D::EWhile, p1, pmax(body));
    e->a = cond;
    e->b = body;
    return e;
}

ExprRef Parser::parseFor(int32_t p1) {
    ensure(K::TPOpen);
    std::string name = getIdent();
    ensureToken(Token(K::TId, "in"));
    ExprRef iter = parseExpr();
    ensure(K::TPClose);
    ExprRef body = parseExpr();
    ExprRef e = mk(D::EFor, p1, pmax(body));
    e->name = std::move(name);
    e->a = iter;
    e->b = body;
    return e;
}

ExprRef Parser::parseFunction(int32_t p1) {
    Token tk = token();
    std::string name;
    // The name is optional; for "function(x) ..." the parenthesis goes back and the name stays
    // empty.
    if (tk.kind == K::TId)
        name = std::move(tk.text);
    else
        push(std::move(tk));
    FunctionDecl inf = parseFunctionDecl();
    ExprRef e = mk(D::EFunction, p1, pmax(inf.body));
    e->args = std::move(inf.args);
    e->a = inf.body;
    e->name = std::move(name);
    e->type = inf.ret;
    return e;
}

ExprRef Parser::parseReturn(int32_t p1) {
    Token tk = token();
    // Only a semicolon marks a return without a value; in "{ return }" the brace would be read as
    // the value and refused. The semicolon goes back for parseFullExpr, which expects it.
    bool none = tk.kind == K::TSemicolon;
    push(std::move(tk));
    ExprRef value = none ? nullptr : parseExpr();
    ExprRef e = mk(D::EReturn, p1, value ? pmax(value) : tokenMax);
    e->a = value;
    return e;
}

ExprRef Parser::parseNew(int32_t p1) {
    std::vector<std::string> path{getIdent()};
    while (true) {
        // The dots and the opening parenthesis are read in one loop, so the argument list is
        // compulsory: "new a.B()" gives the name "a.B" and no items.
        Token tk = token();
        if (tk.kind == K::TDot) {
            path.push_back(getIdent());
        } else if (tk.kind == K::TPOpen) {
            break;
        } else {
            unexpected(tk);
            break;
        }
    }
    std::vector<ExprRef> args = parseExprList(K::TPClose);
    ExprRef e = mk(D::ENew, p1);
    e->name = rt::join(path, ".");
    e->items = std::move(args);
    return e;
}

ExprRef Parser::parseThrow(int32_t p1) {
    ExprRef value = parseExpr();
    ExprRef e = mk(D::EThrow, p1, pmax(value));
    e->a = value;
    return e;
}

ExprRef Parser::parseTry(int32_t p1) {
    ExprRef body = parseExpr();
    ensureToken(Token(K::TId, "catch"));
    ensure(K::TPOpen);
    std::string name = getIdent();
    ensure(K::TDoubleDot);
    CTypeRef t;
    // The colon is needed in either mode. Without allowTypes the word after it must be "Dynamic",
    // and the node then carries no type.
    if (allowTypes)
        t = parseType();
    else
        ensureToken(Token(K::TId, "Dynamic"));
    ensure(K::TPClose);
    ExprRef handler = parseExpr();
    ExprRef e = mk(D::ETry, p1, pmax(handler));
    e->a = body;
    e->name = std::move(name);
    e->type = t;
    e->b = handler;
    return e;
}

ExprRef Parser::parseSwitch(int32_t p1) {
    // The subject ends by itself at the opening brace, since parseExprNext does not take "{" as a
    // continuation.
    ExprRef subject = parseExpr();
    ExprRef def;
    std::vector<SwitchCase> cases;
    ensure(K::TBrOpen);
    while (true) {
        Token tk = token();
        if (tk.isId("case")) {
            SwitchCase c;
            while (true) {
                c.values.push_back(parseExpr());
                tk = token();
                if (tk.kind == K::TComma) continue;
                if (tk.kind != K::TDoubleDot) unexpected(tk);
                break;
            }
            c.expr = parseSwitchBody();
            cases.push_back(std::move(c));
        } else if (tk.isId("default")) {
            if (def) unexpected(tk);
            ensure(K::TDoubleDot);
            def = parseSwitchBody();
        } else if (tk.kind == K::TBrClose) {
            break;
        } else {
            unexpected(tk);
            break;
        }
    }
    // The default body is kept apart from the cases, so the tree does not tell where among them it
    // was written.
    ExprRef e = mk(D::ESwitch, p1, tokenMax);
    e->a = subject;
    e->b = def;
    e->cases = std::move(cases);
    return e;
}

ExprRef Parser::parseDoWhile(int32_t p1) {
    ExprRef body = parseExpr();
    Token tk = token();
    if (!tk.isId("while")) unexpected(tk);
    ExprRef cond = parseExpr();
    ExprRef e = mk(D::EDoWhile, p1, pmax(cond));
    // All three loop kinds hold their condition or iterator in a and their body in b, although
    // here the body is read first; mapCompr and isBlock count on this layout.
    e->a = cond;
    e->b = body;
    return e;
}

// The statements of one case, up to the next case, the default or the closing brace.
ExprRef Parser::parseSwitchBody() {
    std::vector<ExprRef> exprs;
    while (true) {
        Token tk = token();
        bool stop =
            tk.isId("case") || tk.isId("default") || tk.kind == K::TBrClose || (resumeErrors && tk.kind == K::TEof);
        // The stopping token goes back in each case: the loop in parseSwitch has to see "case",
        // "default" or the brace itself.
        push(std::move(tk));
        if (stop) break;
        parseFullExpr(exprs);
    }
    // One statement stands for itself, and a body without statements becomes an empty block, so
    // that the case still has an expression.
    if (exprs.size() == 1) return exprs[0];
    ExprRef block =
        exprs.empty() ? mk(D::EBlock, tokenMin, tokenMin) : mk(D::EBlock, pmin(exprs.front()), pmax(exprs.back()));
    block->items = std::move(exprs);
    return block;
}

// Called with the opening brace already consumed. It reads the fields up to and including the
// closing brace and then looks for suffixes such as ".x".
ExprRef Parser::parseObject(int32_t p1) {
    std::vector<ObjectField> fields;
    while (true) {
        Token tk = token();
        std::string id;
        // A flag is needed because a break inside the switch does not leave the loop around it.
        bool done = false;
        switch (tk.kind) {
            case K::TId:
                id = std::move(tk.text);
                break;
            case K::TConst:
                if (!allowJSON) unexpected(tk);
                if (tk.c.kind == ConstKind::CString)
                    id = tk.c.s;
                else
                    unexpected(tk);
                break;
            // Reached for an object without fields, and also after a trailing comma, so "{a : 1,}"
            // is accepted.
            case K::TBrClose:
                done = true;
                break;
            default:
                unexpected(tk);
                done = true;
                break;
        }
        if (done) break;
        ensure(K::TDoubleDot);
        ExprRef value = parseExpr();
        fields.push_back({std::move(id), value});
        tk = token();
        if (tk.kind == K::TBrClose) break;
        if (tk.kind != K::TComma) unexpected(tk);
    }
    ExprRef o = mk(D::EObject, p1);
    o->fields = std::move(fields);
    return parseExprNext(o);
}

// ---- functions and metadata --------------------------------------------------------------------

ExprRef Parser::parseLambda(std::vector<ArgSpec> args, int32_t p1) {
    // The caller has consumed the opening parenthesis, the first argument and the comma after it;
    // this loop reads the remaining arguments and then the "->".
    while (true) {
        ArgSpec a;
        a.name = getIdent();
        if (maybe(Token(K::TDoubleDot))) a.t = parseType();
        args.push_back(std::move(a));
        Token tk = token();
        if (tk.kind == K::TComma) continue;
        if (tk.kind == K::TPClose) {
            ensureToken(Token(K::TOp, "->"));
            break;
        }
        unexpected(tk);
        break;
    }
    ExprRef body = parseExpr();
    ExprRef ret = mk(D::EReturn, p1);
    ret->a = body;
    ExprRef fn = mk(D::EFunction, p1);
    fn->args = std::move(args);
    fn->a = ret;
    return fn;
}

// The opening parenthesis was read by the caller; the closing one is consumed here. parseType uses
// this step as well for function types with named arguments.
std::vector<ArgSpec> Parser::parseFunctionArgs() {
    std::vector<ArgSpec> args;
    Token tk = token();
    if (tk.kind == K::TPClose) return args;
    while (true) {
        bool opt = false;
        if (tk.kind == K::TQuestion) {
            opt = true;
            tk = token();
        }
        if (tk.kind != K::TId) {
            unexpected(tk);
            return args;
        }
        ArgSpec a;
        a.name = std::move(tk.text);
        a.opt = opt;
        // Without allowTypes neither a type nor a default value is looked for, so ":" or "=" after
        // the name is then an unexpected token.
        if (allowTypes) {
            if (maybe(Token(K::TDoubleDot))) a.t = parseType();
            if (maybe(Token(K::TOp, "="))) a.value = parseExpr();
        }
        args.push_back(std::move(a));
        tk = token();
        if (tk.kind == K::TComma) {
            tk = token();
            continue;
        }
        if (tk.kind == K::TPClose) return args;
        // Taken as the start of the next argument.
        unexpected(tk);
    }
}

Parser::FunctionDecl Parser::parseFunctionDecl() {
    FunctionDecl d;
    Token tk = token();
    if (tk.kind != K::TPOpen) unexpected(tk);
    d.args = parseFunctionArgs();
    if (allowTypes) {
        tk = token();
        if (tk.kind == K::TDoubleDot)
            d.ret = parseType();
        else
            push(std::move(tk));
    }
    // A body is compulsory and can be any expression, so both "{ return x; }" and "return x" will
    // do.
    d.body = parseExpr();
    return d;
}

Metadata Parser::parseMetadata() {
    Metadata meta;
    while (true) {
        Token tk = token();
        if (tk.kind != K::TMeta) {
            push(std::move(tk));
            return meta;
        }
        // Braced initialisers are evaluated from left to right, so the name is taken out of the
        // token before the arguments are read.
        MetaEntry entry{std::move(tk.text), parseMetaArgs()};
        meta.push_back(std::move(entry));
    }
}

// No parenthesis gives nullopt and "()" an empty list. Callers use the difference to tell "@a"
// from "@a()".
std::optional<std::vector<ExprRef>> Parser::parseMetaArgs() {
    Token tk = token();
    if (tk.kind != K::TPOpen) {
        push(std::move(tk));
        return std::nullopt;
    }
    std::vector<ExprRef> args;
    tk = token();
    if (tk.kind == K::TPClose) return args;
    push(std::move(tk));
    while (true) {
        args.push_back(parseExpr());
        tk = token();
        if (tk.kind == K::TComma) continue;
        if (tk.kind == K::TPClose) return args;
        unexpected(tk);
        // With errors resumed, a list still open at the end of the text ends there.
        if (tk.kind == K::TEof) return args;
    }
}

// ---- operators -------------------------------------------------------------------------------

bool Parser::priorityLE(const std::string& a, const std::string& b) const {
    auto x = priority_.find(a);
    auto y = priority_.find(b);
    bool hasX = x != priority_.end();
    bool hasY = y != priority_.end();
    // An operator that is not in the table has no place in the order: against a known one the
    // answer is false both ways, and two unknown ones count as equal, so they group to the left.
    if (!hasX || !hasY) return !hasX && !hasY;
    return x->second <= y->second;
}

bool Parser::rightAssoc(const std::string& op) const {
    auto it = rightAssoc_.find(op);
    return it != rightAssoc_.end() && it->second;
}

// The right operand was parsed as a whole; the operator sinks down its left edge until it meets
// an operator that binds less tightly.
ExprRef Parser::makeBinop(const std::string& op, ExprRef e1, ExprRef e) {
    if (!e) {
        // The right operand can be missing when an error in it was resumed; the node then has no
        // b.
        ExprRef b = mk(D::EBinop, pmin(e1), pmax(e1));
        b->setOp(op);
        b->a = e1;
        return checkHeight(std::move(b));
    }
    // For "a * b + c" the right side arrives as b + c. "*" has priority 1 and "+" 2, so "+"
    // becomes the root and "*" moves down to its left: (a * b) + c. In "a - b - c" the priorities
    // are equal, which gives (a - b) - c. Parentheses hold because "(b + c)" is an EParent and not
    // an EBinop.
    if (e->kind == D::EBinop && priorityLE(op, e->name) && !rightAssoc(op)) {
        ExprRef b = mk(D::EBinop, pmin(e1), pmax(e->b));
        b->setOp(e->name);
        // Goes on down the left edge: for "a * b * c + d" the left part is b * c, and this call
        // turns it into (a * b) * c before "+ d" is attached.
        b->a = makeBinop(op, e1, e->a);
        b->b = e->b;
        return checkHeight(std::move(b));
    }
    // In "a + b ? c : d" the right side is the ternary, but the sum is its condition, so the
    // operator moves into that part. An assignment is right-associative and keeps the ternary
    // whole: "x = b ? c : d" assigns the result.
    if (e->kind == D::ETernary && !rightAssoc(op)) {
        ExprRef t = mk(D::ETernary, pmin(e1), pmax(e));
        t->a = makeBinop(op, e1, e->a);
        t->b = e->b;
        t->c = e->c;
        return checkHeight(std::move(t));
    }
    ExprRef b = mk(D::EBinop, pmin(e1), pmax(e));
    b->setOp(op);
    b->a = e1;
    b->b = e;
    return checkHeight(std::move(b));
}

// Operator chains are the one place where a tree grows deeper than the reading steps that
// built it (each chain re-hangs its operands to the left), so their nodes are measured: a tree
// too deep for the printer, the tools and the interpreter to walk ends the parse here.
ExprRef Parser::checkHeight(ExprRef e) {
    if (treeHeight(e.get()) > kMaxHeight)
        Error::raise(ErrorDef::of(ErrorKind::ECustom, kTooDeep), pmin(e), pmax(e), origin, line);
    return e;
}

// A prefix operator applies to the leftmost operand of what follows it.
ExprRef Parser::makeUnop(const std::string& op, ExprRef e) {
    // The operand was lost to a resumed error; null is passed on and no operator without an
    // operand is made.
    if (!e) return nullptr;
    // "-a + b" arrives as the operand a + b and becomes (-a) + b. The node is rebuilt and not
    // altered, and the call goes on until it reaches an operand that is no operator chain.
    if (e->kind == D::EBinop) {
        ExprRef b = mk(D::EBinop, pmin(e->a), pmax(e->b));
        b->setOp(e->name);
        b->a = makeUnop(op, e->a);
        b->b = e->b;
        return b;
    }
    // "!a ? b : c" negates the condition and not the result of the choice.
    if (e->kind == D::ETernary) {
        ExprRef t = mk(D::ETernary, pmin(e->a), pmax(e->c));
        t->a = makeUnop(op, e->a);
        t->b = e->b;
        t->c = e->c;
        return t;
    }
    // Fields, calls and parentheses are taken whole, so "!a.b" negates a.b and "-(a + b)" negates
    // the sum.
    ExprRef u = mk(D::EUnop, pmin(e), pmax(e));
    u->setOp(op);
    u->flag = true;
    u->a = e;
    return u;
}

// The body of a comprehension's loop, rewritten to append each value to the temporary.
ExprRef Parser::mapCompr(const std::string& tmp, const ExprRef& e) {
    if (!e) return nullptr;
    ExprRef n;
    switch (e->kind) {
        case D::EFor:
        case D::EWhile:
        case D::EDoWhile:
            n = mk(e->kind, pmin(e), pmax(e));
            n->name = e->name;
            n->a = e->a;
            // Loops inside loops are followed down to the innermost body, so "[for (i in a) for (j
            // in b) j]" fills one flat array.
            n->b = mapCompr(tmp, e->b);
            return n;
        case D::EIf:
            // An "if" without "else" acts as a filter: its body is appended only when the
            // condition holds. With an "else" it always has a value, so the whole expression is
            // appended.
            if (e->c) break;
            n = mk(D::EIf, pmin(e), pmax(e));
            n->a = e->a;
            n->b = mapCompr(tmp, e->b);
            return n;
        case D::EBlock:
            // A block around one expression is looked through. One with no or several statements
            // is appended as a whole.
            if (e->items.size() != 1) break;
            n = mk(D::EBlock, pmin(e), pmax(e));
            n->items.push_back(mapCompr(tmp, e->items[0]));
            return n;
        case D::EParent:
            n = mk(D::EParent, pmin(e), pmax(e));
            n->a = mapCompr(tmp, e->a);
            return n;
        default:
            break;
    }
    // The value itself: x turns into tmp.push(x), with each new node at the position of x.
    ExprRef id = mk(D::EIdent, pmin(e), pmax(e));
    id->name = tmp;
    ExprRef field = mk(D::EField, pmin(e), pmax(e));
    field->a = id;
    field->name = "push";
    n = mk(D::ECall, pmin(e), pmax(e));
    n->a = field;
    n->items.push_back(e);
    return n;
}

// ---- types -----------------------------------------------------------------------------------

std::vector<std::string> Parser::parsePath() {
    std::vector<std::string> path{getIdent()};
    while (true) {
        Token tk = token();
        if (tk.kind != K::TDot) {
            push(std::move(tk));
            return path;
        }
        path.push_back(getIdent());
    }
}

CTypeRef Parser::parseType() {
    DepthGuard guard(*this);
    Token t = token();
    switch (t.kind) {
        case K::TId: {
            // The name goes back so that parsePath reads the path from its first part on.
            push(std::move(t));
            std::vector<std::string> path = parsePath();
            std::optional<std::vector<CTypeRef>> params;
            t = token();
            if (t.isOp("<")) {
                params.emplace();
                while (true) {
                    params->push_back(parseType());
                    t = token();
                    if (t.kind == K::TComma) continue;
                    if (t.kind == K::TOp && t.text == ">") break;
                    // The tokenizer joins ">" with what follows it. In "Array<Array<Int>>" the
                    // inner list meets ">>", takes one ">" and leaves the other for the outer
                    // list; in "var a : Array<Int>= b" the ">=" is split the same way and leaves
                    // "=".
                    if (t.kind == K::TOp && !t.text.empty() && t.text[0] == '>') {
                        // ">>" closes two lists: the rest waits behind any other pending token.
                        int32_t len = int32_t(t.text.size());
                        tokens.insert(tokens.begin(), {Token(K::TOp, t.text.substr(1)), tokenMax - len - 1, tokenMax});
                        break;
                    }
                    unexpected(t);
                    break;
                }
            } else {
                push(std::move(t));
            }
            return parseTypeNext(CType::path(std::move(path), std::move(params)));
        }
        case K::TPOpen: {
            // Two tokens are needed to tell "(x : Int) -> T" from "(A, B) -> T", since both begin
            // with a name. They go back later one first, and the form is then read from the start.
            Token a = token();
            Token b = token();
            push(b);
            push(a);
            std::vector<CTypeRef> args;
            if (a.kind == K::TPClose || (a.kind == K::TId && b.kind == K::TDoubleDot)) {
                for (ArgSpec& arg : parseFunctionArgs()) {
                    if (arg.value)
                        error(ErrorDef::of(ErrorKind::ECustom, "Default values not allowed in function types"),
                              pmin(arg.value), pmax(arg.value));
                    // An argument written "?x : T" has its type wrapped in CTOpt first, and the
                    // name goes around that, so the optional mark lies inside the named type.
                    CTypeRef at = arg.opt ? CType::wrap(CTypeKind::CTOpt, arg.t) : arg.t;
                    args.push_back(CType::named(arg.name, at));
                }
            } else {
                CTypeRef first = parseType();
                t = token();
                // Parentheses around a single type are kept as a CTParent node. In "A -> (B -> C)"
                // this is what stops parseTypeNext from merging the inner function type into the
                // outer one.
                if (t.kind == K::TPClose) return parseTypeNext(CType::wrap(CTypeKind::CTParent, first));
                if (t.kind != K::TComma) {
                    unexpected(t);
                    return nullptr;
                }
                args.push_back(first);
                do {
                    args.push_back(parseType());
                } while (maybe(Token(K::TComma)));
                ensure(K::TPClose);
            }
            // The return part of a function type.
            t = token();
            // A list in parentheses is no type by itself, so the arrow is compulsory here; only
            // the form with one unnamed type, handled above, can stand alone.
            if (!t.isOp("->")) unexpected(t);
            return CType::fun(std::move(args), parseType());
        }
        case K::TBrOpen: {
            std::vector<AnonField> fields;
            std::shared_ptr<Metadata> meta;
            bool done = false;
            while (!done) {
                t = token();
                switch (t.kind) {
                    case K::TBrClose:
                        done = true;
                        break;
                    case K::TId:
                        if (t.text == "var") {
                            std::string name = getIdent();
                            ensure(K::TDoubleDot);
                            // In the "var" form the metadata collected so far belongs to this
                            // field, and the list is started anew afterwards.
                            fields.push_back({std::move(name), parseType(), meta});
                            meta = nullptr;
                            ensure(K::TSemicolon);
                        } else {
                            // The comma form keeps the metadata list for the following fields.
                            ensure(K::TDoubleDot);
                            fields.push_back({std::move(t.text), parseType(), meta});
                            t = token();
                            if (t.kind == K::TBrClose)
                                done = true;
                            else if (t.kind != K::TComma)
                                unexpected(t);
                        }
                        break;
                    case K::TMeta: {
                        if (!meta) meta = std::make_shared<Metadata>();
                        MetaEntry entry{std::move(t.text), parseMetaArgs()};
                        meta->push_back(std::move(entry));
                        break;
                    }
                    default:
                        unexpected(t);
                        done = true;
                        break;
                }
            }
            return parseTypeNext(CType::anon(std::move(fields)));
        }
        default:
            unexpected(t);
            return nullptr;
    }
}

CTypeRef Parser::parseTypeNext(CTypeRef t) {
    Token tk = token();
    if (!tk.isOp("->")) {
        push(std::move(tk));
        return t;
    }
    CTypeRef ret = parseType();
    if (ret && ret->kind == CTypeKind::CTFun) {
        // "A -> B -> C" is one function with two arguments: reading the right side gives a
        // function from B to C, and A is put in front of its arguments. The type altered here was
        // just made by parseType and has no other holder.
        ret->params.insert(ret->params.begin(), t);
        return ret;
    }
    return CType::fun({t}, ret);
}

// ---- modules ---------------------------------------------------------------------------------

std::vector<ModuleDecl> Parser::parseModule(const std::string& text, const std::string& newOrigin) {
    initParser(newOrigin);
    WriteBack back{*this};
    input = text;
    readPos = 0;
    // Module declarations need both types and metadata. The two options stay on afterwards for
    // whatever this parser reads next.
    allowTypes = true;
    allowMetadata = true;
    std::vector<ModuleDecl> decls;
    while (true) {
        Token tk = token();
        if (tk.kind == K::TEof) break;
        push(std::move(tk));
        // Nothing is added for a declaration lost to a resumed error. parseModuleDecl consumes at
        // least one token in any case, so the loop still reaches the end of the text.
        if (auto d = parseModuleDecl()) decls.push_back(std::move(*d));
    }
    return decls;
}

TypeParams Parser::parseParams() {
    // The returned record carries nothing; this step is there to report a "<" after the name of a
    // class or typedef.
    if (maybe(Token(K::TOp, "<")))
        error(ErrorDef::of(ErrorKind::EInvalidOp, "Unsupported class type parameters"), readPos, readPos);
    return {};
}

std::optional<ModuleDecl> Parser::parseModuleDecl() {
    // Metadata and modifiers are read before the kind of declaration is known. A package or import
    // drops them, and a typedef keeps the metadata and "private".
    Metadata meta = parseMetadata();
    std::string ident = getIdent();
    bool isPrivate = false;
    bool isExtern = false;
    while (true) {
        if (ident == "extern") {
            isExtern = true;
        } else if (ident == "private") {
            isPrivate = true;
        } else {
            break;
        }
        ident = getIdent();
    }
    ModuleDecl d;
    if (ident == "package") {
        d.kind = ModuleDeclKind::DPackage;
        d.path = parsePath();
        ensure(K::TSemicolon);
        return d;
    }
    if (ident == "import") {
        d.kind = ModuleDeclKind::DImport;
        d.path.push_back(getIdent());
        while (true) {
            Token tk = token();
            if (tk.kind != K::TDot) {
                push(std::move(tk));
                break;
            }
            // After a dot comes a further name or "*". In "import a.b.*;" the path is a, b and
            // everything is set.
            tk = token();
            if (tk.kind == K::TId)
                d.path.push_back(std::move(tk.text));
            else if (tk.isOp("*"))
                d.everything = true;
            else
                unexpected(tk);
        }
        ensure(K::TSemicolon);
        return d;
    }
    if (ident == "class") {
        auto c = std::make_shared<ClassSpec>();
        c->name = getIdent();
        c->params = parseParams();
        while (true) {
            Token tk = token();
            if (tk.isId("extends")) {
                c->extend = parseType();
            } else if (tk.isId("implements")) {
                // Each "implements" names one type, so two interfaces are written "implements A
                // implements B".
                c->implement.push_back(parseType());
            } else {
                push(std::move(tk));
                break;
            }
        }
        ensure(K::TBrOpen);
        while (!maybe(Token(K::TBrClose))) {
            // With errors resumed, a class still open at the end of the text ends there.
            if (resumeErrors && maybe(Token(K::TEof))) break;
            c->fields.push_back(parseField());
        }
        c->meta = std::move(meta);
        c->isPrivate = isPrivate;
        c->isExtern = isExtern;
        d.kind = ModuleDeclKind::DClass;
        d.classDecl = std::move(c);
        return d;
    }
    if (ident == "typedef") {
        auto t = std::make_shared<TypedefSpec>();
        t->name = getIdent();
        t->params = parseParams();
        ensureToken(Token(K::TOp, "="));
        t->t = parseType();
        t->meta = std::move(meta);
        t->isPrivate = isPrivate;
        d.kind = ModuleDeclKind::DTypedef;
        d.typedefDecl = std::move(t);
        return d;
    }
    unexpected(Token(K::TId, ident));
    return std::nullopt;
}

std::shared_ptr<FieldSpec> Parser::parseField() {
    auto f = std::make_shared<FieldSpec>();
    f->meta = parseMetadata();
    static const std::pair<const char*, FieldAccess> modifiers[] = {
        {"override", FieldAccess::AOverride}, {"public", FieldAccess::APublic}, {"private", FieldAccess::APrivate},
        {"inline", FieldAccess::AInline},     {"static", FieldAccess::AStatic}, {"macro", FieldAccess::AMacro},
    };
    while (true) {
        std::string id = getIdent();
        bool modifier = false;
        for (const auto& [word, access] : modifiers) {
            // Modifiers are stored in the order written, and a repeated word is stored again.
            // Combinations are not checked here.
            if (id == word) {
                f->access.push_back(access);
                modifier = true;
            }
        }
        if (modifier) continue;
        if (id == "function") {
            f->name = getIdent();
            FunctionDecl inf = parseFunctionDecl();
            f->kind = FieldKind::KFunction;
            f->function = FunctionSpec{std::move(inf.args), inf.body, inf.ret};
            return f;
        }
        if (id == "var") {
            f->name = getIdent();
            VarSpec& v = f->var;
            // A property lists its two accessors in parentheses, "var x(get, set)". For a plain
            // variable both stay unset, which is different from an empty name.
            if (maybe(Token(K::TPOpen))) {
                v.get = getIdent();
                ensure(K::TComma);
                v.set = getIdent();
                ensure(K::TPClose);
            }
            if (maybe(Token(K::TDoubleDot))) v.type = parseType();
            if (maybe(Token(K::TOp, "="))) v.expr = parseExpr();
            // The semicolon is optional where the field ends in a brace: after a value like "{ a :
            // 1 }", or, without a value, after an anonymous structure type. After "var x = 1" it
            // is compulsory.
            bool optional = v.expr ? isBlock(v.expr.get()) : (v.type && v.type->kind == CTypeKind::CTAnon);
            if (optional)
                maybe(Token(K::TSemicolon));
            else
                ensure(K::TSemicolon);
            f->kind = FieldKind::KVar;
            return f;
        }
        // No field can start with this word. The null that is returned with errors resumed goes
        // into the class's field list.
        unexpected(Token(K::TId, id));
        return nullptr;
    }
}

// ---- registration ----------------------------------------------------------------------------

Token Parser::tokenComment(const std::string& op, int32_t) {
    // An opener other than "//" is treated as the start of a block comment. The second argument is
    // accepted and not used.
    skipComment(op);
    return token();
}

// By name every field reads and writes and every step of the parser is a bound method; nodes
// travel as "xscript.Expr" objects, tokens, constants and types as their enumeration values,
// records (arguments, fields, declarations) as anonymous structures. The tables read as the
// parser's own maps and lists (see readTables), and writing a field replaces them.
namespace {

using rt::Value;

// A missing argument reads as null, so a script may leave out trailing ones.
Value at(rt::Args a, size_t i) {
    return i < a.size() ? a[i] : Value();
}

std::string textAt(rt::Args a, size_t i) {
    return at(a, i).isNull() ? std::string() : at(a, i).toString();
}

// A table field: the map itself; written, the given map (null: a new empty one).
void setTable(Parser& p, rt::Ref<rt::Map>& table, const Value& v) {
    // The type is checked before the field is touched, so a refused value leaves the old map in
    // place.
    if (!v.isMap() && !v.isNull()) rt::throwError("Invalid argument: expected a map, got " + v.toString());
    table = v.isMap() ? rt::Ref<rt::Map>(v.map()) : rt::make<rt::Map>(rt::Map::KeyKind::String);
    p.readTables();
}

// A list field: the list handed out (made on the first read); written, the given list, taken in
// at once (null: the parser's state is no longer handed out).
void listField(rt::ClassBuilder<Parser>& b, const char* name, rt::Ref<rt::Array> Parser::*list,
               void (Parser::*write)()) {
    b.rawField(
        name,
        [list, write](Parser& p) {
            // Made on the first read; until then the write functions return at once. The reference
            // has to be set before the write call, which fills a list only if there is one.
            if (!(p.*list)) {
                p.*list = rt::make<rt::Array>();
                (p.*write)();
            }
            return Value(p.*list);
        },
        [list](Parser& p, const Value& v) {
            if (!v.isArray() && !v.isNull()) rt::throwError("Invalid argument: expected a list, got " + v.toString());
            p.*list = rt::Ref<rt::Array>(v.array());
            // Taken in at once, because native steps work on the parser's own copy and not on the
            // list.
            p.readTables();
        });
}

// A step called by name: what the script changed is taken in first, and the step's state is
// left in the lists afterwards, also when it raises.
template <class F>
void step(rt::ClassBuilder<Parser>& b, const char* name, F f) {
    b.rawMethod(name, [f](Parser& p, rt::Args a) -> Value {
        p.readTables();
        struct Back {
            Parser& p;
            ~Back() { p.writeTables(); }
        } back{p};
        // The result is built before the destructor of back runs, so the lists show the state
        // after the step by the time the script gets the value.
        return f(p, a);
    });
}

Value argList(const std::vector<ArgSpec>& args) {
    auto a = rt::make<rt::Array>();
    for (const ArgSpec& x : args) a->push(TreeValues::arg(x));
    return Value(a);
}

std::vector<ArgSpec> toArgs(const Value& v) {
    std::vector<ArgSpec> out;
    if (v.isNull()) return out;
    if (!v.isArray()) rt::throwError("Invalid argument: expected a list of arguments, got " + v.toString());
    for (const Value& x : v.array()->items) out.push_back(TreeValues::toArg(x));
    return out;
}

ExprRef node(rt::Args a, size_t i) {
    return TreeValues::toNode(at(a, i));
}

}  // namespace

RT_REGISTER_CLASS(Parser, "xscript.Parser", rt::Object) {
    // Constructor arguments are not looked at: both ways of creating the object give a parser with
    // the default tables.
    b.emptyConstructor([] { return rt::Ref<rt::Object>(new Parser()); });
    b.rawConstructor([](rt::Args) { return rt::Ref<rt::Object>(new Parser()); });
    b.field("line", &Parser::line);
    b.field("opChars", &Parser::opChars);
    b.field("identChars", &Parser::identChars);
    // The getter hands out the map itself, so a script can add an operator in place; the next step
    // called by name takes it in through readTables.
    b.rawField(
        "opPriority", [](Parser& p) { return Value(p.opPriority); },
        [](Parser& p, const Value& v) { setTable(p, p.opPriority, v); });
    b.rawField(
        "opRightAssoc", [](Parser& p) { return Value(p.opRightAssoc); },
        [](Parser& p, const Value& v) { setTable(p, p.opRightAssoc, v); });
    b.rawField(
        "preprocesorValues", [](Parser& p) { return Value(p.preprocesorValues); },
        [](Parser& p, const Value& v) { setTable(p, p.preprocesorValues, v); });
    b.field("allowJSON", &Parser::allowJSON);
    b.field("allowTypes", &Parser::allowTypes);
    b.field("allowMetadata", &Parser::allowMetadata);
    b.field("resumeErrors", &Parser::resumeErrors);
    b.field("input", &Parser::input);
    b.field("readPos", &Parser::readPos);
    // The tokenizer indexes its tables with the held-back character: only a character code, or
    // -1 for none, can be held.
    b.rawField(
        "char", [](Parser& p) { return Value(p.char_); },
        [](Parser& p, const Value& v) {
            // All negative numbers become -1, as the tokenizer tests just for a value below zero.
            // Zero is allowed and makes the next token the end of the text.
            int32_t c = v.asInt();
            if (c > 255) rt::throwError("Invalid argument: not a character code: " + v.toString());
            p.char_ = c < 0 ? -1 : c;
        });
    listField(b, "ops", &Parser::opsList, &Parser::writeOps);
    listField(b, "idents", &Parser::identsList, &Parser::writeIdents);
    b.field("uid", &Parser::uid);
    b.rawField(
        "origin", [](Parser& p) { return Value(p.origin); },
        [](Parser& p, const Value& v) { p.setOrigin(v.isNull() ? std::string() : v.toString()); });
    b.field("tokenMin", &Parser::tokenMin);
    b.field("tokenMax", &Parser::tokenMax);
    b.field("oldTokenMin", &Parser::oldTokenMin);
    b.field("oldTokenMax", &Parser::oldTokenMax);
    listField(b, "tokens", &Parser::tokensList, &Parser::writeTokens);
    listField(b, "preprocStack", &Parser::preprocList, &Parser::writePreprocStack);

    step(b, "parseString", [](Parser& p, rt::Args a) {
        // The origin is the name that errors and nodes carry; "xscript" stands in when the script
        // gives none.
        std::string origin = at(a, 1).isNull() ? std::string("xscript") : at(a, 1).toString();
        return TreeValues::node(p.parseString(textAt(a, 0), origin));
    });
    step(b, "parseModule", [](Parser& p, rt::Args a) {
        std::string origin = at(a, 1).isNull() ? std::string("xscript") : at(a, 1).toString();
        auto out = rt::make<rt::Array>();
        for (const ModuleDecl& d : p.parseModule(textAt(a, 0), origin)) out->push(TreeValues::moduleDecl(d));
        return Value(out);
    });
    step(b, "initParser", [](Parser& p, rt::Args a) {
        p.initParser(at(a, 0).isNull() ? std::string("xscript") : at(a, 0).toString());
        return Value();
    });
    step(b, "token", [](Parser& p, rt::Args) { return TreeValues::token(p.token()); });
    step(b, "_token", [](Parser& p, rt::Args) { return TreeValues::token(p._token()); });
    step(b, "push", [](Parser& p, rt::Args a) {
        p.push(TreeValues::toToken(at(a, 0)));
        return Value();
    });
    step(b, "readChar", [](Parser& p, rt::Args) { return Value(p.readChar()); });
    step(b, "readString", [](Parser& p, rt::Args a) { return Value(p.readString(at(a, 0).asInt())); });
    step(b, "tokenComment",
         [](Parser& p, rt::Args a) { return TreeValues::token(p.tokenComment(textAt(a, 0), at(a, 1).asInt())); });
    step(b, "invalidChar", [](Parser& p, rt::Args a) {
        p.invalidChar(at(a, 0).asInt());
        return Value();
    });
    step(b, "error", [](Parser& p, rt::Args a) {
        p.error(TreeValues::toErrorDef(at(a, 0)), at(a, 1).asInt(), at(a, 2).asInt());
        return Value();
    });
    step(b, "unexpected",
         [](Parser& p, rt::Args a) { return TreeValues::node(p.unexpected(TreeValues::toToken(at(a, 0)))); });
    b.rawStaticMethod("tokenString",
                      [](rt::Args a) { return Value(Parser::tokenString(TreeValues::toToken(at(a, 0)))); });
    b.rawStaticMethod("constString",
                      [](rt::Args a) { return Value(Parser::constString(TreeValues::toConst(at(a, 0)))); });
    step(b, "mk", [](Parser& p, rt::Args a) {
        // The definition comes as an enumeration value, so the node is built by conversion and
        // then given its bounds. As in mk, a null bound means that of the current token.
        ExprRef n = TreeValues::fromExprDef(at(a, 0), nullptr, p.tokenMin, p.tokenMax, nullptr, p.line);
        n->pmin = at(a, 1).isNull() ? p.tokenMin : at(a, 1).asInt();
        n->pmax = at(a, 2).isNull() ? p.tokenMax : at(a, 2).asInt();
        n->setOrigin(internOrigin(p.origin));
        return TreeValues::node(n);
    });
    step(b, "expr", [](Parser&, rt::Args a) {
        ExprRef e = node(a, 0);
        return e ? TreeValues::exprDef(*e) : Value();
    });
    step(b, "pmin", [](Parser&, rt::Args a) { return Value(Parser::pmin(node(a, 0))); });
    step(b, "pmax", [](Parser&, rt::Args a) { return Value(Parser::pmax(node(a, 0))); });
    step(b, "ensure", [](Parser& p, rt::Args a) {
        Token tk = TreeValues::toToken(at(a, 0));
        // One script method covers both native checks: a token without text, such as a closing
        // parenthesis, is compared by kind, while a name, an operator or a constant must match as
        // a whole.
        if (tk.text.empty() && tk.kind != TokenKind::TConst)
            p.ensure(tk.kind);
        else
            p.ensureToken(tk);
        return Value();
    });
    step(b, "ensureToken", [](Parser& p, rt::Args a) {
        p.ensureToken(TreeValues::toToken(at(a, 0)));
        return Value();
    });
    step(b, "maybe", [](Parser& p, rt::Args a) { return Value(p.maybe(TreeValues::toToken(at(a, 0)))); });
    step(b, "getIdent", [](Parser& p, rt::Args) { return Value(p.getIdent()); });
    step(b, "isBlock", [](Parser&, rt::Args a) { return Value(Parser::isBlock(node(a, 0).get())); });
    step(b, "parseExpr", [](Parser& p, rt::Args) { return TreeValues::node(p.parseExpr()); });
    step(b, "parseExprNext", [](Parser& p, rt::Args a) { return TreeValues::node(p.parseExprNext(node(a, 0))); });
    step(b, "parseFullExpr", [](Parser& p, rt::Args a) {
        rt::Array* list = at(a, 0).array();
        if (!list) rt::throwError("Invalid argument: expected a list, got " + at(a, 0).toString());
        // The statements are collected natively and added to the script's list only after the step
        // has succeeded, so an error leaves that list as it was.
        std::vector<ExprRef> exprs;
        p.parseFullExpr(exprs);
        for (const ExprRef& e : exprs) list->push(TreeValues::node(e));
        return Value();
    });
    step(b, "parseExprList", [](Parser& p, rt::Args a) {
        Token end = TreeValues::toToken(at(a, 0));
        auto out = rt::make<rt::Array>();
        for (const ExprRef& e : p.parseExprList(end.kind)) out->push(TreeValues::node(e));
        return Value(out);
    });
    step(b, "parseStructure", [](Parser& p, rt::Args a) { return TreeValues::node(p.parseStructure(textAt(a, 0))); });
    step(b, "parseObject", [](Parser& p, rt::Args a) { return TreeValues::node(p.parseObject(at(a, 0).asInt())); });
    step(b, "parseLambda",
         [](Parser& p, rt::Args a) { return TreeValues::node(p.parseLambda(toArgs(at(a, 0)), at(a, 1).asInt())); });
    step(b, "parseFunctionArgs", [](Parser& p, rt::Args) { return argList(p.parseFunctionArgs()); });
    step(b, "parseFunctionDecl", [](Parser& p, rt::Args) {
        Parser::FunctionDecl d = p.parseFunctionDecl();
        return Value(rt::newRecord(
            {{"args", argList(d.args)}, {"ret", TreeValues::ctype(d.ret.get())}, {"body", TreeValues::node(d.body)}}));
    });
    step(b, "parseMetadata", [](Parser& p, rt::Args) { return TreeValues::metadata(p.parseMetadata()); });
    step(b, "parseMetaArgs", [](Parser& p, rt::Args) {
        std::optional<std::vector<ExprRef>> args = p.parseMetaArgs();
        if (!args) return Value();
        auto out = rt::make<rt::Array>();
        for (const ExprRef& e : *args) out->push(TreeValues::node(e));
        return Value(out);
    });
    step(b, "makeBinop", [](Parser& p, rt::Args a) {
        ExprRef e1 = node(a, 1);
        // The left operand is required, while the right one may be null and then gives an operator
        // node without it, as after a resumed error.
        if (!e1) rt::throwError(rt::kNullObjectReference);
        return TreeValues::node(p.makeBinop(textAt(a, 0), e1, node(a, 2)));
    });
    step(b, "makeUnop", [](Parser& p, rt::Args a) { return TreeValues::node(p.makeUnop(textAt(a, 0), node(a, 1))); });
    step(b, "mapCompr", [](Parser& p, rt::Args a) {
        ExprRef e = node(a, 1);
        if (!e) rt::throwError(rt::kNullObjectReference);
        return TreeValues::node(p.mapCompr(textAt(a, 0), e));
    });
    step(b, "parseType", [](Parser& p, rt::Args) { return TreeValues::ctype(p.parseType().get()); });
    step(b, "parseTypeNext",
         [](Parser& p, rt::Args a) { return TreeValues::ctype(p.parseTypeNext(TreeValues::toCType(at(a, 0))).get()); });
    step(b, "parsePath", [](Parser& p, rt::Args) { return rt::toValue(p.parsePath()); });
    step(b, "parseModuleDecl", [](Parser& p, rt::Args) {
        std::optional<ModuleDecl> d = p.parseModuleDecl();
        return d ? TreeValues::moduleDecl(*d) : Value();
    });
    step(b, "parseField", [](Parser& p, rt::Args) {
        std::shared_ptr<FieldSpec> f = p.parseField();
        if (!f) return Value();
        // The conversion of a single field is reached through that of a class, so the field is put
        // into a temporary class declaration and its record is taken out of the result.
        ModuleDecl holder;
        holder.kind = ModuleDeclKind::DClass;
        holder.classDecl = std::make_shared<ClassSpec>();
        holder.classDecl->fields.push_back(f);
        // The field's record, as a class declaration would carry it.
        Value decl = TreeValues::moduleDecl(holder);
        return decl.enumValue()->args[0].record()->get("fields").array()->get(0);
    });
    step(b, "parseParams", [](Parser& p, rt::Args) {
        p.parseParams();
        return Value(rt::newRecord());
    });
    step(b, "preprocess", [](Parser& p, rt::Args a) { return TreeValues::token(p.preprocess(textAt(a, 0))); });
    step(b, "parsePreproCond", [](Parser& p, rt::Args) { return TreeValues::node(p.parsePreproCond()); });
    step(b, "evalPreproCond", [](Parser& p, rt::Args a) {
        ExprRef e = node(a, 0);
        // A null condition raises here, whereas inside the parser it is reported as a condition
        // that cannot be evaluated.
        if (!e) rt::throwError(rt::kNullObjectReference);
        return Value(p.evalPreproCond(e.get()));
    });
    step(b, "preprocValue", [](Parser& p, rt::Args a) { return p.preprocValue(textAt(a, 0)); });
    step(b, "skipTokens", [](Parser& p, rt::Args) {
        p.skipTokens();
        return Value();
    });
}

}  // namespace xscript
