"""The settings of config.xml are read at start-up: a main window placement
written by hand is where the window opens. A damaged config.xml does not
stop the start: the program starts with its defaults and, when it ends,
keeps the damaged file aside as config.xml.bad."""
import os

from kwscenario import require

PLACE = (40, 30, 900, 700)


def config_text(left, top, width, height):
    entries = "".join(f'<{key} type="num" value="{value}"/>' for key, value in
                      (("Left", left), ("Top", top), ("Width", width), ("Height", height), ("WindowState", 0)))
    return f'<?xml version="1.0" encoding="UTF-8"?>\n<Config><MainWindow>{entries}</MainWindow></Config>\n'


def run(s):
    config = os.path.join(s.config_folder, "config.xml")
    os.makedirs(s.config_folder, exist_ok=True)

    with s.step("start with a placement written by hand"):
        with open(config, "w", encoding="utf-8") as f:
            f.write(config_text(*PLACE))
        app = s.start()
        window = s.wait_main_window(app)
    with s.step("the main window opens where the settings say"):
        x, y, w, h = window.rect
        # The client area may sit inside a frame of a few pixels.
        require(abs(x - PLACE[0]) <= 8 and abs(y - PLACE[1]) <= 40, f"the main window is at ({x}, {y})")
        require(abs(w - PLACE[2]) <= 16 and abs(h - PLACE[3]) <= 48, f"the main window is {w} x {h}")
    with s.step("quit"):
        s.quit(app)

    damaged = b'<?xml version="1.0"?><Config><MainWindow><Left type="num" value="1"'
    with s.step("start with a damaged config.xml"):
        with open(config, "wb") as f:
            f.write(damaged)
        app = s.start()
        s.wait_main_window(app)
    with s.step("quit: the damaged file is kept aside"):
        s.quit(app)
        kept = config + ".bad"
        require(os.path.exists(kept), "no config.xml.bad after a start with a damaged config.xml")
        with open(kept, "rb") as f:
            require(f.read() == damaged, "config.xml.bad does not hold the damaged file")
