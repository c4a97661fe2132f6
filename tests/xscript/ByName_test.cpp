// The interpreter's own classes and enumerations as scripts reach them: bound by their dotted
// names, then constructed, called, read and written through from script text.
#include <gtest/gtest.h>

#include <string>

#include "ScriptCases.h"
#include "runtime/ClassInfo.h"
#include "runtime/EnumInfo.h"

namespace {

// The names these scripts use: the interpreter's classes and enumerations by their dotted names.
void bindTree(xscript::Interp& interp) {
    // Std carries no xscript prefix, so it is looked up apart from the loop below.
    interp.setVar("Std", rt::Value::ofClass(rt::ClassInfo::find("Std")));
    // Each name is looked up with the prefix put back and bound without it, so xscript.Parser
    // becomes plain Parser in a script. A class added here must sit directly under xscript.
    for (const char* name : {"Parser", "Printer", "Tools", "Error", "Interp", "LocalRef"}) {
        const rt::ClassInfo* cls = rt::ClassInfo::find(std::string("xscript.") + name);
        EXPECT_TRUE(cls) << name;
        interp.setVar(name, rt::Value::ofClass(cls));
    }
    // These are written out in full because Stop lies one level deeper, in xscript._Interp, so no
    // single prefix would serve them all.
    for (const char* name :
         {"xscript.ExprDef", "xscript.Const", "xscript.Token", "xscript._Interp.Stop", "xscript.ModuleDecl",
          "xscript.CType", "xscript.FieldKind", "xscript.FieldAccess", "xscript.ErrorDef"}) {
        const rt::EnumInfo* e = rt::EnumInfo::find(name);
        EXPECT_TRUE(e) << name;
        // Cuts after the last dot: in xscript._Interp.Stop that dot is at index 15, so substr(16)
        // leaves Stop. Without a dot rfind gives npos, npos + 1 wraps to 0 and the whole name is
        // kept. The last parts must stay distinct, since each one names a script variable.
        std::string plain(name);
        interp.setVar(plain.substr(plain.rfind('.') + 1), rt::Value::ofEnum(e));
    }
}

using xstest::Case;

}  // namespace

