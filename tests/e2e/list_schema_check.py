#!/usr/bin/env python3
"""Validates 'vesmar list --json' against docs/list-schema.json for every
sample archive, with and without --virtual, and checks that the JSON holds
the rows the other forms show: the names of 'list -1', the table's row count
and totals line, and totals that add up.

    list_schema_check.py VESMAR SCHEMA SAMPLES_DIR
Exits 77 (skipped) when the jsonschema module is missing."""
import json
import pathlib
import re
import subprocess
import sys

try:
    import jsonschema
except ImportError:
    print("python3-jsonschema is not installed (scripts/install-deps.sh installs it)")
    sys.exit(77)

vesmar, schema_path, samples = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3])
schema = json.loads(pathlib.Path(schema_path).read_text(encoding="utf-8"))
jsonschema.Draft202012Validator.check_schema(schema)
validator = jsonschema.Draft202012Validator(schema)
failures = []


def run(*args):
    result = subprocess.run([vesmar, "list", *args], capture_output=True)
    if result.returncode != 0:
        failures.append(f"list {' '.join(args)}: exit {result.returncode}: {result.stderr!r}")
    return result.stdout.decode("utf-8")


archives = sorted(samples.rglob("*.pak"))
if not archives:
    print(f"no sample archives under {samples}")
    sys.exit(1)
for archive in archives:
    for extra in ([], ["--virtual"]):
        what = f"{archive.relative_to(samples)} {' '.join(extra)}".strip()
        listing = json.loads(run("--json", *extra, str(archive)))
        for error in validator.iter_errors(listing):
            failures.append(f"{what}: {'/'.join(map(str, error.absolute_path))}: {error.message}")
        entries = listing["entries"]
        totals = listing["totals"]
        names = run("-1", *extra, str(archive)).splitlines()
        if names != [e["name"] for e in entries]:
            failures.append(f"{what}: list -1 gives {names}, the JSON {[e['name'] for e in entries]}")
        table = run(*extra, str(archive)).splitlines()
        # A header, one line per row, the totals line, and the title's line when recognised.
        rows = len(table) - 2 - (listing["title"] is not None)
        if rows != len(entries):
            failures.append(f"{what}: the table has {rows} rows, the JSON {len(entries)}")
        stored = sum(1 for e in entries if not e["virtual"])
        if (totals["entries"], totals["virtualPictures"]) != (stored, len(entries) - stored):
            failures.append(f"{what}: totals {totals} do not count the rows")
        if not extra and stored != len(entries):
            failures.append(f"{what}: virtual pictures listed without --virtual")
        if totals["bytes"] != sum(e["size"] or 0 for e in entries) or totals[
                "storedBytes"] != sum(e["storedSize"] or 0 for e in entries):
            failures.append(f"{what}: totals {totals} are not the sums of the rows")
        counted = re.search(r"(\d+) entr(y|ies)(, (\d+) virtual pictures?)?$", table[-2 if listing["title"] else -1])
        if not counted or int(counted.group(1)) != stored or int(counted.group(4) or 0) != len(entries) - stored:
            failures.append(f"{what}: the totals line {table[-2:]!r} does not match the JSON")
for failure in failures[:40]:
    print(failure)
print(f"{len(archives)} archives, {len(failures)} failures")
sys.exit(1 if failures else 0)
