#!/usr/bin/env python3
"""The Kubernetes indexed job runs keldoc-tool batch as the Slurm script does: one shard per
completion index, N shards for N completions, each task's report a file of its own."""
import sys

import yaml

with open(sys.argv[1], encoding="utf-8") as f:
    job = yaml.safe_load(f)

problems = []
spec = job["spec"]
if job["kind"] != "Job" or spec.get("completionMode") != "Indexed":
    problems.append("not an indexed Job")
container = spec["template"]["spec"]["containers"][0]
command = container["command"] + container["args"]
if command[:2] != ["keldoc-tool", "batch"]:
    problems.append(f"runs {command[:2]}, not keldoc-tool batch")
shard = command[command.index("--shard") + 1] if "--shard" in command else ""
if shard != f"env/{spec['completions']}":
    problems.append(f"--shard {shard!r} does not name {spec['completions']} completions")
report = command[command.index("--report") + 1] if "--report" in command else ""
if "$(JOB_COMPLETION_INDEX)" not in report:
    problems.append(f"the tasks share the report {report!r}")
if not any(e.get("name") == "JOB_COMPLETION_INDEX" for e in container.get("env", [])):
    problems.append("JOB_COMPLETION_INDEX is not in the container's environment")
if spec["template"]["spec"].get("restartPolicy") not in ("Never", "OnFailure"):
    problems.append("a Job's pods must not restart Always")

for problem in problems:
    print(f"FAIL: {problem}", file=sys.stderr)
sys.exit(1 if problems else 0)
