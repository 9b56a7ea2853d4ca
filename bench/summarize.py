#!/usr/bin/env python3
"""Min / median / max of each figure over several `rf-bench --json` runs, as a
Markdown table: summarize.py run1.json run2.json run3.json"""
import json
import statistics
import sys


def main(paths):
    runs = [json.load(open(p)) for p in paths]
    order, values, meta = [], {}, {}
    for run in runs:
        for f in run["figures"]:
            name = f["name"]
            if name not in values:
                order.append(name)
                values[name] = []
                meta[name] = f
            values[name].append(f)
    print(f"{len(runs)} runs; machine: {runs[0]['machine']}")
    for i, run in enumerate(runs, 1):
        print(f"- run {i}: load {run['load_before']} before, {run['load_after']} after")
    print()
    print("| figure | unit | min | median | max | target | met in |")
    print("|---|---|---|---|---|---|---|")
    for name in order:
        vs = [f["value"] for f in values[name] if f.get("value") is not None]
        if not vs:
            continue
        f = meta[name]
        target = f"{f['goal']} {f['target']:g}" if "goal" in f else ""
        met = f"{sum(1 for x in values[name] if x.get('met'))}/{len(values[name])}" if "goal" in f else ""
        # A figure left out of a run (below its noise, a yardstick that gave
        # nothing) must not pass for one taken in every run.
        shown = name if len(values[name]) == len(runs) else f"{name} (in {len(values[name])} of {len(runs)} runs)"
        print(f"| {shown} | {f['unit']} | {min(vs):.4g} | {statistics.median(vs):.4g} | {max(vs):.4g} | {target} | {met} |")


if __name__ == "__main__":
    main(sys.argv[1:])
