"""The settings are written when the program ends. A start and quit without
changes writes config.xml and label.xml that a second such run writes again
byte for byte, with the entry added by hand and the section of its own still
in their places. A log-out (SIGTERM) closes the program as File > 終了 does:
the window moved before it is where config.xml says."""
import os
import signal
import xml.etree.ElementTree as ET

from kwscenario import require

PLACE = (40, 30, 900, 700)
MOVED = (150, 120)


def config_text():
    entries = "".join(f'<{key} type="num" value="{value}"/>' for key, value in
                      (("Left", PLACE[0]), ("Top", PLACE[1]), ("HandMade", 7), ("Width", PLACE[2]),
                       ("Height", PLACE[3]), ("WindowState", 0)))
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<Config><MainWindow>{entries}</MainWindow><Mine><Note type="str" value="kept"/></Mine></Config>\n')


def read(path):
    with open(path, "rb") as f:
        return f.read()


def main_window_entries(config_bytes):
    root = ET.fromstring(config_bytes)
    section = root.find("MainWindow")
    require(section is not None, "config.xml has no section MainWindow")
    return [(e.tag, e.get("type"), e.get("value")) for e in section]


def value_of(entries, key):
    return next((v for k, _, v in entries if k == key), None)


def run(s):
    config = os.path.join(s.config_folder, "config.xml")
    labels = os.path.join(s.config_folder, "label.xml")
    os.makedirs(s.config_folder, exist_ok=True)
    with open(config, "w", encoding="utf-8") as f:
        f.write(config_text())

    with s.step("start on a config.xml written by hand and quit"):
        app = s.start()
        s.wait_main_window(app)
        s.quit(app)
    with s.step("the hand-made entry and section are kept in their places"):
        first = read(config)
        first_labels = read(labels)
        entries = main_window_entries(first)
        require(entries[:6] == [("Left", "num", "40"), ("Top", "num", "30"), ("HandMade", "num", "7"),
                                ("Width", "num", "900"), ("Height", "num", "700"), ("WindowState", "num", "0")],
                f"section MainWindow begins with {entries[:6]}")
        require(len(entries) == 89, f"section MainWindow holds {len(entries)} entries, not 88 and the hand-made one")
        mine = ET.fromstring(first).find("Mine")
        require(mine is not None and [(e.tag, e.get("value")) for e in mine] == [("Note", "kept")],
                "the section of its own is not kept")
        brush = ET.fromstring(first_labels).find("Brush")
        require(brush is not None and [e.get("value") for e in brush] == ["--", "A", "B", "C", "D", "E"],
                "label.xml does not hold the built-in brush group names")

    with s.step("a second run without changes writes the same bytes"):
        app = s.start()
        s.wait_main_window(app)
        s.quit(app)
        require(read(config) == first, "config.xml differs after a second run without changes")
        require(read(labels) == first_labels, "label.xml differs after a second run without changes")

    with s.step("move the main window"):
        app = s.start()
        window = s.wait_main_window(app)
        s.x("xdotool", "windowmove", "--sync", str(window["window"]), str(MOVED[0]), str(MOVED[1]))
        s.wait_dump(app, lambda d: (d.main_window() or {}).get("x") == MOVED[0] and
                    (d.main_window() or {}).get("y") == MOVED[1], f"the main window at {MOVED}")
    with s.step("a log-out (SIGTERM) still writes the settings"):
        os.kill(app.pid, signal.SIGTERM)
        app.wait_exit()  # exit code 0 and no sanitizer report
        entries = main_window_entries(read(config))
        require((value_of(entries, "Left"), value_of(entries, "Top")) == tuple(str(v) for v in MOVED),
                f"config.xml holds Left {value_of(entries, 'Left')}, Top {value_of(entries, 'Top')}, "
                f"not the moved window's {MOVED}")
        require(value_of(entries, "HandMade") == "7", "the hand-made entry is gone")

    with s.step("switch the grid and the layer preview in the View menu, and quit"):
        app = s.start()
        window = s.wait_main_window(app)
        # Back where the tool windows were placed beside it, clear of its menu bar.
        s.x("xdotool", "windowmove", "--sync", str(window["window"]), str(PLACE[0]), str(PLACE[1]))
        s.wait_dump(app, lambda d: (d.main_window() or {}).get("x") == PLACE[0], "the main window back in place")
        s.choose(app, "表示(&V)", "グリッド表示(&G)")
        s.choose(app, "表示(&V)", "レイヤープレビュー(&P)")
        s.quit(app)
        entries = main_window_entries(read(config))
        require((value_of(entries, "GridShow"), value_of(entries, "LayerPreview")) == ("false", "true"),
                f"config.xml holds GridShow {value_of(entries, 'GridShow')}, "
                f"LayerPreview {value_of(entries, 'LayerPreview')}")
    with s.step("the next start shows both switches as they were left"):
        app = s.start()
        s.wait_main_window(app)
        menu = s.open_menu(app, "表示(&V)")
        checked = {i["text"]: i["checked"] for i in menu.items() if not i["separator"]}
        require(not checked["グリッド表示(&G)"] and checked["レイヤープレビュー(&P)"],
                "the View menu does not show the switches as the last run left them")
        s.key(app, "Escape")
        s.wait_dump(app, lambda d: not d.menus(), "the menu to close")
        s.quit(app)
