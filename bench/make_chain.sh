#!/usr/bin/env bash
# Makes a chain of nested folders holding files, for the benchmark of what stayed: <folders> folders named
# "d", each inside the one before, below <dir>, with <files> empty files spread evenly over them (none in
# <dir> itself). A one-letter name keeps the deepest path within what Linux opens by path.
#   make_chain.sh <dir> <folders> <files>
# Made with perl's plain chdir: bash's cd walks the whole path again at every level.
set -euo pipefail
dir=$1 folders=$2 files=$3
[ "$folders" -ge 1 ] || { echo "make_chain: at least one folder" >&2; exit 2; }
rm -rf "$dir"
mkdir -p "$dir"
cd "$dir"
perl -e '
    my ($n, $files) = @ARGV;
    my $per = int(($files + $n - 1) / $n);
    my $k = 0;
    for my $i (1 .. $n) {
        mkdir "d" or die "mkdir: $!";
        chdir "d" or die "chdir: $!";
        for (1 .. $per) {
            last if $k >= $files;
            open(my $f, ">", sprintf("f%07d", $k++)) or die "open: $!";
            close $f;
        }
    }' "$folders" "$files"
