# Prints "FILE|NAME" for each name a source gives internal linkage at namespace scope, which two
# sources of one batch must not share: what it defines inside an unnamed namespace, and its static
# and const definitions. Namespaces are not indented here, so namespace scope starts at column 0.
FNR == 1 { unnamed = 0 }
/^namespace \{/ { unnamed = 1; next }
unnamed && /^\}/ { unnamed = 0; next }
{
    name = ""
    if (match($0, /^(static|constexpr|const|inline constexpr|inline const)[^(=;]* [A-Za-z_][A-Za-z0-9_]*( =| \{|\{|\[|;|\()/)) {
        name = substr($0, 1, RLENGTH)
    } else if (unnamed && match($0, /^(struct|class|enum class|enum|union) [A-Za-z_][A-Za-z0-9_]*/)) {
        name = substr($0, 1, RLENGTH)
    } else if (unnamed && match($0, /^using [A-Za-z_][A-Za-z0-9_]* =/)) {
        name = substr($0, 1, RLENGTH)
    } else if (unnamed && match($0, /^[A-Za-z][^(=;]*[ *&][A-Za-z_][A-Za-z0-9_]*\(/)) {
        name = substr($0, 1, RLENGTH)
    }
    if (name != "") {
        sub(/[ =\{\[;\(]+$/, "", name)
        sub(/.*[ *&]/, "", name)
        if (name != "operator" && name != "namespace") print FILENAME "|" name
    }
}
