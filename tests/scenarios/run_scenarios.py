#!/usr/bin/python3
"""Runs the scenarios (scenario_*.py beside this file), each under its own X
server with a fresh settings folder, and reports each one; exits non-zero
when any fails.

    run_scenarios.py --program build/test/program/kestrawind [--scratch DIR] [-j N|auto] [--keep] [NAME ...]

A scenario's scratch folder (settings, documents, screenshots, the program's
output) is kept when it fails, or always with --keep.
"""

import argparse
import concurrent.futures
import importlib
import os
import shutil
import sys
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
TOOLS = {"Xvfb": "xvfb", "xauth": "xauth", "xdotool": "xdotool", "import": "imagemagick",
         "xprop": "x11-utils", "xmllint": "libxml2-utils", "openbox": "openbox"}


def missing_tools():
    missing = [f"{tool} (Debian package {package})" for tool, package in TOOLS.items()
               if shutil.which(tool, path="/usr/bin:/bin") is None]
    try:
        import PIL  # noqa: F401
    except ImportError:
        missing.append(f"Pillow for {sys.executable} (Debian package python3-pil)")
    return missing


def jobs_count(text):
    # Two for each core, as a scenario mostly waits; at most eight, as each
    # holds a sanitized program and an X server in memory.
    if text == "auto":
        return min(8, 2 * len(os.sched_getaffinity(0)))
    return int(text)


def discover(names):
    found = sorted(f[len("scenario_"):-3] for f in os.listdir(HERE)
                   if f.startswith("scenario_") and f.endswith(".py"))
    unknown = [n for n in names if n not in found]
    if unknown:
        sys.exit(f"unknown scenario(s): {', '.join(unknown)}; there are: {', '.join(found)}")
    return names or found


def load(name):
    # The scenarios and their library lie beside this file.
    if HERE not in sys.path:
        sys.path.insert(0, HERE)
    return importlib.import_module(f"scenario_{name}")


def run_one(name, program, scratch_root, keep):
    import kwscenario
    scratch = os.path.join(scratch_root, name)
    started = time.monotonic()
    failure = None
    try:
        module = load(name)
        # A scenario may ask for another screen size (SCREEN = (w, h)) or for a
        # window manager (WINDOW_MANAGER = True) at module level.
        with kwscenario.Session(name, program, scratch, screen=getattr(module, "SCREEN", kwscenario.SCREEN),
                                window_manager=getattr(module, "WINDOW_MANAGER", False)) as session:
            module.run(session)
    except kwscenario.Failure as error:
        failure = (f"FAIL scenario '{name}' at step '{error.step or 'set-up'}': {error.message}\n"
                   f"  screenshot: {error.screenshot}\n  scratch folder: {scratch}")
    except Exception:
        failure = f"FAIL scenario '{name}': error in the scenario itself\n{traceback.format_exc()}"
    elapsed = time.monotonic() - started
    if failure is None and not keep:
        shutil.rmtree(scratch, ignore_errors=True)
    return name, failure, elapsed


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True, help="the program binary (the test tree's)")
    parser.add_argument("--scratch", default=os.path.join(os.getcwd(), "scenario-scratch"),
                        help="folder for the scenarios' scratch folders")
    parser.add_argument("-j", "--jobs", type=jobs_count, default=1,
                        help="scenarios run at once; auto: two for each core this process may use, "
                             "at most eight")
    parser.add_argument("--keep", action="store_true", help="keep the scratch folders of passing scenarios")
    parser.add_argument("names", nargs="*", help="scenarios to run (default: all)")
    args = parser.parse_args()

    missing = missing_tools()
    if missing:
        print("scenarios: missing " + "; ".join(missing) + ". scripts/setup installs them.", file=sys.stderr)
        return 1
    if not os.access(args.program, os.X_OK):
        print(f"scenarios: no program at {args.program}", file=sys.stderr)
        return 1
    sys.path.insert(0, HERE)
    names = discover(args.names)
    os.makedirs(args.scratch, exist_ok=True)

    started = time.monotonic()
    failures = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        jobs = [pool.submit(run_one, n, args.program, os.path.abspath(args.scratch), args.keep) for n in names]
        for job in concurrent.futures.as_completed(jobs):
            name, failure, elapsed = job.result()
            print(f"{'ok  ' if failure is None else 'FAIL'} {name} ({elapsed:.1f} s)", flush=True)
            if failure:
                failures.append(failure)
    for failure in failures:
        print("\n" + failure, flush=True)
    print(f"\n{len(names) - len(failures)} of {len(names)} scenarios passed in {time.monotonic() - started:.1f} s")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
