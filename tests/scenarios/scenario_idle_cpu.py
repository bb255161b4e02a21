"""The program at rest takes next to no processor time: left alone, with no
document and then with an A4 page open, its windows repaint only what
changes. The CPU time it uses over a fixed span (from /proc) stays far
below what a window repainting itself at every timer tick costs (most of a
core); the bound is wide, for the sanitizers and a loaded machine."""
import os
import time

from PIL import Image

from kwscenario import require

WINDOW_MANAGER = True
SPAN = 20.0  # seconds measured
SETTLE = 5.0  # after a change, before measuring: first paints, deferred thumbnails
BOUND = 0.10  # of one core
A4_300DPI = (2480, 3508)


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")  # utime + stime


def idle_share(app):
    time.sleep(SETTLE)
    used, started = cpu_seconds(app.pid), time.monotonic()
    time.sleep(SPAN)
    return (cpu_seconds(app.pid) - used) / (time.monotonic() - started)


def run(s):
    Image.new("RGB", A4_300DPI, "white").save(os.path.join(s.docs, "a4.png"), dpi=(300, 300))

    with s.step("idle without a document"):
        app = s.start()
        s.wait_main_window(app)
        share = idle_share(app)
        require(share < BOUND, f"idle without a document the program used {share:.0%} of a core")

    with s.step("idle with an A4 page open"):
        s.quit(app)
        app = s.start("a4.png", label="with a page")
        s.wait_main_window(app)
        s.wait_dump(app, lambda d: any((w.get("title") or "").startswith("a4.png") for w in d.documents()),
                    "the A4 page's window")
        share = idle_share(app)
        s.screenshot("a4 open")
        require(share < BOUND, f"idle with an A4 page open the program used {share:.0%} of a core")
        s.quit(app)
