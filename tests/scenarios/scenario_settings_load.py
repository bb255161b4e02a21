"""The settings of config.xml are read at start-up: a main window placement
written by hand is where the window opens, and the View menu's switches show
the display settings written beside it. A damaged config.xml does not
stop the start: the program starts with its defaults and, when it ends,
keeps the damaged file aside as config.xml.bad."""
import os

from kwscenario import require

PLACE = (40, 30, 900, 700)
# Each the opposite of its default, with the View item that shows it.
SWITCHES = [
    ("FitZoom", True, "オープン時に表示倍率調整(&F)"),
    ("RulerShow", False, "ルーラー表示(&R)"),
    ("GridShow", False, "グリッド表示(&G)"),
    ("GridZoomEnabled", False, "拡大時のピクセル単位グリッドの表示"),
    ("BrushsizeShow", True, "ブラシサイズの表示(&W)"),
    ("CheckerBG", False, "透明部分をチェッカー表示(&T)"),
    ("ActiveEmphasis", True, "アクティブレイヤーの強調(&L)"),
    ("LayerPreview", True, "レイヤープレビュー(&P)"),
    ("NewView", False, "優先 : ビットマップ表示(&B)"),
    ("RotAA", True, "回転表示時のアンチエイリアシング(&A)"),
]


def config_text(left, top, width, height):
    entries = "".join(f'<{key} type="num" value="{value}"/>' for key, value in
                      (("Left", left), ("Top", top), ("Width", width), ("Height", height), ("WindowState", 0)))
    entries += "".join(f'<{key} type="bool" value="{str(on).lower()}"/>' for key, on, _ in SWITCHES)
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
    with s.step("the View menu shows the stored switches"):
        menu = s.open_menu(app, "表示(&V)")
        s.screenshot("view menu")
        checked = {i["text"]: i["checked"] for i in menu.items() if not i["separator"]}
        wrong = [caption for _, on, caption in SWITCHES if checked.get(caption) != on]
        require(not wrong, f"these View items do not show the stored setting: {wrong}")
        require(checked.get("優先 : ベクター表示(&V)"), "vector priority is stored but its item is not checked")
        s.key(app, "Escape")
        s.wait_dump(app, lambda d: not d.menus(), "the menu to close")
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