// Single tokens and grammar rules are reached by calling initParser first and then setting input,
// while parseString and parseModule take their text as an argument. Positions count from 0 and
// pmax is the index of the last character, not one past it: 'a + b' has five characters and gives
// 0 and 4, and the four characters of the two-line text give 0 and 3 and leave line at 2.
TEST(ByName, ParserPrinterToolsAndError) {
    // A row pairs a script with the text its last value must give, or error: and the message when
    // it throws. Rows build their own objects, so none leans on another. In the Tools.map row both
    // leaves of a + b become the constant 2, the sum runs to 4, and the new root keeps positions 0
    // to 4. An Error makes its text from its fields as they stand: line set to 9 after
    // construction gives o:9. With resumeErrors on, unexpected returns null instead of throwing,
    // and 'f(' parses to a call whose one argument is null.
    const Case cases[] = {
        // Parser: construct, fields, tables, every step reachable.
        {"var p = new Parser(); [p.line, p.allowTypes, p.opChars.length, p.opPriority.get('%'), "
         "p.opPriority.get('!'), p.opRightAssoc.get('=')]",
         "[1,false,13,0,-2,true]"},
        {"var p = new Parser(); p.parseString('1 + 2 * x').e",
         "EBinop(+,EConst(CInt(1)),EBinop(*,EConst(CInt(2)),EIdent(x)))"},
        {"var p = new Parser(); var e = p.parseString('a;\\nb', 'src'); [e.origin, e.pmin, e.pmax, p.line]",
         "[src,0,3,2]"},
        {"var p = new Parser(); p.preprocesorValues = ['dbg' => true]; p.parseString('#if dbg 1 #else 2 #end').e",
         "EConst(CInt(1))"},
        {"var p = new Parser(); var m = p.opPriority; m.set('**', 0); p.opPriority = m; p.opPriority.exists('**')",
         "true"},
        {"var p = new Parser(); p.initParser('t'); p.input = 'a += 1'; [p.token(), p.token(), p.token(), p.token()]",
         "[TId(a),TOp(+=),TConst(CInt(1)),TEof]"},
        {"var p = new Parser(); p.initParser('t'); p.input = 'x y'; var t = p.token(); p.push(Token.TId('z')); "
         "[p.token(), p.token()]",
         "[TId(z),TId(y)]"},
        {"var p = new Parser(); p.initParser('t'); p.input = 'f(1, 2) + 3'; p.parseExpr().e",
         "EBinop(+,ECall(EIdent(f),[EConst(CInt(1)),EConst(CInt(2))]),EConst(CInt(3)))"},
        {"var p = new Parser(); p.initParser('t'); p.input = '(a:Int, ?b) -> Void'; p.allowTypes = true; p.parseType()",
         "CTFun([CTNamed(a,CTPath([Int],null)),CTNamed(b,CTOpt(null))],CTPath([Void],null))"},
        {"var p = new Parser(); [Parser.tokenString(Token.TOp('+=')), Parser.tokenString(Token.TEof), "
         "Parser.constString(Const.CFloat(0.5))]",
         "[+=,<eof>,0.5]"},
        {"var p = new Parser(); p.parseModule('package a.b; import c.*; typedef T = Int')",
         "[DPackage([a,b]),DImport([c],true),DTypedef({ name : T, meta : [], t : CTPath([Int],null), params : {}, "
         "isPrivate : false })]"},
        {"var d = new Parser().parseModule('class C extends B { public static function f(x) { return x; } }')[0]; "
         "Std.string(d)",
         "DClass({ name : C, meta : [], isExtern : false, params : {}, extend : CTPath([B],null), implement : [], "
         "isPrivate : false, fields : [{ name : f, meta : [], kind : KFunction({ args : [{ name : x }], "
         "expr : EBlock([EReturn(EIdent(x))]), ret : null }), access : [APublic,AStatic] }] })"},
        {"var p = new Parser(); p.initParser(null); p.unexpected(Token.TComma)",
         "error: xscript:1: Unexpected token: \",\""},
        {"var p = new Parser(); p.resumeErrors = true; [p.unexpected(Token.TComma), p.parseString('f(').e]",
         "[null,ECall(EIdent(f),[null])]"},
        {"var p = new Parser(); p.char = 1000", "error: Invalid argument: not a character code: 1000"},
        // Printer.
        {"var p = new Printer(); var e = new Parser().parseString('if (a) { b; }'); [p.exprToString(e), "
         "Printer.toString(e) == p.exprToString(e)]",
         "[if( a ) {\n\tb;\n},true]"},
        {"new Printer().typeToString(CType.CTFun([], CType.CTPath(['Int'], null)))", "Void -> Int"},
        {"var p = new Printer(); p.add(1); p.add(null); p.buf", "1null"},
        // Tools: expr, mk, iter, map.
        {"var e = new Parser().parseString('f(1, 2)'); var out = []; Tools.iter(e, function(c) "
         "out.push(Tools.expr(c))); "
         "out",
         "[EIdent(f),EConst(CInt(1)),EConst(CInt(2))]"},
        {"var p = new Parser(); var e = p.parseString('a + b'); "
         "var m = Tools.map(e, function(c) return Tools.mk(ExprDef.EConst(Const.CInt(2)), c)); "
         "[new Interp().execute(m), m.pmin, m.pmax, Printer.toString(m)]",
         "[4,0,4,2 + 2]"},
        {"var pos = new Parser().parseString('x'); new Interp().execute(Tools.mk(ExprDef.EBinop('*', "
         "Tools.mk(ExprDef.EConst(Const.CInt(6)), pos), Tools.mk(ExprDef.EConst(Const.CInt(7)), pos)), pos))",
         "42"},
        {"Tools.mk(ExprDef.EBinop('+', null, null), new Parser().parseString('x'))",
         "error: Invalid argument: expected an Expr, got null"},
        {"Tools.map(new Parser().parseString('a + b'), function(c) return 5)",
         "error: Invalid argument: expected an Expr, got 5"},
        {"new Tools() != null", "true"},
        // Error: construct, read, write through, text.
        {"var e = new Error(ErrorDef.EUnknownVariable('q'), 1, 2, 'o', 3); e.line = 9; [e.toString(), e.pmax, e.e]",
         "[o:9: Unknown variable: q,2,EUnknownVariable(q)]"},
        {"var e = new Error(ErrorDef.ECustom('a'), 0, 0, null, 1); e.e = ErrorDef.EInvalidChar(0); "
         "Printer.errorToString(e)",
         "xscript:1: Invalid character: 'EOF' (0)"},
        {"try new Parser().parseString('1 +* 2') catch (e:Dynamic) [e.e, e.line, e.origin]",
         "[EUnexpected(*),1,xscript]"},
    };
    // bindTree goes along because the scripts use bare names. A row that catches its error sees
    // the error object itself: '1 +* 2' lets the script read e, line and origin.
    xstest::checkCases(cases, bindTree);
}

