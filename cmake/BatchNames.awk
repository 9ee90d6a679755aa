# Prints "FILE|NAME|LINKAGE" for each name a source defines at namespace scope that could clash with
# another source's in one batch: what it defines inside an unnamed namespace, its static and const
# definitions (LINKAGE "internal"), and its free functions in named namespaces ("external": they
# clash only with an internal one, which a batch would overload or hide). A stack of open braces
# tells namespace scope from the inside of a body; braces in strings, raw strings, characters and
# comments do not count.
FNR == 1 { depth = 0; raw = "" }
{
    line = $0
    if (raw != "") {
        end = index(line, raw)
        if (end == 0) next
        line = substr(line, end + length(raw))
        raw = ""
    }
    # A raw string that continues on the next lines: the rest of this line is its text.
    if (match(line, /R"[^(" \t]*\(/)) {
        delimiter = substr(line, RSTART + 2, RLENGTH - 3)
        rest = substr(line, RSTART + RLENGTH)
        if (index(rest, ")" delimiter "\"") == 0) {
            raw = ")" delimiter "\""
            line = substr(line, 1, RSTART - 1)
        }
    }
    gsub(/\\./, "", line)
    gsub(/"[^"]*"/, "", line)
    gsub(/'[^']*'/, "", line)
    sub(/\/\/.*/, "", line)
    at_namespace = depth == 0 || kind[depth] != "b"
    unnamed = depth > 0 && kind[depth] == "u"
    if (line ~ /^[ \t]*(inline[ \t]+)?namespace[ \t]*([A-Za-z_][A-Za-z0-9_:]*)?[ \t]*\{[ \t]*$/) {
        kind[++depth] = line ~ /namespace[ \t]*\{/ ? "u" : "n"
        next
    }
    name = ""
    linkage = "internal"
    if (at_namespace) {
        if (match(line, /^[ \t]*(static|constexpr|const|inline constexpr|inline const)[^(=;]* [A-Za-z_][A-Za-z0-9_]*( =| \{|\{|\[|;|\()/)) {
            name = substr(line, 1, RLENGTH)
        } else if (unnamed && match(line, /^[ \t]*(struct|class|enum class|enum|union) [A-Za-z_][A-Za-z0-9_]*/)) {
            name = substr(line, 1, RLENGTH)
        } else if (unnamed && match(line, /^[ \t]*using [A-Za-z_][A-Za-z0-9_]* =/)) {
            name = substr(line, 1, RLENGTH)
        } else if (match(line, /^[ \t]*[A-Za-z][^(=;]*[ *&][A-Za-z_][A-Za-z0-9_]*\(/)) {
            name = substr(line, 1, RLENGTH)
            if (!unnamed && line !~ /^[ \t]*static /) linkage = "external"
        }
    }
    if (name != "") {
        sub(/[ =\{\[;\(]+$/, "", name)
        sub(/.*[ \t*&]/, "", name)
        if (name != "operator" && name != "namespace" && name != "return") print FILENAME "|" name "|" linkage
    }
    n = length(line)
    for (i = 1; i <= n; i++) {
        c = substr(line, i, 1)
        if (c == "{") kind[++depth] = "b"
        else if (c == "}" && depth > 0) depth--
    }
}
