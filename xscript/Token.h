// The tokens the tokenizer hands to the parser, passed by value. Tokens without an argument
// compare by kind alone; the others by kind and argument.
#pragma once

#include <cstdint>
#include <string>

#include "xscript/Expr.h"

namespace xscript {

// The order is fixed: code dispatches on the index.
enum class TokenKind : uint8_t {
    TEof,
    TConst,
    TId,
    TOp,
    TPOpen,
    TPClose,
    TBrOpen,
    TBrClose,
    TDot,
    TComma,
    TSemicolon,
    TBkOpen,
    TBkClose,
    TQuestion,
    TDoubleDot,
    TMeta,
    TPrepro,
};

struct Token {
    TokenKind kind = TokenKind::TEof;
    Const c;           // TConst
    std::string text;  // TId, TOp, TMeta, TPrepro

    Token() = default;
    explicit Token(TokenKind k) : kind(k) {}
    Token(TokenKind k, std::string t) : kind(k), text(std::move(t)) {}
    explicit Token(Const value) : kind(TokenKind::TConst), c(std::move(value)) {}

    bool is(TokenKind k) const { return kind == k; }
    bool isOp(const char* op) const { return kind == TokenKind::TOp && text == op; }
    bool isId(const char* id) const { return kind == TokenKind::TId && text == id; }
    bool operator==(const Token& o) const { return kind == o.kind && text == o.text && c == o.c; }
};

}  // namespace xscript
