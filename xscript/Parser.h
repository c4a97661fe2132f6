// Turns xscript text into expression trees (and module text into declarations). One parser
// serves many parses, one at a time; each parse owns the tree it returns. Options, the line
// counter and the preprocessor names carry over from one parse to the next.
//
// Sections of Parser.cpp: set-up; tokens and positions; tokenizer; strings; preprocessor;
// expressions; statements; functions and metadata; operators; types; modules.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Containers.h"
#include "runtime/Value.h"
#include "xscript/Error.h"
#include "xscript/Expr.h"
#include "xscript/ModuleDecl.h"
#include "xscript/Token.h"

namespace xscript {

class Parser final : public rt::Object {
    RT_CLASS(Parser);

public:
    // Nesting deeper than this (brackets, blocks, prefix operators, operator chains, types,
    // preprocessor directives) ends the parse with an error instead of exhausting the stack.
    static constexpr int kMaxDepth = 500;
    static constexpr const char* kTooDeep = "Nesting too deep";
    // Operators of chains being read at once ("a + b + ..." reads its right side recursively);
    // they count apart from the nesting above, so long flat sums read while the stack stays
    // bounded.
    static constexpr int kMaxChain = 1000;
    // The deepest tree an operator chain may build (chains inside chains add up).
    static constexpr int kMaxHeight = 2000;

    struct PendingToken {
        Token t;
        int32_t min;
        int32_t max;
    };
    // One open #if block: whether its current branch is read, and whether any branch was.
    struct PreprocFrame {
        bool r;
        bool taken;
        int32_t id;
    };
    struct FunctionDecl {
        std::vector<ArgSpec> args;
        CTypeRef ret;
        ExprRef body;
    };

    Parser();

    // ---- options and state (names as scripts see them) ----
    int32_t line = 1;
    std::string opChars;
    std::string identChars;
    // The operator tables (text to level, text to true for the right-associative ones) and the
    // preprocessor's names, string-keyed maps shared with whoever reads them by name: a change
    // to them takes effect when the next parse starts, or the next parsing step called by name.
    rt::Ref<rt::Map> opPriority;
    rt::Ref<rt::Map> opRightAssoc;
    rt::Ref<rt::Map> preprocesorValues;
    bool allowJSON = false;
    bool allowTypes = false;
    bool allowMetadata = false;
    bool resumeErrors = false;

    std::string input;
    int32_t readPos = 0;
    int32_t char_ = 0;  // a character read ahead, -1 when none
    std::array<bool, 256> ops{};
    std::array<bool, 256> idents{};
    int32_t uid = 0;
    std::string origin;
    int32_t tokenMin = 0;
    int32_t tokenMax = 0;
    int32_t oldTokenMin = 0;
    int32_t oldTokenMax = 0;
    // Pushed-back tokens; the back is served first.
    std::vector<PendingToken> tokens;
    std::vector<PreprocFrame> preprocStack;

    // The lists handed out by name for ops, idents, tokens and preprocStack (null until first
    // read or written): what a script changes in them is taken in before the next parsing step
    // it calls by name, and each step and each parse leaves its state in them.
    rt::Ref<rt::Array> opsList, identsList, tokensList, preprocList;
    // Takes in the tables and the lists as they stand now.
    void readTables();
    // Leaves the parse's state in the lists handed out.
    void writeTables();
    void writeOps();
    void writeIdents();
    void writeTokens();
    void writePreprocStack();

    // ---- entry points ----
    // Parses a whole script; one statement comes back as itself, several as a block.
    ExprRef parseString(const std::string& text, const std::string& origin = "xscript");
    std::vector<ModuleDecl> parseModule(const std::string& text, const std::string& origin = "xscript");

    // ---- the parts, public for the tests and for callers that parse pieces ----
    void initParser(const std::string& origin);
    Token token();
    void push(Token tk);
    Token _token();
    int32_t readChar();
    std::string readString(int32_t quote);
    void invalidChar(int32_t c);
    void error(ErrorDef err, int32_t pmin, int32_t pmax);
    ExprRef unexpected(const Token& tk);
    static std::string tokenString(const Token& tk);
    static std::string constString(const Const& c);

