#!/bin/sh
# scripts/build configures the build folder the same way wherever it runs (a newcomer's shell, CI), so
# scripts/run and scripts/test-all share one build folder without rebuilding it for each other. CMake is
# replaced by a stub that records how it was called. Usage: one_build_configuration_test.sh SOURCE_DIR
set -eu
source_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/bin"
cat >"$scratch/bin/cmake" <<'STUB'
#!/bin/sh
echo "$*" >>"$CMAKE_CALLS"
STUB
chmod +x "$scratch/bin/cmake"

record() {
    name=$1
    shift
    CMAKE_CALLS="$scratch/$name" PATH="$scratch/bin:$PATH" env "$@" "$source_dir/scripts/build" build >/dev/null
}
record shell -u CI
record ci CI=true
record other-ci CI=1

for name in ci other-ci; do
    if ! cmp -s "$scratch/shell" "$scratch/$name"; then
        echo "scripts/build configures differently under $name:"
        diff "$scratch/shell" "$scratch/$name" || true
        exit 1
    fi
done
grep -q -- "-S . -B build" "$scratch/shell" || { echo "no configure step recorded"; exit 1; }
