# Sourced by the scripts that compare two builds' traces.
# trace_difference EXPECTED GOT: where two traces first differ, as one line: the line number, the
# field (the word naming it, for example "energy" or "pos"), and the two values; or the line one
# of them lacks. Prints nothing when they are the same.
trace_difference() {
    awk -v got_file="$2" '
        function label(words, i,   j) {
            for (j = i; j >= 1; --j) if (words[j] ~ /^[a-z_]+$/) return words[j]
            return "the start"
        }
        {
            line = $0
            if ((getline other < got_file) <= 0) { printf "line %d: the second trace ends before it\n", NR; exit }
            if (line == other) next
            n = split(line, a, " "); m = split(other, b, " ")
            for (i = 1; i <= n || i <= m; ++i) if (a[i] != b[i]) break
            printf "line %d (%s %s), field %s: \"%s\" against \"%s\"\n", NR, a[1], a[2], label(a, i), a[i], b[i]
            found = 1
            exit
        }
        END {
            if (!found && (getline other < got_file) > 0) printf "line %d: the first trace ends before it\n", NR + 1
        }' "$1"
}
