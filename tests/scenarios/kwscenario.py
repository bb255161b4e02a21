"""Drives the program as a user does: a private X server, real key presses,
clicks and drags through XTEST (xdotool), screenshots (ImageMagick's import)
and pixels read with Pillow. What the windows say is read from window titles
(xprop) and from the widget dump the program writes on SIGUSR1 when
KW_SCENARIO_DUMP names a file (program/ScenarioDump.cpp); every action still goes
through the X server.

Every wait polls for what it expects and gives up only after a generous bound
(the machine may be a loaded two-core runner with the sanitizers on): a bound
is a guard against hangs, never a measurement.
"""

import contextlib
import ctypes
import json
import os
import re
import secrets
import select
import shutil
import signal
import subprocess
import tempfile
import time

from PIL import Image

WAIT = 60.0  # seconds, for any one thing the scenario waits for
PRODUCT = "ケストラウィンドZEL"  # the main window's title and the message boxes' caption
SCREEN = (1280, 1024)
HERE = os.path.dirname(os.path.abspath(__file__))

# What sanitizers write when they find something; any of it fails the scenario.
SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                   "SUMMARY: UndefinedBehaviorSanitizer", "WARNING: ThreadSanitizer")


def _end_with_parent():
    """In a child before exec: a runner killed from outside (a test's time
    limit) takes its X server and programs with it."""
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


class Failure(Exception):
    """A check of the scenario failed; the runner prints it with the step and screenshot."""

    def __init__(self, message, step=None, screenshot=None):
        super().__init__(message)
        self.message = message
        self.step = step
        self.screenshot = screenshot


def require(condition, message):
    if not condition:
        raise Failure(message)


# --- The widget dump -------------------------------------------------------

