#!/usr/bin/env python3
"""The Kubernetes indexed job runs keldoc-tool batch as the Slurm script does: one shard per
completion index, N shards for N completions, each task's report a file of its own."""
import sys

import yaml


def field(node, key):
    """The first value named `key` in the manifest, looked for depth first."""
    if isinstance(node, dict):
        if key in node:
            return node[key]
        children = node.values()
    elif isinstance(node, list):
        children = node
    else:
        return None
    for child in children:
        found = field(child, key)
        if found is not None:
            return found
    return None


with open(sys.argv[1], encoding="utf-8") as f:
    job = yaml.safe_load(f)

problems = []
completions = field(job, "completions")
if job["kind"] != "Job" or field(job, "completionMode") != "Indexed":
    problems.append("not an indexed Job")
container = field(job, "containers")[0]
command = container["command"] + container["args"]
if command[:2] != ["keldoc-tool", "batch"]:
    problems.append(f"runs {command[:2]}, not keldoc-tool batch")
shard = command[command.index("--shard") + 1] if "--shard" in command else ""
if shard != f"env/{completions}":
    problems.append(f"--shard {shard!r} does not name {completions} completions")
report = command[command.index("--report") + 1] if "--report" in command else ""
if "$(JOB_COMPLETION_INDEX)" not in report:
    problems.append(f"the tasks share the report {report!r}")
if not any(e.get("name") == "JOB_COMPLETION_INDEX" for e in container.get("env", [])):
    problems.append("JOB_COMPLETION_INDEX is not in the container's environment")
if field(job, "restartPolicy") not in ("Never", "OnFailure"):
    problems.append("a Job's pods must not restart Always")

for problem in problems:
    print(f"FAIL: {problem}", file=sys.stderr)
sys.exit(1 if problems else 0)