// The script under test drives a second interpreter, so what it sets through setVar, variables or
// locals is what the inner execute, expr and resolve work on. Functions put in binops receive the
// operand nodes and must evaluate them with i.expr; those given to assignOp and evalAssignOp
// receive values. With assignOp, x = 1 and then x += 2 give 1 + 2 * 10 = 21.
TEST(ByName, Interpreter) {
    // The longer poke row follows one variable through both sides: a starts at 1, += 4 and ++ make
    // 6, poke records 6 and writes 20, += 1 and ++ make 22, poke records 22 and writes 20 again,
    // so the result is [20,[6,22]]. A stale copy of the local kept across the call would break it.
    // The loop row ends at 16: the while loop brings n to 3, the do-while body runs once despite
    // its false condition and makes 13, and the for loop adds 1 and 2.
    const Case cases[] = {
        {"var i = new Interp(); [i.depth, i.inTry, i.returnValue, i.curExpr, i.declared, i.variables.exists('trace')]",
         "[0,false,null,null,[],true]"},
        // variables is the interpreter's own map: writes through it land, both ways.
        {"var i = new Interp(); var v = i.variables; v.set('z', 7); "
         "[i.execute(new Parser().parseString('w = z * 2; w')), v.get('w')]",
         "[14,14]"},
        {"var i = new Interp(); i.variables = ['k' => 3]; [i.execute(new Parser().parseString('k')), i.resolve('k')]",
         "[3,3]"},
        {"var i = new Interp(); i.resetVariables(); i.variables.exists('z') || i.variables.exists('null')", "true"},
        // binops is a table scripts change.
        {"var i = new Interp(); var p = new Parser(); i.binops.set('+', function(a, b) return i.expr(a) * i.expr(b)); "
         "i.execute(p.parseString('3 + 4'))",
         "12"},
        {"var i = new Interp(); var p = new Parser(); var plus = i.binops.get('+'); "
         "i.binops.set('+', function(a, b) return plus(a, b) + 100); i.execute(p.parseString('1 + 2'))",
         "103"},
        {"var i = new Interp(); i.binops.remove('-'); i.execute(new Parser().parseString('5 - 1'))",
         "error: xscript:1: Invalid operator: -"},
        {"var i = new Interp(); i.binops.set('<', function(a, b) return false); "
         "i.execute(new Parser().parseString('var n = 0; while (n < 3) n++; n'))",
         "0"},
        {"var i = new Interp(); i.assignOp('+=', function(a, b) return a + b * 10); "
         "i.execute(new Parser().parseString('x = 1; x += 2; x'))",
         "21"},
        // Statements whose value nobody reads still go through the script's operators.
        {"var i = new Interp(); i.binops.set('=', function(a, b) return 0); "
         "i.execute(new Parser().parseString('var x = 1; x = 5; x'))",
         "1"},
        {"var i = new Interp(); i.binops.set('+=', function(a, b) return 0); "
         "i.execute(new Parser().parseString('var x = 1; for (k in 0...3) x += 1; x'))",
         "1"},
        {"var i = new Interp(); i.binops.set('+', null); i.initOps(); [i.binops.exists('...'), i.binops.keys().length, "
         "i.execute(new Parser().parseString('1 + 1'))]",
         "[true,32,2]"},
        // Scope: locals, declared, restore and LocalRef cells.
        {"var i = new Interp(); var seen = null; i.setVar('peek', function() { seen = [i.locals.get('a').r, "
         "i.declared.length, i.declared[1].n, i.declared[1].old != null]; return 0; }); "
         "i.execute(new Parser().parseString('var a = 1; var a = 2; peek();')); seen",
         "[2,2,a,true]"},
        {"var i = new Interp(); i.setVar('poke', function() { i.locals.get('a').r = 9; return 0; }); "
         "i.execute(new Parser().parseString('var a = 1; poke(); a'))",
         "9"},
        // A host reaching into the scope by name and statements of the script share one variable.
        {"var i = new Interp(); var seen = []; i.setVar('poke', function() { seen.push(i.locals.get('a').r); "
         "i.locals.get('a').r = 20; return 0; }); "
         "var r = i.execute(new Parser().parseString('var a = 1; a += 4; a++; poke(); a += 1; a++; poke(); a')); "
         "[r, seen]",
         "[20,[6,22]]"},
        {"var i = new Interp(); var p = new Parser(); "
         "[i.execute(p.parseString('x = 5')), i.expr(p.parseString('x + 1')), i.exprReturn(p.parseString('return 7')), "
         "i.assign(p.parseString('y'), p.parseString('x * 2')), i.resolve('y'), "
         "i.increment(p.parseString('y'), false, 1), i.resolve('y'), "
         "i.evalAssignOp('-=', function(a, b) return a - b, p.parseString('y'), p.parseString('1')), i.curExpr.e]",
         "[5,6,7,10,10,10,11,10,EConst(CInt(5))]"},
        {"var i = new Interp(); var p = new Parser(); i.setVar('n', 0); "
         "i.whileLoop(p.parseString('n < 3'), p.parseString('n++')); "
         "i.doWhileLoop(p.parseString('false'), p.parseString('n += 10')); "
         "i.forLoop('k', p.parseString('[1, 2]'), p.parseString('n += k')); i.resolve('n')",
         "16"},
        {"var i = new Interp(); [i.duplicate(['a' => 1]).get('a'), i.isMap(['a' => 1]), i.getMapValue(['a' => 2], "
         "'a')]",
         "[1,true,2]"},
        {"var i = new Interp(); i.rethrow('thrown')", "error: thrown"},
        {"var i = new Interp(); i.error(ErrorDef.EInvalidOp('%%'))", "error: xscript:0: Invalid operator: %%"},
        {"var i = new Interp(); [i.cnew('xscript.Tools', []) != null, i.fcall([1, 2], 'join', ['+']), "
         "i.call(null, function(a) return a * 2, [4]), i.get({q: 1}, 'q'), i.set({}, 'r', 2)]",
         "[true,1+2,8,1,2]"},
        {"var it = new Interp().makeIterator([5].iterator()); it.next()", "5"},
        {"new Interp().posInfos()", "{ fileName : xscript, lineNumber : 0 }"},
        // A tree with gaps (a parse that resumed past errors) is refused, not run.
        {"var p = new Parser(); p.resumeErrors = true; new Interp().execute(p.parseString('1 + '))",
         "error: Invalid argument: EBinop lacks a part it needs"},
        {"var p = new Parser(); p.resumeErrors = true; new Interp().expr(p.parseString('if ('))",
         "error: Invalid argument: EIf lacks a part it needs"},
    };
    // The 32 expected after initOps is the size of the whole operator table, so adding or removing
    // a built-in operator means updating that row. The rows that replace < and += keep loops from
    // bypassing the table: a < that is always false leaves n at 0, and a += that does nothing
    // leaves x at 1 after three passes.
    xstest::checkCases(cases, bindTree);
}

