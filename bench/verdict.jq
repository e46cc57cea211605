# The verdict of the benchmarks (build/bench/bench/verdict runs it on the
# figures): one row a pair, its ratio (wattcost's figure over the
# reference's) as min, median and max beside the target. The ratio is taken
# in each round of hyperfine (both programs timed one after the other) and
# each run of the memory script; of the micro-benchmarks, whose repetitions
# Google Benchmark interleaves at random, the k-th fastest repetition of one
# is set against the k-th fastest of the other. A timed row is judged by its
# median ratio's 95% confidence interval, which needs no assumption about
# how times spread: the k-th lowest and k-th highest ratio, k the largest
# rank below which fewer than 2.5% of the rounds fall by chance (binomially:
# the 2nd and 9th of 10 rounds, the 6th and 15th of 20); one round at the
# machine's other pace then moves neither end. A counted row (memory,
# instructions) is judged by every run. Held when the interval (or every
# run) is within the target; missed when it is all beyond it, on a quiet
# machine; otherwise undecided. A row whose target is
# wattcost's own figure (the instructions of a rejected answer) judges that
# figure, not the ratio. On a busy machine
# (a load average above a quarter of the CPUs, at the start or the end) a
# whole spread beyond its target is undecided too: there the load, not the
# program, may have moved it. Status 1 when a target is missed.

# The ends of the median's 95% confidence interval among the sorted values,
# from the order statistics: the k-th from each end, k the count of ranks
# whose binomial (n, 1/2) probabilities add up to at most 2.5%; with fewer
# than 6 values, the lowest and the highest.
def medianInterval:
  sort as $v | ($v | length) as $n
  | (reduce range(0; $n) as $i ({k: 0, sum: 0, c: 1};
       (.sum + .c / pow(2; $n)) as $sum
       | (if $sum <= 0.025 and .k == $i then .k = $i + 1 else . end)
       | .sum = $sum | .c = .c * ($n - $i) / ($i + 1))).k as $k
  | if $k == 0 then [$v[0], $v[-1]] else [$v[$k - 1], $v[$n - $k]] end;
def median: sort | if length % 2 == 1 then .[length / 2 | floor] else (.[length / 2 - 1] + .[length / 2]) / 2 end;
def fixed($digits):
  (. * pow(10; $digits) | round) as $n
  | ($n / pow(10; $digits) | floor | tostring) as $whole
  | if $digits == 0 then $whole
    else ("0000" + ($n % pow(10; $digits) | tostring))[-$digits:] as $part | "\($whole).\($part)" end;
def figure: if . >= 100 then fixed(0) elif . >= 10 then fixed(1) else fixed(2) end;
def left($n): tostring | if length < $n then . + " " * ($n - length) else . end;
def right($n): tostring | if length < $n then " " * ($n - length) + . else . end;
def load: split(" ")[0] | tonumber;
def thousands: tostring | if length > 3 then (.[:-3] | thousands) + "," + .[-3:] else . end;

# The figures, by file.
reduce inputs as $doc ({micro: [], memory: [], memory_long: [], instructions: [], startup: [], rejections: [], long: []};
  (input_filename | split("/") | last) as $file
  | if $file == "micro.json" then .micro = $doc.benchmarks | .micro_load = $doc.context.load_avg[0]
    elif $file == "memory.json" then .memory += [$doc]
    elif $file == "memory-long.json" then .memory_long += [$doc]
    elif $file == "instructions.json" then .instructions += [$doc]
    elif ($file | startswith("startup-")) then .startup += [$doc.results]
    elif ($file | startswith("rejections-")) then .rejections += [$doc.results]
    elif ($file | startswith("long-")) then .long += [$doc.results]
    else . end)
| . as $figures

