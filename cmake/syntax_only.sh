#!/bin/sh
# The compiler launcher of the header check (cmake/HeaderCheck.cmake): runs
# the compile command it is given (its arguments) with -fsyntax-only, which
# parses and checks the file as compiling it would but generates no code,
# and writes the object file the build expects as an empty file, so that
# the check is not run again until a file it read changes (the compiler
# still writes the list of those).
out=
previous=
for argument in "$@"; do
  [ "$previous" = -o ] && out="$argument"
  previous="$argument"
done
"$@" -fsyntax-only && : > "$out"