// The parser's tables and the interpreter's state are the objects themselves: what a script
// changes through them is what the parser and the interpreter then use.
TEST(ByName, ParserTablesAndInterpreterStateAreLive) {
    // A lower priority number binds tighter: with + at 1 and * at 2, a + b * c groups as (a + b) *
    // c. Index 36 in ops and idents is the character code of $. In the #if row, s is fetched
    // before token() runs and still shows the entry that token() pushed, so reading preprocStack
    // must hand out the live array. The name a is not set there, hence the #else branch and the
    // constant 2.
    const Case cases[] = {
        // The operator tables and the preprocessor's names, changed in place.
        {"var p = new Parser(); p.opPriority.set('+', 1); p.opPriority.set('*', 2); p.parseString('a + b * c').e",
         "EBinop(*,EBinop(+,EIdent(a),EIdent(b)),EIdent(c))"},
        {"var p = new Parser(); p.opRightAssoc.set('-', true); p.parseString('a - b - c').e",
         "EBinop(-,EIdent(a),EBinop(-,EIdent(b),EIdent(c)))"},
        {"var p = new Parser(); var m = p.preprocesorValues; m.set('dbg', true); "
         "[p.parseString('#if dbg 1 #else 2 #end').e, p.preprocesorValues == m]",
         "[EConst(CInt(1)),true]"},
        // The character classes and the pushed-back tokens of the input in progress.
        {"var p = new Parser(); p.initParser('t'); p.ops[36] = true; p.input = 'a$b'; [p.token(), p.token(), "
         "p.token()]",
         "[TId(a),TOp($),TId(b)]"},
        {"var p = new Parser(); p.initParser('t'); var id = p.idents; id[36] = true; p.input = '$x'; p.token()",
         "TId($x)"},
        {"var p = new Parser(); p.initParser('t'); p.input = 'x'; var q = p.tokens; "
         "q.push({ t: Token.TId('z'), min: 0, max: 0 }); [p.token(), q.length, p.token()]",
         "[TId(z),0,TId(x)]"},
        {"var p = new Parser(); p.initParser('t'); p.input = 'x'; p.tokens = [{ t: Token.TComma, min: 0, max: 0 }]; "
         "[p.token(), p.token()]",
         "[TComma,TId(x)]"},
        {"var p = new Parser(); p.initParser('t'); p.preprocStack = [{ r: true, taken: true }]; p.input = '#end x'; "
         "[p.token(), p.preprocStack.length]",
         "[TId(x),0]"},
        {"var p = new Parser(); p.initParser('t'); p.input = '#if a 1 #else 2 #end'; var s = p.preprocStack; "
         "var t = p.token(); [t, s.length, s[0].r, s[0].taken]",
         "[TConst(CInt(2)),1,true,true]"},
        // The node errors and positions are taken from.
        {"var i = new Interp(); var e = new Parser().parseString('\\n\\nx', 'src'); i.curExpr = e; var pos = "
         "i.posInfos(); "
         "var err = try i.error(ErrorDef.ECustom('boom')) catch (x: Dynamic) Printer.errorToString(x); "
         "i.curExpr = null; [pos.fileName, pos.lineNumber, err, i.posInfos().fileName]",
         "[src,3,src:3: boom,xscript]"},
        // The undo log: a restore brings back what the log says.
        {"var i = new Interp(); var a = new LocalRef(); a.r = 1; var b = new LocalRef(); b.r = 2; i.locals = ['x' => "
         "b]; "
         "i.declared = [{ n: 'x', old: null }, { n: 'x', old: a }]; "
         "var r = [i.resolve('x'), i.declared.length, i.declared[1].old.r]; i.restore(1); r.push(i.resolve('x')); "
         "i.restore(0); r.push(try i.resolve('x') catch (e: Dynamic) 'gone'); r",
         "[2,2,1,1,gone]"},
        {"var i = new Interp(); var b = new LocalRef(); b.r = 2; i.locals = ['y' => b]; i.declared = []; "
         "[i.resolve('y'), i.declared.length]",
         "[2,1]"},
    };
    // In the first undo-log row x holds 2 and the log has two entries. restore(1) undoes the newer
    // one and puts back its old cell, so x reads 1; restore(0) undoes the other, whose old is
    // null, so x is no longer a local and resolve throws, giving 'gone'. In the last row an empty
    // log set beside a local y reads back with length 1, not 0.
    xstest::checkCases(cases, bindTree);
}