    ExprRef mk(ExprDef kind, std::optional<int32_t> pmin = {}, std::optional<int32_t> pmax = {});
    static int32_t pmin(const ExprRef& e) { return e ? e->pmin : 0; }
    static int32_t pmax(const ExprRef& e) { return e ? e->pmax : 0; }
    void ensure(TokenKind kind);
    void ensureToken(const Token& tk);
    bool maybe(const Token& tk);
    std::string getIdent();
    static bool isBlock(const Expr* e);

    ExprRef parseExpr();
    ExprRef parseExprNext(ExprRef e1);
    void parseFullExpr(std::vector<ExprRef>& exprs);
    std::vector<ExprRef> parseExprList(TokenKind end);
    ExprRef parseStructure(const std::string& id);
    ExprRef parseObject(int32_t p1);
    ExprRef parseLambda(std::vector<ArgSpec> args, int32_t pmin);
    std::vector<ArgSpec> parseFunctionArgs();
    FunctionDecl parseFunctionDecl();
    Metadata parseMetadata();
    std::optional<std::vector<ExprRef>> parseMetaArgs();
    ExprRef makeBinop(const std::string& op, ExprRef e1, ExprRef e);
    ExprRef makeUnop(const std::string& op, ExprRef e);
    ExprRef mapCompr(const std::string& tmp, const ExprRef& e);

    CTypeRef parseType();
    CTypeRef parseTypeNext(CTypeRef t);
    std::vector<std::string> parsePath();

    std::optional<ModuleDecl> parseModuleDecl();
    std::shared_ptr<FieldSpec> parseField();
    TypeParams parseParams();

    Token preprocess(const std::string& id);
    ExprRef parsePreproCond();
    bool evalPreproCond(const Expr* e);
    rt::Value preprocValue(const std::string& id) const;
    void skipTokens();
    // Skips the comment that `op` ("//" or "/*") opened and reads the token after it.
    Token tokenComment(const std::string& op, int32_t lastChar);
    // Sets `origin` and the copy nodes point to.
    void setOrigin(const std::string& o) {
        origin = o;
        originRef_ = internOrigin(o);
    }

private:
    class DepthGuard;
    class ChainGuard;
    ExprRef checkHeight(ExprRef e);
    ExprRef mkNode(ExprDef kind, int32_t pmin, int32_t pmax);
    Token readNumber(int32_t first);
    Token readOperator(int32_t first, bool& comment);
    void skipComment(const std::string& opener);
    ExprRef parseIf(int32_t p1);
    ExprRef parseVar(int32_t p1);
    ExprRef parseWhile(int32_t p1);
    ExprRef parseFor(int32_t p1);
    ExprRef parseFunction(int32_t p1);
    ExprRef parseReturn(int32_t p1);
    ExprRef parseNew(int32_t p1);
    ExprRef parseThrow(int32_t p1);
    ExprRef parseTry(int32_t p1);
    ExprRef parseSwitch(int32_t p1);
    ExprRef parseDoWhile(int32_t p1);
    ExprRef parseParenthesis(int32_t p1);
    ExprRef parseBraces(int32_t p1);
    ExprRef parseArrayLiteral(int32_t p1);
    ExprRef parseSwitchBody();
    bool priorityLE(const std::string& a, const std::string& b) const;
    bool rightAssoc(const std::string& op) const;
    // The operator tables as the last readTables found them, for the tokenizer's and the
    // expression grammar's look-ups.
    std::unordered_map<std::string, int> priority_;
    std::unordered_map<std::string, bool> rightAssoc_;
    const std::string* originRef_ = nullptr;
    int32_t depth_ = 0;
    int32_t chain_ = 0;
    int32_t frameIds_ = 0;
};

}  // namespace xscript