# A pair: wattcost's and the reference's figure of each round, repetition or run.
| def rounds($kind; f): [$figures[$kind][] | {ours: (.[] | select(.command == "wattcost") | f),
                                               theirs: (.[] | select(.command == "floor") | f)}];
  def memory($kind; $reference; f):
    [$figures[$kind] | group_by(.run)[]
     | {ours: (.[] | select(.program == "wattcost") | f), theirs: (.[] | select(.program == $reference) | f)}];
  def instructions: [{ours: ($figures.instructions[] | select(.program == "wattcost") | .per_rejection),
                      theirs: ($figures.instructions[] | select(.program == "floor") | .per_rejection)}];
  def micro($ours; $theirs):
    def times($name): [$figures.micro[] | select(.run_type == "iteration" and .run_name == $name)
                       | .cpu_time / .items] | sort;
    [times($ours), times($theirs)] | transpose | map({ours: .[0], theirs: .[1]});

  ($start | load) as $loadStart | ($finish | load) as $loadEnd
  | ([$loadStart, $loadEnd, $figures.micro_load] | max > $cpus / 4) as $busy
  | [
      {name: "start-up to exit, one dialogue", unit: "us", target: 1.05,
       why: "a dialogue run from a script takes hardly longer than the least C program; linking the C++ runtime dynamically would double it",
       pairs: rounds("startup"; .median * 1e6)},
      {name: "CPU time, \($rejections | thousands) rejected answers", unit: "ms", target: 1.03,
       why: "a script that floods the program with bad answers pays little more than the system calls and the reads that the rules ask for",
       pairs: rounds("rejections"; (.user + .system) * 1e3)},
      {name: "instructions per rejected answer (callgrind)", unit: "instr", target: 360, counted: true, own: true,
       why: "the user-space work of a rejection, which no load moves: its target is wattcost's own count, not the ratio",
       pairs: instructions},
      {name: "resident memory, one dialogue", unit: "KiB", target: 1.10, counted: true,
       why: "the program holds little more memory than the least C program making its calls and the number conversions it needs",
       pairs: memory("memory"; "floor-conversions"; .hwm)},
      {name: "  of it anonymous (heap, stack, data)", unit: "KiB", counted: true,
       pairs: memory("memory"; "floor-conversions"; .anon)},
      {name: "  against the floor without conversions", unit: "KiB", counted: true,
       pairs: memory("memory"; "floor"; .hwm)},
      {name: "CPU time, a rejected line of 100 MB", unit: "ms", target: 1.25,
       why: "a pasted flood in one line costs the reads and the text that keeps it, and one copy more: the message that quotes it",
       pairs: rounds("long"; (.user + .system) * 1e3)},
      {name: "peak memory, a rejected line of 100 MB", unit: "KiB", target: 2.00, counted: true,
       why: "the line is held once, and once more in the message that quotes it, which the rules ask for",
       pairs: memory("memory_long"; "floor"; .hwm)},
      {name: "parseFloat / from_chars, rates", unit: "ns", target: 1.00,
       why: "every rate typed takes the program's own exact fast path, kept only while it beats the standard library's",
       pairs: micro("parseFloat/rates"; "from_chars/rates")},
      {name: "parseFloat / from_chars, 17 digits", unit: "ns",
       pairs: micro("parseFloat/digits17"; "from_chars/digits17")},
      {name: "parseFloat / from_chars, 800 digits", unit: "ns",
       pairs: micro("parseFloat/digits800"; "from_chars/digits800")},
      {name: "parseInt / from_chars, whole answers", unit: "ns", pairs: micro("parseInt/wholes"; "from_chars/wholes")},
      {name: "toText / to_chars, doubles", unit: "ns", pairs: micro("toText/doubles"; "to_chars/doubles")},
      {name: "toText / snprintf %.16g, doubles", unit: "ns", pairs: micro("toText/doubles"; "snprintf/doubles")},
      {name: "toText / to_chars, integers", unit: "ns", pairs: micro("toText/integers"; "to_chars/integers")},
      {name: "readLine / fgets, short lines", unit: "ns", pairs: micro("readLine/lines"; "fgets/lines")}
    ]
  | map(if (.pairs | length) == 0 then error("no figures for \(.name)") else . end
        | (.pairs | map(.ours / .theirs)) as $ratios
        | (if .own then .pairs | map(.ours) else $ratios end) as $judged
        | . + {ours: (.pairs | map(.ours) | median), theirs: (.pairs | map(.theirs) | median),
               low: ($ratios | min), mid: ($ratios | median), high: ($ratios | max), count: ($ratios | length)}
        | (if .counted then [($judged | min), ($judged | max)] else $judged | medianInterval end) as $range
        | .interval = $range
        | .verdict = (if .target == null then "-"
                      elif $range[1] <= .target then "held"
                      elif $range[0] > .target and (.counted == true or ($busy | not)) then "MISSED"
                      elif $range[0] > .target then "undecided, busy"
                      else "undecided" end))
  | . as $rows
  | ($rows | map(select(.verdict == "MISSED")) | length) as $missed
  | "load average \($loadStart) at the start, \($loadEnd) at the end, on \($cpus) CPUs"
      + (if $busy then " (busy: no time is called missed)" else "" end),
    "",
    "| pair: wattcost / reference (median figures)          |      wattcost |     reference | n  |    min | median |    max | judged on     | target  | verdict         |",
    "|------------------------------------------------------|---------------|---------------|----|--------|--------|--------|---------------|---------|-----------------|",
    ($rows[] | "| \(.name | left(52)) | \("\(.ours | figure) \(.unit)" | right(13)) | \("\(.theirs | figure) \(.unit)" | right(13)) "
               + "| \(.count | left(2)) | \(.low | fixed(3) | right(6)) | \(.mid | fixed(3) | right(6)) | \(.high | fixed(3) | right(6)) "
               + "| \(if .target == null then "" elif .own then "\(.interval[1] | figure) \(.unit)" else "\(.interval[0] | fixed(3))-\(.interval[1] | fixed(3))" end | left(13)) "
               + "| \(if .own then "<= \(.target)" elif .target then "<= \(.target | fixed(2))" else "" end | left(7)) | \(.verdict | left(15)) |"),
    "",
    "Why these targets:",
    ($rows[] | select(.target) | "- \(.name): \(.why)."),
    "The rows without a target are figures to compare builds by: nanoseconds no user sees, or a part of a row above.",
    "",
    "verdict: \($rows | map(select(.verdict == "held")) | length) held, \($missed) missed, "
      + "\($rows | map(select(.verdict | startswith("undecided"))) | length) undecided; status \(if $missed > 0 then 1 else 0 end)",
    (if $missed > 0 then "" | halt_error(1) else empty end)
