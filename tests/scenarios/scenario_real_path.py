"""A picture whose name holds a character that Shift_JIS shares with another
(U+301C WAVE DASH and U+FF5E FULLWIDTH TILDE are both 81 60) is saved back
into its own file: File > Save after a stroke rewrites 波〜線.png, and
波～線.png beside it keeps its bytes."""
import os

from kwscenario import message_text, require
from PIL import Image
from strokes import SIZE, Canvas, check_strokes

OWN = "波\u301c線.png"     # the picture opened
TWIN = "波\uff5e線.png"    # the same name in Shift_JIS, a different file


def read(path):
    with open(path, "rb") as f:
        return f.read()


def run(s):
    own = os.path.join(s.docs, OWN)
    twin = os.path.join(s.docs, TWIN)
    Image.new("RGB", SIZE, "white").save(own)
    Image.new("RGB", SIZE, (200, 220, 240)).save(twin)
    twin_bytes = read(twin)

    with s.step(f"start with {OWN} on the command line"):
        app = s.start(OWN)
        s.wait_main_window(app)
        s.wait_dump(app, lambda d: d.active_document(), "the picture's document window")
        canvas = Canvas(s, app)
    with s.step("draw a stroke"):
        canvas.draw(1)
        canvas.wait_shows({1}, "stroke")
        before = os.stat(own).st_mtime_ns
    with s.step("save with Ctrl+S"):
        s.key(app, "ctrl+s")

        def done():
            return (app.dump().message_boxes() or os.stat(own).st_mtime_ns != before
                    or read(twin) != twin_bytes)
        s.wait(done, "the save to write a file")
        boxes = app.dump().message_boxes()
        require(not boxes, f"saving showed the message {message_text(boxes[0])!r}" if boxes else "")
    with s.step(f"{OWN} holds the stroke, {TWIN} is untouched"):
        require(read(twin) == twin_bytes, f"{TWIN} was overwritten by the save of {OWN}")
        picture = Image.open(own).convert("RGB")
        problem = check_strokes(lambda x, y: picture.getpixel((x, y)), {1})
        require(problem is None, f"{OWN}: {problem}")
    with s.step("quit: a picture saved as PNG still asks, its layers being flattened in the file"):
        s.choose(app, "ファイル(&F)", "終了(&Q)")
        s.answer_message_box(app, s.wait_message_box(app), "いいえ(&N)")
        app.wait_exit()
