"""The mutants of a C++ source: a tokenizer that skips comments, strings,
character literals and preprocessor lines, and the operators applied to its
tokens. The same file gives the same mutants in the same order, so a mutant's
number, a sample's seed and the list of equivalent mutants stay valid until
the file changes."""

import re
from dataclasses import dataclass

KEYWORDS = {
    "alignas", "alignof", "auto", "bool", "break", "case", "char", "class",
    "const", "constexpr", "consteval", "constinit", "continue", "default",
    "delete", "do", "double", "else", "enum", "explicit", "extern", "false",
    "float", "for", "goto", "if", "inline", "int", "long", "namespace", "new",
    "noexcept", "nullptr", "operator", "private", "protected", "public",
    "return", "short", "signed", "sizeof", "static", "static_assert",
    "static_cast", "reinterpret_cast", "const_cast", "struct", "switch",
    "template", "this", "thread_local", "true", "typedef", "typename", "union",
    "unsigned", "using", "void", "volatile", "while", "asm", "__asm__",
    "__attribute__", "decltype",
}

# Longest first, so that `<<=` is one token and not `<` `<=`.
PUNCTUATORS = sorted("""
<<= >>= ... -> ++ -- << >> <= >= == != && || += -= *= /= %= &= |= ^= ::
{ } [ ] ( ) ; : , . ? ~ ! + - * / % ^ & | = < >
""".split(), key=len, reverse=True)

TOKEN = re.compile(
    r"(?P<space>\s+)"
    r"|(?P<comment>//[^\n]*|/\*.*?\*/)"
    r"|(?P<string>(?:u8|u|U|L)?R\"(?P<delim>[^(\s]*)\(.*?\)(?P=delim)\""
    r"|(?:u8|u|U|L)?\"(?:\\.|[^\"\\\n])*\")"
    r"|(?P<char>(?:u8|u|U|L)?'(?:\\.|[^'\\\n])+')"
    r"|(?P<number>\.?\d(?:'?[0-9A-Za-z_.]|[eEpP][+-])*)"
    r"|(?P<ident>[A-Za-z_]\w*)"
    r"|(?P<punct>" + "|".join(re.escape(p) for p in PUNCTUATORS) + ")",
    re.S)

# A preprocessor line with its continuations: no mutant in #include, #if,
# #define and the like.
DIRECTIVE = re.compile(r"^[ \t]*#(?:[^\n]*\\\n)*[^\n]*", re.M)


@dataclass
class Token:
    kind: str
    text: str
    start: int
    end: int
    spaceBefore: bool = False
    spaceAfter: bool = False


@dataclass
class Mutant:
    file: str
    line: int
    column: int
    operator: str
    start: int
    end: int
    replacement: str
    original: str

    def description(self):
        shown = lambda text: " ".join(text.split())
        return f"{self.operator}: {shown(self.original)} -> {shown(self.replacement) or '(removed)'}"

    def key(self):
        return f"{self.file}:{self.line}:{self.column}:{self.description()}"

    def apply(self, source):
        return source[:self.start] + self.replacement + source[self.end:]


def tokenize(source):
    masked = DIRECTIVE.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), source)
    tokens, position = [], 0
    while position < len(masked):
        match = TOKEN.match(masked, position)
        if not match:
            position += 1  # a stray byte (a backslash, `$`): no token
            continue
        kind = match.lastgroup if match.lastgroup != "delim" else "string"
        if kind not in ("space", "comment"):
            before = position > 0 and masked[position - 1].isspace()
            tokens.append(Token(kind, match.group(0), position, match.end(), before))
        position = match.end()
    for token in tokens:
        token.spaceAfter = token.end < len(masked) and masked[token.end].isspace()
    return tokens


def isOperand(token):
    return token is not None and (token.kind in ("ident", "number", "string", "char")
                                  and token.text not in KEYWORDS - {"true", "false", "this", "nullptr"}
                                  or token.text in (")", "]"))


def templateBrackets(tokens):
    """The indices of `<` and `>` that open and close template arguments:
    a `<` after a name whose matching `>` comes before anything an expression
    would hold (`;`, `&&`, `||`, `{`, an `=`)."""
    allowed = {"::", ",", "*", "&", "(", ")", "[", "]", "<", ">", ">>", "-", "+"}
    marked = set()
    for i, token in enumerate(tokens):
        if token.text != "<" or i == 0 or tokens[i - 1].kind != "ident":
            continue
        depth, j = 1, i + 1
        while j < len(tokens) and depth > 0:
            t = tokens[j]
            if t.kind in ("ident", "number"):
                pass
            elif t.text not in allowed:
                break
            elif t.text == "<":
                depth += 1
            elif t.text == ">":
                depth -= 1
            elif t.text == ">>":
                depth -= 2
            j += 1
        if depth <= 0:
            marked.add(i)
            marked.add(j - 1)
    return marked


def lineColumn(source, offset):
    line = source.count("\n", 0, offset) + 1
    return line, offset - (source.rfind("\n", 0, offset) + 1) + 1


SWAPS = {
    "<": ["<="], "<=": ["<"], ">": [">="], ">=": [">"],
    "==": ["!="], "!=": ["=="],
    "&&": ["||"], "||": ["&&"],
    "+": ["-"], "-": ["+"], "*": ["/"], "/": ["*"], "%": ["*"],
    "&": ["|"], "|": ["&"], "^": ["|"], "<<": [">>"], ">>": ["<<"],
    "+=": ["-="], "-=": ["+="], "*=": ["/="], "/=": ["*="],
    "&=": ["|="], "|=": ["&="], "<<=": [">>="], ">>=": ["<<="],
    "++": ["--"], "--": ["++"],
}
# Where the text alone cannot tell an operator from a declarator (`T& x`,
# `T* p`, `T&& r`), the house style can: a binary operator has a blank on
# each side.
NEEDS_BLANKS = {"&", "*", "&&", "|", "^", "%", "/", "+", "-", "<<", ">>"}
RELATIONAL = {"<", "<=", ">", ">=", "==", "!="}


