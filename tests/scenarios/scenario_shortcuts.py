"""The keyboard shortcuts come from shortcut.xml in the settings folder: the
View menu shows the keys of its actions; quitting writes the table; a key the
user gives an action in that file shows after the next start; a shortcut.xml
that cannot be read is left as the user had it."""
import os
import xml.etree.ElementTree as ET

from kwscenario import require

ZOOM_IN = "ズームイン(&I)"


def zoom_in_caption(s, app):
    menu = s.open_menu(app, "表示(&V)")
    texts = [i["text"] for i in menu.items() if i["text"].startswith(ZOOM_IN)]
    s.key(app, "Escape")
    s.wait_dump(app, lambda d: not d.menus(), "the menu to close")
    require(len(texts) == 1, f"the View menu has no single zoom-in item: {texts}")
    return texts[0]


def run(s):
    path = os.path.join(s.config_folder, "shortcut.xml")

    with s.step("first start: the built-in keys"):
        app = s.start()
        s.wait_main_window(app)
        caption = zoom_in_caption(s, app)
        require(caption == ZOOM_IN + "\tPageUp / Ctrl+ +", f"the zoom-in item reads {caption!r}")
    with s.step("quit: shortcut.xml holds the built-in keys"):
        s.quit(app)
        root = ET.parse(path).getroot()
        entries = [(d.get("type"), d.get("vkey"), d.get("shift")) for d in root.iter("Data")]
        require(root.tag == "Shortcuts" and len(entries) == 34, f"shortcut.xml holds {len(entries)} entries")
        require(entries[0] == ("ToolBrush", "66", "false"), f"the first entry is {entries[0]}")
        require(("ViewZoomIn", "33", "false") in entries, "no PageUp for ViewZoomIn")

    with s.step("the user gives zoom-in Shift+F9 in shortcut.xml"):
        text = open(path, encoding="utf-8").read()
        text = text.replace('type="ViewZoomIn" vkey="33" shift="false"', 'type="ViewZoomIn" vkey="120" shift="true"')
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        app = s.start()
        s.wait_main_window(app)
        caption = zoom_in_caption(s, app)
        require(caption == ZOOM_IN + "\tShift+F9 / Ctrl+ +", f"after the restart the zoom-in item reads {caption!r}")
        s.screenshot("user key")
        s.quit(app)
        require('type="ViewZoomIn" vkey="120" shift="true"' in open(path, encoding="utf-8").read(),
                "quitting did not keep the user's key")

    damaged = b'<?xml version="1.0"?><Shortcuts><Data type="ViewZoomIn" vkey="12'
    with s.step("a damaged shortcut.xml: the built-in keys for this run"):
        with open(path, "wb") as f:
            f.write(damaged)
        app = s.start()
        s.wait_main_window(app)
        caption = zoom_in_caption(s, app)
        require(caption == ZOOM_IN + "\tPageUp / Ctrl+ +", f"with a damaged file the zoom-in item reads {caption!r}")
    with s.step("quit: the damaged file is left as it was"):
        s.quit(app)
        with open(path, "rb") as f:
            require(f.read() == damaged, "quitting replaced the damaged shortcut.xml")
