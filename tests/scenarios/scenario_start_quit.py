"""Start with a fresh settings folder and quit, twice: through File > 終了
with nothing open, then with Ctrl+Q while a picture is open. Each time the
settings are written as well-formed XML (xmllint), no lock list is left, and
the second run's picture is kept as the most recent file."""
import os
import subprocess

from kwscenario import require
from PIL import Image

SETTINGS = ("config.xml", "label.xml", "shortcut.xml")


def xmllint(*args):
    result = subprocess.run(["xmllint", *args], capture_output=True, text=True)
    return result.returncode, result.stdout.strip(), result.stderr.strip()


def check_settings(s):
    for name in SETTINGS:
        path = os.path.join(s.config_folder, name)
        require(os.path.isfile(path), f"{path} was not written")
        code, _, err = xmllint("--noout", path)
        require(code == 0, f"xmllint finds {name} malformed: {err}")
    require(not os.path.exists(os.path.join(s.config_folder, "lock.xml")), "lock.xml is left after the exit")
    code, root, _ = xmllint("--xpath", "name(/*)", os.path.join(s.config_folder, "config.xml"))
    require(root == "Config", f"config.xml's root element is {root!r}, expected 'Config'")


def run(s):
    config = os.path.join(s.config_folder, "config.xml")
    with s.step("first start with a fresh settings folder"):
        require(not os.path.exists(s.config_folder), "the settings folder exists before the first start")
        app = s.start()
        s.wait_main_window(app)
        s.screenshot("main window")
    with s.step("quit through File > 終了"):
        s.quit(app)
    with s.step("settings written"):
        check_settings(s)

    picture = os.path.join(s.docs, "recent.png")
    Image.new("RGB", (40, 30), "white").save(picture)
    with s.step("second start with a picture"):
        app = s.start(picture)
        s.wait_main_window(app)
        s.wait_dump(app, lambda d: d.active_document(), "the picture's document window")
    with s.step("quit with Ctrl+Q while the picture is open"):
        s.key(app, "ctrl+q")
        app.wait_exit()
    with s.step("settings written again, with the recent file"):
        check_settings(s)
        _, recent, _ = xmllint("--xpath", "string(/Config/Config/MRUFiles0/@value)", config)
        require(recent == picture, f"the most recent file in config.xml is {recent!r}, expected {picture!r}")
        _, folder, _ = xmllint("--xpath", "string(/Config/Config/MRUFolders0/@value)", config)
        require(folder.rstrip("/") == s.docs, f"the most recent folder in config.xml is {folder!r}, "
                f"expected {s.docs!r}")