class Node(dict):
    """One widget of the dump: class, x, y, w, h, text, title, items, children."""

    @property
    def cls(self):
        return self["class"]

    @property
    def rect(self):
        return (self["x"], self["y"], self["w"], self["h"])

    @property
    def center(self):
        return (self["x"] + self["w"] // 2, self["y"] + self["h"] // 2)

    @property
    def children(self):
        return [Node(c) for c in self.get("children", [])]

    def items(self, shown_only=True):
        """A menu's or menu bar's entries, as Node (rect, text, separator, shortcut, enabled ...)."""
        return [Node(i) for i in self.get("items", []) if i["visible"] or not shown_only]

    def walk(self):
        yield self
        for child in self.children:
            yield from child.walk()

    def find_all(self, cls=None, text=None, title=None, name=None):
        def fits(n):
            return ((cls is None or n.cls == cls) and (text is None or n.get("text") == text)
                    and (title is None or n.get("title") == title) and (name is None or n.get("name") == name))
        return [n for n in self.walk() if fits(n)]

    def find(self, **what):
        found = self.find_all(**what)
        return found[0] if found else None

    def texts(self, cls="QLabel"):
        return [n.get("text", "") for n in self.find_all(cls=cls)]


class Dump:
    """The visible top-level windows of one program at one moment."""

    def __init__(self, data):
        self.windows = [Node(w) for w in data["windows"]]
        self.modal = data.get("modal", 0)  # X id of the window a modal loop runs for, or 0
        self.popup = data.get("popup", False)  # a menu is open and has the keyboard

    def window(self, xid):
        return next((w for w in self.windows if w.get("window") == xid), None)

    def modal_window(self, title):
        """The window a modal loop runs for, when it has that title."""
        dialog = self.window(self.modal) if self.modal else None
        return dialog if dialog is not None and dialog.get("title") == title else None

    def of_class(self, cls):
        return [w for w in self.windows if w.cls == cls]

    def main_window(self):
        for w in self.windows:
            # A maximised document window names itself in the title: "<product> - [<document>]".
            title = w.get("title") or ""
            if (w.cls == "QMainWindow" and (title == PRODUCT or title.startswith(PRODUCT + " - ["))
                    and w.find(cls="QMenuBar")):
                return w
        return None

    def documents(self):
        """The document windows inside the main window, each a QMdiSubWindow node."""
        main = self.main_window()
        return main.find_all(cls="QMdiSubWindow") if main else []

    def active_document(self):
        return next((d for d in self.documents() if d.get("active")), None)

    def menus(self):
        """The menus that are open now."""
        return self.of_class("QMenu")

    def message_boxes(self):
        return self.of_class("QMessageBox")

    def file_dialogs(self):
        return [w for w in self.windows if w.cls == "QFileDialog" or w.cls.endswith("FileDialog")
                or w.find(cls="QFileDialog") is not None]


def describe_windows(dump):
    """What a dump shows, for a message telling what came instead of the expected."""
    return (f"the windows shown are {[(w.cls, w.get('title')) for w in dump.windows]}, "
            f"the documents {[d.get('title') for d in dump.documents()]}")


def message_text(box):
    """The text of a message box as the user reads it."""
    label = box.find(name="qt_msgbox_label")
    return label.get("text", "") if label else "\n".join(t for t in box.texts() if t)


def document_status(document):
    """The panel texts of a document window's status line, left to right."""
    bar = document.find(cls="QStatusBar")
    labels = sorted(bar.find_all(cls="QLabel"), key=lambda n: n["x"]) if bar else []
    return [n.get("text", "") for n in labels]


def zoom_percent(program):
    """The zoom the active document's status line shows, or None."""
    document = program.dump().active_document()
    for text in document_status(document) if document else []:
        found = re.match(r"\s*(\d+)%", text)
        if found:
            return int(found.group(1))
    return None


# --- Images ----------------------------------------------------------------

def luminance(rgb):
    r, g, b = rgb[:3]
    return (299 * r + 587 * g + 114 * b) // 1000


def is_dark(rgb):
    return luminance(rgb) < 96


def is_light(rgb):
    return luminance(rgb) > 170


def polyline(points, spacing=2.0):
    """Points every `spacing` pixels along a polyline, ends included."""
    out = [points[0]]
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        length = max(abs(x1 - x0), abs(y1 - y0), 1)
        n = max(1, int(length / spacing))
        out += [(x0 + (x1 - x0) * k / n, y0 + (y1 - y0) * k / n) for k in range(1, n + 1)]
    return [(round(x), round(y)) for x, y in out]


def distance_to_polyline(x, y, points):
    best = float("inf")
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        dx, dy = x1 - x0, y1 - y0
        t = 0.0 if dx == dy == 0 else max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        px, py = x0 + t * dx, y0 + t * dy
        best = min(best, ((x - px) ** 2 + (y - py) ** 2) ** 0.5)
    return best


def grid_lines(screen, origin, size):
    """The document columns and rows on which the view draws its grid, read
    from a blank band (rows and columns 1 to 5) along the document's top and
    left edges: a pixel of that band that is coloured lies on a grid line
    across it. Blank is white or, on a transparent document, the neutral
    greys of the checkerboard; the grid's colour is never neutral."""
    ox, oy = origin

    def on_line(x, y):
        r, g, b = screen.getpixel((x, y))
        return not r == g == b
    cols = {x for x in range(size[0]) if sum(on_line(ox + x, oy + r) for r in range(1, 6)) >= 3}
    rows = {y for y in range(size[1]) if sum(on_line(ox + c, oy + y) for c in range(1, 6)) >= 3}
    return cols, rows


def differing_pixels(a, b):
    """The points where two images of one size differ."""
    return [(x, y) for y in range(a.height) for x in range(a.width) if a.getpixel((x, y)) != b.getpixel((x, y))]


def shown_differences(screen, origin, picture, cols, rows):
    """Pixels of the picture that the screen shows otherwise, off the grid lines."""
    ox, oy = origin
    picture = picture.convert("RGB")
    return [(x, y, picture.getpixel((x, y)), screen.getpixel((ox + x, oy + y)))
            for y in range(picture.height) if y not in rows
            for x in range(picture.width) if x not in cols
            if picture.getpixel((x, y)) != screen.getpixel((ox + x, oy + y))]



def save_as_and_reopen(s, program, name):
    """Two steps: the active document saved as `name` (in the documents
    folder) through File > 名前を付けて保存 and its file dialog, asking and
    reporting nothing; then closed and opened again through File > 開く."""
    path = os.path.join(s.docs, name)
    with s.step(f"save as {name} through the file dialog"):
        s.choose(program, "ファイル(&F)", "名前を付けて保存(&A)...")
        s.file_dialog_enter(program, name)
        s.wait_file(path)
        s.wait_document(program, f"{name} - {path} ( 100% )")
        require(not program.dump().message_boxes(), f"saving {name} asked or reported something")
    with s.step(f"close it and open {name} through File > 開く"):
        s.close_document(program, program.dump().active_document())
        s.wait_dump(program, lambda d: not d.documents(), "the document window to close")
        s.choose(program, "ファイル(&F)", "開く(&O)...")
        s.file_dialog_enter(program, name)
        s.wait_dump(program, lambda d: d.active_document(), "the reopened document window")


# --- The session -----------------------------------------------------------

class Program:
    """One start of the program, with its own dump file and captured output."""

    def __init__(self, session, args, label):
        self.session = session
        self.label = label
        self.dump_path = os.path.join(session.scratch, f"dump-{label}.json")
        self.stdout_path = os.path.join(session.scratch, f"{label}.stdout")
        self.stderr_path = os.path.join(session.scratch, f"{label}.stderr")
        env = dict(session.env, KW_SCENARIO_DUMP=self.dump_path)
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            self.proc = subprocess.Popen([session.program, *args], env=env, cwd=session.docs,
                                         stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                         preexec_fn=_end_with_parent)
        self.pid = self.proc.pid
        self.checked = False
        self.dump_ready = False

    def running(self):
        return self.proc.poll() is None

    def stderr(self):
        with open(self.stderr_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def listening(self):
        """Whether the program catches SIGUSR1 yet (Linux: the caught-signal mask in /proc)."""
        if self.dump_ready:
            return True
        try:
            with open(f"/proc/{self.pid}/status") as f:
                caught = next(int(l.split()[1], 16) for l in f if l.startswith("SigCgt:"))
        except (OSError, StopIteration):
            return False
        self.dump_ready = bool(caught & (1 << (signal.SIGUSR1 - 1)))
        return self.dump_ready

    def dump(self):
        """What the program shows now; waits for the program to write it."""
        with contextlib.suppress(FileNotFoundError):
            os.remove(self.dump_path)
        require(self.running(), f"{self.label} ended (exit code {self.proc.returncode}) instead of answering")
        deadline = time.monotonic() + WAIT
        while not self.listening():  # a signal before the handler is there would end the program
            require(self.running(), f"{self.label} ended (exit code {self.proc.returncode}) during its start")
            require(time.monotonic() < deadline, f"{self.label} did not install its window dump within {WAIT:.0f} s")
            time.sleep(0.05)
        os.kill(self.pid, signal.SIGUSR1)
        while not os.path.exists(self.dump_path):
            require(self.running(), f"{self.label} ended (exit code {self.proc.returncode}) instead of answering")
            require(time.monotonic() < deadline, f"{self.label} did not write its window dump within {WAIT:.0f} s "
                    "(its event loop is blocked)")
            time.sleep(0.05)
        with open(self.dump_path, encoding="utf-8") as f:
            return Dump(json.load(f))

    def wait_exit(self, timeout=WAIT):
        try:
            self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"{self.label} did not end within {timeout:.0f} s") from None
        self.check_exit()
        return self.proc.returncode

    def check_exit(self):
        """A program that ended: exit code 0 and no sanitizer report."""
        self.checked = True
        text = self.stderr()
        lines = [l for l in text.splitlines() if any(m in l for m in SANITIZER_MARKS)]
        if lines:
            raise Failure(f"{self.label}: sanitizer report on its stderr ({self.stderr_path}):\n    "
                          + "\n    ".join(lines[:6]))
        require(self.proc.returncode == 0,
                f"{self.label} ended with exit code {self.proc.returncode} (stderr: {self.stderr_path})")

    def stop(self):
        """Ends the process by its id: asked first, then forced."""
        if not self.running():
            return
        self.proc.send_signal(signal.SIGTERM)
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


class Session:
    """One scenario: its scratch folder, its X server and the programs it started."""

    def __init__(self, name, program, scratch, screen=SCREEN, window_manager=False):
        self.name = name
        self.screen_size = tuple(screen)
        self.window_manager = window_manager
        self.wm = None
        self.program = os.path.abspath(program)
        self.scratch = os.path.abspath(scratch)
        self.docs = os.path.join(self.scratch, "docs")
        self.config_folder = os.path.join(self.scratch, "config", "KestrawindZEL")
        self.step_name = "start"
        self.step_count = 0
        self.shot_count = 0
        self.programs = []
        self.xvfb = None
        self.runtime = None
        self.env = {}

    # -- Set-up and tear-down --

    def __enter__(self):
        shutil.rmtree(self.scratch, ignore_errors=True)
        for sub in ("home", "config", "cache", "data", "docs", "shots"):
            os.makedirs(os.path.join(self.scratch, sub))
        # The single-instance socket lives here; a socket path must stay short,
        # so this one private folder sits under the system's temporary folder.
        self.runtime = tempfile.mkdtemp(prefix="kwsc-")
        try:
            self._start_x()
            if self.window_manager:
                self._start_window_manager()
        except BaseException:
            self.__exit__(None, None, None)  # __exit__ does not run when __enter__ fails
            raise
        self.env = {
            "PATH": "/usr/bin:/bin",
            "LANG": "C.UTF-8",
            "DISPLAY": self.display,
            "XAUTHORITY": self.xauthority,
            "HOME": os.path.join(self.scratch, "home"),
            "XDG_CONFIG_HOME": os.path.join(self.scratch, "config"),
            "XDG_CACHE_HOME": os.path.join(self.scratch, "cache"),
            "XDG_DATA_HOME": os.path.join(self.scratch, "data"),
            "XDG_RUNTIME_DIR": self.runtime,
            "QT_QPA_PLATFORM": "xcb",
            "ASAN_OPTIONS": "detect_leaks=1:strict_init_order=1:check_initialization_order=1",
            "UBSAN_OPTIONS": "print_stacktrace=1:halt_on_error=1",
            "LSAN_OPTIONS": "suppressions=" + os.path.join(HERE, "lsan.supp"),
        }
        return self

    def __exit__(self, kind, value, traceback):
        try:
            for p in self.programs:
                if p.running():
                    p.stop()
                elif not p.checked and kind is None:
                    p.check_exit()  # a program that ended unchecked must have ended cleanly
        finally:
            if self.wm is not None:
                self.wm.terminate()
                try:
                    self.wm.wait(10)
                except subprocess.TimeoutExpired:
                    self.wm.kill()
                    self.wm.wait()
            if self.xvfb is not None:
                self.xvfb.terminate()
                try:
                    self.xvfb.wait(10)
                except subprocess.TimeoutExpired:
                    self.xvfb.kill()
                    self.xvfb.wait()
            shutil.rmtree(self.runtime, ignore_errors=True)
        return False

    def _start_x(self):
        cookie = secrets.token_hex(16)
        server_auth = os.path.join(self.scratch, "xauth-server")
        self.xauthority = os.path.join(self.scratch, "xauthority")
        # The server takes every cookie of its file whatever display it names.
        subprocess.run(["xauth", "-q", "-f", server_auth, "add", ":0", ".", cookie], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        read, write = os.pipe()
        # -nolisten unix -nolock: only the abstract socket, so nothing is written
        # to /tmp; a display in use makes the server try the next number.
        with open(os.path.join(self.scratch, "xvfb.log"), "wb") as log:
            self.xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{self.screen_size[0]}x{self.screen_size[1]}x24",
                 "-nolisten", "tcp", "-nolisten", "unix", "-nolock", "-noreset", "-auth", server_auth],
                pass_fds=(write,), stdout=log, stderr=subprocess.STDOUT, preexec_fn=_end_with_parent)
        os.close(write)
        with os.fdopen(read, "rb") as f:  # the number comes once the server accepts clients
            ready, _, _ = select.select([f], [], [], WAIT)
            number = f.readline().strip() if ready else b""
        require(number.isdigit(), f"Xvfb did not start (see {self.scratch}/xvfb.log)")
        self.display = ":" + number.decode()
        subprocess.run(["xauth", "-q", "-f", self.xauthority, "add", self.display, ".", cookie], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def _start_window_manager(self):
        """Openbox over the session's display, with the stock configuration and
        nothing of the user's: frames, stacking, focus on click and placement as
        a desktop gives them. Ready once it names itself on the root window."""
        env = dict(self.env_x(), HOME=os.path.join(self.scratch, "home"),
                   XDG_CONFIG_HOME=os.path.join(self.scratch, "config"))
        with open(os.path.join(self.scratch, "wm.log"), "wb") as log:
            self.wm = subprocess.Popen(["openbox", "--sm-disable", "--config-file", "/etc/xdg/openbox/rc.xml"],
                                       env=env, stdout=log, stderr=subprocess.STDOUT, preexec_fn=_end_with_parent)

        def named():
            out = self.x("xprop", "-root", "-notype", "_NET_SUPPORTING_WM_CHECK", check=False)
            return "window id #" in out and self.wm.poll() is None
        self.wait(named, f"the window manager to start (see {self.scratch}/wm.log)")

    def env_x(self):
        """The environment of a tool run against this session's X server."""
        return {"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "DISPLAY": self.display, "XAUTHORITY": self.xauthority}

    # -- Steps and failures --

    @contextlib.contextmanager
    def step(self, text):
        """A named step; a failure inside it names the step and the screenshot taken there."""
        self.step_count += 1
        self.step_name = text
        try:
            yield
        except Failure as failure:
            if failure.step is None:
                failure.step = text
                failure.screenshot = self._failure_shot()
            raise
        except Exception as error:  # a broken tool or a bug of the scenario: still name the step
            raise Failure(f"{type(error).__name__}: {error}", text, self._failure_shot()) from error

    def _failure_shot(self):
        try:
            return self.screenshot("failed")
        except Exception as error:  # no X server left to ask
            return f"(none: {error})"

    # -- Running tools --

    def x(self, *args, check=True):
        """Runs an X tool against this session's server."""
        result = subprocess.run(list(args), env=self.env_x(), capture_output=True, timeout=WAIT)
        if check and result.returncode != 0:
            raise Failure(f"{args[0]} failed: {result.stderr.decode(errors='replace').strip()}")
        return result.stdout.decode("utf-8", "replace")

    def start(self, *args, label=None):
        """Starts the program with these arguments (relative paths: the docs folder)."""
        label = label or f"program{len(self.programs) + 1}"
        program = Program(self, [str(a) for a in args], label)
        self.programs.append(program)
        return program

    def wait(self, probe, what, timeout=WAIT, interval=0.1, describe=None):
        """Polls probe() until it gives a true value, which it returns; at the
        bound, describe() (if given) tells what was seen instead."""
        deadline = time.monotonic() + timeout
        while True:
            value = probe()
            if value:
                return value
            if time.monotonic() > deadline:
                seen = f"; {describe()}" if describe else ""
                raise Failure(f"timed out after {timeout:.0f} s waiting for {what}{seen}")
            time.sleep(interval)

    def wait_dump(self, program, probe, what, timeout=WAIT, describe=None):
        """Waits until probe(dump) gives a true value; returns it. describe(dump)
        tells, at the bound, what the last dump showed instead."""
        last = []

        def look():
            last[:] = [program.dump()]
            return probe(last[0])
        return self.wait(look, what, timeout, describe=describe and (lambda: describe(last[0])))

    def wait_document(self, program, caption, timeout=WAIT):
        """Waits for a document window with this caption; returns its node."""
        return self.wait_dump(program, lambda d: next((w for w in d.documents() if w.get("title") == caption), None),
                              f"the caption {caption!r}", timeout,
                              describe=lambda d: f"the captions are {[w.get('title') for w in d.documents()]}")

    def wait_file(self, path, what=None, timeout=WAIT):
        return self.wait(lambda: os.path.isfile(path) and os.path.getsize(path) > 0,
                         what or f"the file {path}", timeout)

    # -- Looking --

    def screenshot(self, label="shot", into=None):
        """The whole screen as a user sees it, saved in shots/ (or over the
        earlier shot `into`, while polling); returns the path."""
        if into is None:
            self.shot_count += 1
            slug = re.sub(r"[^A-Za-z0-9]+", "-", f"{self.step_name} {label}").strip("-").lower()[:60]
            into = os.path.join(self.scratch, "shots", f"{self.shot_count:02d}-{slug}.png")
        self.x("import", "-window", "root", into)
        return into

    def screen(self, label="shot", into=None):
        """A screenshot, opened with Pillow (RGB)."""
        return Image.open(self.screenshot(label, into)).convert("RGB")

    def settled_screen(self, program, label, box=None):
        """The screen (or its box, (x0, y0, x1, y1)) once the program has
        handled every input event sent before and two screenshots in a row
        agree: the frame its last input left, not one drawn later."""
        last = {}

        def look():
            program.dump()
            last["path"] = self.screenshot(label, last.get("path"))  # one file for all the polls
            image = Image.open(last["path"]).convert("RGB")
            image = image.crop(box) if box else image
            same = last.get("image") is not None and image.tobytes() == last["image"].tobytes()
            last["image"] = image
            return image if same else None
        return self.wait(look, f"the screen to settle ({label})", interval=0.3)

    def x_title(self, wid):
        """A window's title as the X server holds it (_NET_WM_NAME, UTF-8), or None."""
        out = self.x("xprop", "-id", str(wid), "-notype", "_NET_WM_NAME", check=False)
        m = re.match(r'_NET_WM_NAME = "(.*)"\s*$', out, re.S)
        return m.group(1) if m else None  # printed as it is under a UTF-8 locale

    def x_windows(self):
        """The mapped top-level X windows: (id, title)."""
        ids = self.x("xdotool", "search", "--onlyvisible", "--name", "", check=False).split()
        titles = [(int(wid), self.x_title(wid)) for wid in ids]
        return [(wid, title) for wid, title in titles if title is not None]

    def wait_x_window(self, title, timeout=WAIT):
        """Waits for a mapped X window with this title; returns its id."""
        return self.wait(lambda: next((w for w, t in self.x_windows() if t == title), None),
                         f"an X window titled {title!r}", timeout)

    def wait_main_window(self, program):
        """The main window mapped (its X title) and answering, with its menu bar laid out."""
        self.wait_x_window(PRODUCT)
        return self.wait_dump(program, lambda d: d.main_window(), "the main window in the widget dump")

    # -- Doing --

    def pointer(self):
        """Where the pointer is, as (x, y)."""
        out = self.x("xdotool", "getmouselocation", "--shell")
        where = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(where["X"]), int(where["Y"])

    def _move_args(self, x, y, start=None):
        """xdotool's words that bring the pointer to (x, y) from start (by
        default where it is now). None when it is there already: a synced
        move that need not move waits 15 s for a motion that never comes."""
        if (start or self.pointer()) == (x, y):
            return []
        return ["mousemove", "--sync", str(x), str(y)]

    def move(self, x, y):
        if args := self._move_args(x, y):
            self.x("xdotool", *args)

    def click(self, x, y, button=1):
        self.x("xdotool", *self._move_args(x, y), "click", str(button))

    def double_click(self, x, y, button=1, delay=60):
        """Two clicks delay ms apart (None: xdotool's own delay)."""
        spacing = ["--delay", str(delay)] if delay is not None else []
        self.x("xdotool", *self._move_args(x, y), "click", "--repeat", "2", *spacing, str(button))

    def press(self, x, y, button=1):
        """Moves to the point and holds the button down there (release() lets it go)."""
        self.x("xdotool", *self._move_args(x, y), "mousedown", str(button))

    def release(self, button=1):
        self.x("xdotool", "mouseup", str(button))

    def drag(self, points, button=1):
        """Presses at the first point, moves through the others and releases at the last."""
        args = [*self._move_args(*points[0]), "mousedown", str(button)]
        for before, point in zip(points, points[1:]):
            args += self._move_args(*point, start=tuple(before))
        args += ["mouseup", str(button)]
        self.x("xdotool", *args)

    def focus(self, program):
        """Gives the keyboard to the window the program's keys are for: its
        modal dialog, else its main window. Without a window manager nothing
        else would do so when a window is mapped or clicked."""
        dump = program.dump()
        if dump.popup:
            return  # an open menu holds the keyboard
        target = dump.modal or (dump.main_window() or {}).get("window")
        require(target, "the program shows no window to type into")
        if self.x("xdotool", "getwindowfocus", check=False).strip() != str(target):
            self.x("xdotool", "windowfocus", "--sync", str(target))
        self.wait_dump(program, lambda d: d.popup or (d.window(target) or {}).get("active"),
                       "the window to become active")

    def key(self, program, *keys):
        """Key presses as xdotool names them (e.g. 'ctrl+z', 'Return'), to the program's front window."""
        self.focus(program)
        self.x("xdotool", "key", *keys)

    def type(self, program, text):
        self.focus(program)
        self.x("xdotool", "type", "--delay", "20", text)

    # -- Menus --

    def open_menu(self, program, caption):
        """Clicks a menu of the main window's menu bar; returns the menu that opened."""
        main = self.wait_dump(program, lambda d: d.main_window(), "the main window")
        bar = main.find(cls="QMenuBar")
        item = next((i for i in bar.items() if i["text"] == caption), None)
        require(item is not None, f"the menu bar has no {caption!r}; it shows "
                f"{[i['text'] for i in bar.items()]}")
        self.click(*item.center)
        return self.wait_dump(program, lambda d: d.menus()[-1] if len(d.menus()) == 1 else None,
                              f"the menu {caption!r} to open")

    def choose(self, program, *path):
        """Chooses a menu item with the mouse: the bar's menu, submenus, then
        the item. A path that ends at a submenu leaves it open and returns it."""
        menu = self.open_menu(program, path[0])
        for depth, caption in enumerate(path[1:], start=1):
            item = next((i for i in menu.items() if i["text"] == caption and not i["separator"]), None)
            require(item is not None, f"the menu {path[depth - 1]!r} has no item {caption!r}; it shows "
                    f"{[i['text'] for i in menu.items()]}")
            require(item["enabled"], f"the menu item {' > '.join(path[:depth + 1])!r} is disabled")
            before = {m["window"] for m in program.dump().menus()}
            self.click(*item.center)
            if item["submenu"]:
                menu = self.wait_dump(program, lambda d: next((m for m in d.menus() if m["window"] not in before),
                                                              None), f"the submenu {caption!r} to open")
                continue

            self.wait(lambda: self._ended_or(program, lambda d: not d.menus()), "the menus to close")
            return None
        return menu

    def choose_in(self, program, window_probe, menu_caption, *path):
        """Chooses an item of a menu in a tool window's own menu bar, through its submenus
        when the path names them; window_probe(dump) finds the window."""
        window = self.wait_dump(program, window_probe, "the window with the menu bar")
        bar = window.find(cls="QMenuBar")
        require(bar is not None, f"the window {window.get('title')!r} has no menu bar")
        entry = next((i for i in bar.items() if i["text"] == menu_caption), None)
        require(entry is not None, f"the menu bar of {window.get('title')!r} shows {[i['text'] for i in bar.items()]}")
        require(entry["enabled"], f"the menu {menu_caption!r} is disabled")
        self.click(*entry.center)
        menu = self.wait_dump(program, lambda d: d.menus()[-1] if len(d.menus()) == 1 else None,
                              f"the menu {menu_caption!r}")
        for caption in path:
            item = next((i for i in menu.items() if i["text"] == caption and not i["separator"]), None)
            require(item is not None, f"the menu shows {[i['text'] for i in menu.items()]}, not {caption!r}")
            require(item["enabled"], f"the item {caption!r} is disabled")
            before = {m["window"] for m in program.dump().menus()}
            self.click(*item.center)
            if item["submenu"]:
                menu = self.wait_dump(program, lambda d: next((m for m in d.menus() if m["window"] not in before), None),
                                      f"the submenu {caption!r} to open")
        self.wait(lambda: self._ended_or(program, lambda d: not d.menus()), "the menu to close")

    # -- Dialogs --

    def wait_message_box(self, program, timeout=WAIT):
        """The message box the program shows; returns its node (message_text() reads it)."""
        return self.wait_dump(program, lambda d: (d.message_boxes() or [None])[0], "a message box", timeout,
                              describe=describe_windows)

    def press_button(self, program, window, text):
        """Clicks the button of a window (dump node) that shows this text."""
        button = next((b for b in window.walk() if b.cls == "QPushButton" and b.get("text") == text), None)
        require(button is not None, f"no button {text!r}; the window shows buttons "
                f"{[b.get('text') for b in window.walk() if b.cls == 'QPushButton']}")
        self.click(*button.center)

    def placed_message_box(self, program):
        """The message box once it stays where it is between two looks: a
        window manager may still move a box the program has just shown, and a
        click aimed by its first place would miss it."""
        last = {}

        def look(d):
            box = (d.message_boxes() or [None])[0]
            frame = box.get("frame") if box is not None else None
            placed = frame is not None and frame == last.get("frame")
            last["frame"] = frame
            return box if placed else None
        return self.wait_dump(program, look, "the message box to stay in its place", describe=describe_windows)

    def answer_message_box(self, program, box, button_text):
        """Clicks a button of the message box, once it is placed, and waits for
        the box to go (or the program, when the answer ends it)."""
        placed = self.placed_message_box(program)
        require(placed.get("title") == box.get("title"),
                f"the message box {box.get('title')!r} gave way to {placed.get('title')!r}")
        self.press_button(program, placed, button_text)
        self.wait(lambda: self._ended_or(program, lambda d: not d.message_boxes()), "the message box to close")

    @staticmethod
    def _ended_or(program, probe):
        """probe(dump), or True once the program has ended (an answer or a menu item may end it)."""
        try:
            return probe(program.dump())
        except Failure:
            if program.running():
                raise
            return True

    def wait_file_dialog(self, program):
        return self.wait_dump(program, lambda d: (d.file_dialogs() or [None])[0], "the file dialog")

    def file_dialog_enter(self, program, name):
        """Types a file name into the open file dialog's name box and presses Enter."""
        dialog = self.wait_file_dialog(program)
        edit = dialog.find(name="fileNameEdit")
        require(edit is not None, "the file dialog has no file name box")
        self.click(*edit.center)
        self.wait_dump(program, lambda d: any(e.get("focus") for w in d.file_dialogs()
                                              for e in w.find_all(name="fileNameEdit")),
                       "the file name box to take the keyboard")
        self.key(program, "ctrl+a")
        self.type(program, name)
        self.wait_dump(program, lambda d: any(e.get("text") == name for w in d.file_dialogs()
                                              for e in w.find_all(name="fileNameEdit")),
                       f"the file name box to show {name!r}")
        self.screenshot("file dialog")
        self.key(program, "Return")
        self.wait_dump(program, lambda d: not d.file_dialogs(), "the file dialog to close")

    def close_document(self, program, document):
        """Clicks the close button at the right of a document window's title
        bar (where the toolkit's Fusion style draws it)."""
        x, y, w, _ = document.rect
        self.click(x + w - 15, y + 12)

    def quit(self, program):
        """File > 終了 with the mouse; the program must end cleanly."""
        self.choose(program, "ファイル(&F)", "終了(&Q)")
        program.wait_exit()

    # -- The canvas --

    def canvas_pixels(self, program, size, image):
        """The active document's pixels at 100 % as the screenshot image shows
        them, cut out at the canvas's origin."""
        left, top = self.canvas_origin(program, size, image)
        return image.crop((left, top, left + size[0], top + size[1])).convert("RGB")

    def canvas_origin(self, program, size, image=None):
        """Where document pixel (0, 0) of the active document lies on the screen,
        found from the document's rectangle in a screenshot (the view centres
        it); checked against the document's size at 100%."""
        document = self.wait_dump(program, lambda d: d.active_document(), "an active document window")
        canvas = max((n for n in document.find_all(cls="QWidget")), key=lambda n: n["w"] * n["h"])
        image = image or self.screen("canvas")
        x0, y0, w, h = canvas.rect
        cx, cy = x0 + w // 2, y0 + h // 2
        # The view's colour off the document, as most of its corners show it: tool windows stay above a
        # maximised document and may cover one or two.
        corners = [image.getpixel((x, y)) for x in (x0 + 25, x0 + w - 25) for y in (y0 + 25, y0 + h - 25)]
        background = max(corners, key=corners.count)
        require(image.getpixel((cx, cy)) != background, "the view's centre does not show the document")

        def run(x, y, dx, dy):
            while image.getpixel((x + dx, y + dy)) != background:
                x, y = x + dx, y + dy
            return x, y

        left, _ = run(cx, cy, -1, 0)
        right, _ = run(cx, cy, 1, 0)
        _, top = run(cx, cy, 0, -1)
        _, bottom = run(cx, cy, 0, 1)
        shown = (right - left + 1, bottom - top + 1)
        require(shown == tuple(size), f"the document shows {shown[0]} x {shown[1]} pixels on the screen, "
                f"expected {size[0]} x {size[1]} at 100%")
        return left, top