// Values compare by constructor and arguments, not by identity: two EIdent('x') built apart are
// equal, and TOp('=') differs from TOp('=='). A switch looks at the arguments too, so the second
// token of 'a = b' passes over the TOp('==') case and takes the TOp('=') one.
TEST(ByName, EnumerationsConstructAndMatch) {
    // Constructors without arguments, such as EBreak and TPOpen, are used bare as values; the
    // others are called. Too few arguments throw with the full dotted name xscript.ExprDef
    // although the script wrote ExprDef, and an unknown constructor is reported as an invalid
    // field. Text arguments print without quotes, so CString('s') shows as CString(s).
    const Case cases[] = {
        {"[ExprDef.EIdent('x') == ExprDef.EIdent('x'), ExprDef.EIdent('x') != ExprDef.EIdent('y'), "
         "ExprDef.EBreak == ExprDef.EBreak, Token.TOp('=') == Token.TOp('==')]",
         "[true,true,true,false]"},
        {"var p = new Parser(); p.initParser('t'); p.input = 'a = b'; p.token(); "
         "switch (p.token()) { case Token.TOp('=='): 'eq'; case Token.TOp('='): 'assign'; default: 'other'; }",
         "assign"},
        {"var p = new Parser(); switch (p.parseString('x').e) { case ExprDef.EIdent('y'): 'y'; "
         "case ExprDef.EIdent('x'): 'x'; default: 'none'; }",
         "x"},
        {"[Token.TOp('=') == Token.TOp('='), Token.TPOpen == Token.TPOpen, Token.TOp('='), Const.CString('s')]",
         "[true,true,TOp(=),CString(s)]"},
        // A switch matches a value built by name against one the parser made.
        {"var p = new Parser(); p.initParser('t'); p.input = '('; switch (p.token()) { case Token.TPOpen: 'open'; "
         "default: 'other'; }",
         "open"},
        {"[Stop.SBreak, Stop.SReturn, ModuleDecl.DImport(['a'], true), FieldKind.KVar(null), FieldAccess.AStatic, "
         "CType.CTOpt(CType.CTPath(['Int'], null)), ErrorDef.EUnterminatedString]",
         "[SBreak,SReturn,DImport([a],true),KVar(null),AStatic,CTOpt(CTPath([Int],null)),EUnterminatedString]"},
        {"ExprDef.EIdent()", "error: Constructor EIdent of xscript.ExprDef takes 1 arguments, got 0"},
        {"ExprDef.ENope", "error: Invalid field:ENope"},
    };
    xstest::checkCases(cases, bindTree);
}
