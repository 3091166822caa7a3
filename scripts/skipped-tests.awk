# Prints each skipped test with the reason it gave, one line each.
#   awk -v label=LABEL -f skipped-tests.awk CTEST_OUTPUT LAST_TEST_LOG
# CTEST_OUTPUT is what ctest printed: its closing list "The following tests
# did not run" names the skipped tests. LAST_TEST_LOG (the build's
# Testing/Temporary/LastTest.log) holds every test's output, where the reason
# is: GoogleTest's "FILE:LINE: Skipped" followed by the message, or a shell
# test's "SKIP: reason" line. LABEL, when not empty, follows each name.

FNR == NR {
    if (/^The following tests did not run:/) in_list = 1
    else if (in_list && /\(Skipped\)$/) {
        name = $0
        sub(/^[ \t]*[0-9]+ - /, "", name)
        sub(/ \(Skipped\)$/, "", name)
        skipped[name] = 1
        order[++count] = name
    }
    next
}

/^[0-9]+\/[0-9]+ Test: / {
    test = $0
    sub(/^[0-9]+\/[0-9]+ Test: /, "", test)
    in_output = 0
    next
}
/^Output:$/ { in_output = 1; in_message = 0; next }
/^<end of output>$/ { in_output = 0; in_message = 0; next }
in_output && (test in skipped) {
    if (/^SKIP: /) {
        add(test, substr($0, 7))
    } else if (/: Skipped$/) {
        in_message = 1
    } else if (in_message) {
        if ($0 == "" || /^\[/) in_message = 0
        else add(test, $0)
    }
}

function add(name, text,    joined) {
    joined = (name in reason) ? reason[name] "; " text : text
    reason[name] = joined
}

END {
    for (i = 1; i <= count; i++) {
        name = order[i]
        printf "  %s%s: %s\n", name, (label == "" ? "" : " (" label ")"),
            (name in reason) ? reason[name] : "no reason printed"
    }
}
