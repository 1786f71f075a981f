# Helpers for the bench/*.bench scripts (sourced by bench/run; see there for the variables).

# fixture NAME FILES FOLDERS BYTES: builds (once) the tree $BENCH_CACHE/NAME and prints its path.
fixture() {
  local out="$BENCH_CACHE/$1"
  echo "fixture $1: $2 files, $3 folders, $4 bytes" >&2
  "$bench_dir/make_tree" "$out" --files "$2" --folders "$3" --bytes "$4" >&2
  echo "$out"
}

# warm PATH: reads every file once so that the timed runs see a warm page cache.
warm() {
  find "$1" -type f -print0 | xargs -0 cat >/dev/null
}

# hf JSON ARGS...: hyperfine with the run count, exporting its results to JSON.
hf() {
  local json=$1; shift
  hyperfine --style basic --warmup 1 --runs "$BENCH_RUNS" --export-json "$json" "$@"
}

# hf_mean JSON INDEX: the mean time in seconds of the INDEXth command (from 0).
hf_mean() {
  python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["results"][int(sys.argv[2])]["mean"])' "$1" "$2"
}

# hf_cpu JSON INDEX: the mean processor time (user + system) in seconds of the INDEXth command.
# On a machine that other work shares, wall times stretch with the load while processor times
# do not: a script reports both.
hf_cpu() {
  python3 -c 'import json,sys; r=json.load(open(sys.argv[1]))["results"][int(sys.argv[2])]; print(r["user"] + r["system"])' "$1" "$2"
}

# ratio A B: A / B with two decimals.
ratio() {
  python3 -c 'import sys; print("%.2f" % (float(sys.argv[1]) / float(sys.argv[2])))' "$1" "$2"
}

# within RATIO LIMIT: prints "ok" or "OVER" (RATIO <= LIMIT).
within() {
  python3 -c 'import sys; print("ok" if float(sys.argv[1]) <= float(sys.argv[2]) else "OVER")' "$1" "$2"
}

# peak_kb COMMAND...: runs the command once and prints its peak resident memory in KiB.
peak_kb() {
  /usr/bin/time -v "$@" 2>&1 >/dev/null | sed -n 's/.*Maximum resident set size (kbytes): //p'
}

# report LINE: a line for the summary printed at the end of bench/run.
report() {
  echo "$BENCH_NAME: $*" | tee -a "$BENCH_WORK/summary"
}
