"""The View menu on an open picture: the zoom factors of its submenu and the
zoom items show in the caption and the status line; mirroring shows the
picture the other way round and "(反転)" in the status line, and taking back
rotation and mirroring shows it as it is; a display switch keeps its check
the next time the menu opens."""
import os
import re

from kwscenario import document_status, require
from PIL import Image

SIZE = (200, 150)
RED, BLUE = (200, 30, 30), (30, 60, 200)
VIEW = "表示(&V)"


def zoom_of(app):
    title = app.dump().active_document().get("title", "")
    found = re.search(r"\( (\d+)% \)$", title)
    require(found, f"the caption {title!r} shows no zoom")
    return int(found.group(1))


def wait_zoom(s, app, percent):
    s.wait_dump(app, lambda d: d.active_document() and d.active_document().get("title", "").endswith(f"( {percent}% )"),
                f"the caption to show {percent}%",
                describe=lambda d: f"the caption is {d.active_document().get('title') if d.active_document() else None!r}")


def colour_at_left(s, app, label):
    s.move(1200, 1000)  # off the canvas: no brush cursor over it
    screen = s.screen(label)
    left, top = s.canvas_origin(app, SIZE, screen)
    return screen.getpixel((left + 20, top + SIZE[1] // 2))[:3]


def run(s):
    picture = Image.new("RGB", SIZE, BLUE)
    picture.paste(RED, (0, 0, SIZE[0] // 2, SIZE[1]))
    picture.save(os.path.join(s.docs, "halves.png"))

    with s.step("open a picture red on the left, blue on the right"):
        app = s.start("halves.png")
        s.wait_main_window(app)
        wait_zoom(s, app, 100)
    with s.step("View > 表示倍率設定 > 50%"):
        s.choose(app, VIEW, "表示倍率設定(&Z)", "50%")
        wait_zoom(s, app, 50)
        status = document_status(app.dump().active_document())
        require(status[0].startswith("50%"), f"the status line starts {status[0]!r}")
    with s.step("View > ズームイン zooms in from there"):
        s.choose(app, VIEW, "ズームイン(&I)\tPageUp / Ctrl+ +")
        s.wait_dump(app, lambda d: zoom_of(app) > 50, "the zoom to grow")
    with s.step("View > ズームアウト zooms out again"):
        before = zoom_of(app)
        s.choose(app, VIEW, "ズームアウト(&O)\tPageDown / Ctrl+ -")
        s.wait_dump(app, lambda d: zoom_of(app) < before, "the zoom to shrink")
    with s.step("back to 100% through the submenu's second 100%"):
        menu = s.choose(app, VIEW, "表示倍率設定(&Z)")
        second = [i for i in menu.items() if i["text"] == "100%"][1]
        s.click(*second.center)
        wait_zoom(s, app, 100)

    with s.step("View > 左右反転 shows the picture mirrored"):
        require(colour_at_left(s, app, "as it is") == RED, "the picture's left half is not red before mirroring")
        s.choose(app, VIEW, "左右反転(&M)\tDown")
        s.wait_dump(app, lambda d: document_status(d.active_document())[0] == "100% (反転)",
                    "the status line to say the view is mirrored")
        require(colour_at_left(s, app, "mirrored") == BLUE, "the mirrored view does not show blue on the left")
    with s.step("the View menu shows the mirroring and offers to take it back"):
        menu = s.open_menu(app, VIEW)
        items = {i["text"]: i for i in menu.items() if not i["separator"]}
        require(items["左右反転(&M)\tDown"]["checked"], "左右反転 is not checked on a mirrored view")
        require(not items["回転の解除(&E)\t無変換"]["enabled"], "回転の解除 is on for an unrotated view")
        require(items["回転・反転の解除(&N)\tUp"]["enabled"], "回転・反転の解除 is off on a mirrored view")
        s.key(app, "Escape")
        s.wait_dump(app, lambda d: not d.menus(), "the menu to close")
    with s.step("View > 回転・反転の解除 shows the picture as it is"):
        s.choose(app, VIEW, "回転・反転の解除(&N)\tUp")
        s.wait_dump(app, lambda d: document_status(d.active_document())[0].startswith("100% ")
                    and "(反転)" not in document_status(d.active_document())[0], "the mirroring to go")
        require(colour_at_left(s, app, "as it is again") == RED, "the picture's left half is not red again")

    with s.step("View > グリッド表示 switches the grid off, and the menu shows it"):
        s.choose(app, VIEW, "グリッド表示(&G)")
        menu = s.open_menu(app, VIEW)
        item = next(i for i in menu.items() if i["text"] == "グリッド表示(&G)")
        require(not item["checked"], "グリッド表示 is still checked after switching the grid off")
        s.key(app, "Escape")
        s.wait_dump(app, lambda d: not d.menus(), "the menu to close")
    with s.step("quit"):
        s.quit(app)
