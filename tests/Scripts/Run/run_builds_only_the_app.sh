#!/usr/bin/env bash
# scripts/run builds the application and what it needs at run time, not the
# tests and benchmarks: run with cmake and dpkg-query stood in for (they write
# down what they were asked), then the targets it asked for are looked up in
# this build's own graph.
#   run_builds_only_the_app.sh SOURCE-ROOT BUILD-DIR
set -uo pipefail
root=${1:?usage: run_builds_only_the_app.sh SOURCE-ROOT BUILD-DIR}
build=${2:?usage: run_builds_only_the_app.sh SOURCE-ROOT BUILD-DIR}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

mkdir -p "$tmp/bin" "$tmp/build/App"
cat >"$tmp/bin/cmake" <<'SHIM'
#!/usr/bin/env bash
printf '%s\n' "$*" >>"$LOG"
SHIM
cat >"$tmp/bin/dpkg-query" <<'SHIM'
#!/usr/bin/env bash
printf 'install ok installed'
SHIM
cat >"$tmp/build/App/lumaret" <<'SHIM'
#!/usr/bin/env bash
echo "started $*"
SHIM
chmod +x "$tmp/bin/cmake" "$tmp/bin/dpkg-query" "$tmp/build/App/lumaret"

output=$(LOG="$tmp/cmake.log" PATH="$tmp/bin:$PATH" BUILD_DIR="$tmp/build" "$root/scripts/run" --version) ||
    fail "scripts/run failed: $output"
[ "$output" = "started --version" ] || fail "scripts/run did not start the program: $output"
build_line=$(grep -- '--build' "$tmp/cmake.log") || fail "scripts/run built nothing"
echo "scripts/run: cmake $build_line"
[[ $build_line == *" --target "* ]] || fail "scripts/run builds everything"
read -r -a targets <<<"${build_line#* --target }"
for needed in lumaret lumaret-shortcuts lumaret-fetch lumaret-multitouch; do
    [[ " ${targets[*]} " == *" $needed "* ]] || fail "scripts/run does not build $needed"
done

# In this build: the targets exist, and nothing they need is a test or a benchmark.
inputs=$(ninja -C "$build" -t inputs "${targets[@]}") || fail "unknown targets: ${targets[*]}"
extra=$(grep -E '^(tests|bench)/' <<<"$inputs" | head -n 5)
[ -z "$extra" ] || fail "scripts/run builds tests or benchmarks: $extra"
echo "ok: scripts/run builds ${targets[*]} ($(wc -l <<<"$inputs") inputs)"