def integerVariants(text):
    match = re.fullmatch(r"(0[xX][0-9A-Fa-f']+|0[bB][01']+|\d[\d']*)([uUlLzZ]*)", text)
    if not match:
        return []
    digits, suffix = match.groups()
    plain = digits.replace("'", "")
    if plain[:2] in ("0x", "0X"):
        value, show = int(plain, 16), lambda v: f"0x{v:X}"
    elif plain[:2] in ("0b", "0B"):
        value, show = int(plain[2:], 2), lambda v: f"0b{v:b}"
    elif len(plain) > 1 and plain[0] == "0":
        value, show = int(plain, 8), lambda v: f"0{v:o}"
    else:
        value, show = int(plain), str
    variants = [show(value + 1) + suffix]
    if value > 0:
        variants.append(show(value - 1) + suffix)
    return variants


def matching(tokens, i, opening, closing):
    depth = 0
    for j in range(i, len(tokens)):
        if tokens[j].text == opening:
            depth += 1
        elif tokens[j].text == closing:
            depth -= 1
            if depth == 0:
                return j
    return None


def statementEnd(tokens, i):
    """The index of the `;` that ends the statement starting at i, or None
    when a brace comes first (a block, a lambda, an initializer list)."""
    depth = 0
    for j in range(i, len(tokens)):
        text = tokens[j].text
        if text in ("(", "["):
            depth += 1
        elif text in (")", "]"):
            depth -= 1
        elif text in ("{", "}"):
            return None
        elif text == ";" and depth == 0:
            return j
    return None


def isExpressionStatement(tokens, i, end):
    """A call or an assignment, not a declaration: a name (qualified or
    reached through `.` and `->`) followed by `(`, `[`, an assignment or
    `++`/`--`; or a statement that starts with `++`, `--` or `*`."""
    first = tokens[i]
    if first.text in ("++", "--"):
        return True
    if first.kind != "ident" or first.text in KEYWORDS:
        return False
    j = i + 1
    while j + 1 < end and tokens[j].text in ("::", ".", "->") and tokens[j + 1].kind == "ident":
        j += 2
    if j >= end:
        return False
    following = tokens[j].text
    return following in ("(", "[", "=", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=",
                         "<<=", ">>=", "++", "--")


def mutants(path, source):
    tokens = tokenize(source)
    templates = templateBrackets(tokens)
    found = []

    def add(operator, start, end, replacement):
        line, column = lineColumn(source, start)
        found.append(Mutant(path, line, column, operator, start, end, replacement,
                            source[start:end]))

    braceDepth = 0
    for i, token in enumerate(tokens):
        previous = tokens[i - 1] if i > 0 else None
        following = tokens[i + 1] if i + 1 < len(tokens) else None
        text = token.text
        if text == "{":
            braceDepth += 1
        elif text == "}":
            braceDepth -= 1
        inBody = braceDepth > 0

        # 1. Relational, arithmetic, logical and bitwise operators.
        if token.kind == "punct" and text in SWAPS and i not in templates:
            binary = isOperand(previous)
            if text in ("++", "--"):
                pass
            elif text in NEEDS_BLANKS and not (token.spaceBefore and token.spaceAfter):
                binary = False
            if text in ("++", "--") or binary:
                kind = "relational" if text in RELATIONAL else "arithmetic"
                if text in ("&&", "||"):
                    kind = "logical"
                elif text in ("&", "|", "^", "&=", "|="):
                    kind = "bitwise"
                for replacement in SWAPS[text]:
                    add(kind, token.start, token.end, replacement)

        # 2. Constants one up and one down; true and false swapped.
        if token.kind == "number":
            unary = previous is not None and previous.text == "-" and not isOperand(tokens[i - 2] if i > 1 else None)
            for replacement in integerVariants(text):
                if not unary or not replacement.startswith("-"):
                    add("constant", token.start, token.end, replacement)
        if text in ("true", "false"):
            add("constant", token.start, token.end, "false" if text == "true" else "true")

        # 3. A negated condition: if and while.
        if text in ("if", "while") and following is not None and following.text == "(":
            close = matching(tokens, i + 1, "(", ")")
            if close is not None and close > i + 2:
                inner = source[tokens[i + 2].start:tokens[close - 1].end]
                if not inner.lstrip().startswith(("int32_t ", "uint32_t ", "auto ", "bool ")):
                    add("negated condition", tokens[i + 2].start, tokens[close - 1].end, f"!({inner})")

        # 4. A changed return value: the type's value-initialized one.
        if text == "return" and following is not None and following.text != ";":
            end = statementEnd(tokens, i + 1)
            if end is not None and end > i + 1:
                value = source[following.start:tokens[end - 1].end]
                # Constants and true/false have their own mutants.
                if value not in ("{}", "0", "false", "true", "nullptr"):
                    add("return value", following.start, tokens[end - 1].end, "{}")

        # 5. A removed statement: a call or an assignment as a whole statement.
        if inBody and (previous is None or previous.text in (";", "{", "}", "else")):
            end = statementEnd(tokens, i)
            if end is not None and isExpressionStatement(tokens, i, end):
                add("removed statement", token.start, tokens[end].end, ";")
    return found
