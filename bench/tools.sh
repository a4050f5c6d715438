# Sourced by the benchmark scripts: the built programs they run, or a clear stop.
cli="$build/src/cli/dotshift-cli"
gen="$build/bench/gen_program"
for tool in "$cli" "$gen"; do
  [ -x "$tool" ] || { echo "missing $tool: build first (cmake --build --preset release)" >&2; exit 1; }
done
